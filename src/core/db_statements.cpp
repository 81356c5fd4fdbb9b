/*
 * Holds the SQL texts that run on the two databases, and the two process-wide pools that run them.
 * The value of a GameSql or AccountSql name is the position of its text in kGame or kAccount;
 * statement_texts hands the matching table to the pool, which prepares the texts and binds one
 * value per question mark, in order. Several updates are conditional: their WHERE repeats the
 * state the caller expects, so the number of affected rows tells whether the row was still in that
 * state. The texts are UTF-8 here and become GBK when they are prepared.
 */
#include "core/db_statements.h"

#include "core/db_pool.h"

namespace core {
namespace {

// Every column of a gang the server reads, in the order of the gang record.
#define GANG_COLUMNS                                                                                     \
  "SELECT `id`, `name`, `介绍`, `建设度`, `帮派资金`, `创建日期`, `帮派俸禄`, `帮派创建人`, `帮派技能`, " \
  "`帮主`, `副帮主`, `帮派阶数`, `帮派图标`, `帮派申请列表` FROM `帮派`"

// Every column of an offer the server reads.
#define MARKET_COLUMNS \
  "SELECT `唯一`, `索引`, `gid`, `类型`, `价格`, `获利`, `属性`, `公式` FROM `集市`"

// The order of the question marks is the order in which callers pass values.
// update_gang_funds_from with 80, 7, 100 sets row 7 to 80 only while it still holds 100; otherwise
// 0 rows change. The entries ending in _after read in pages: pass the last id received to get the
// next page. update_last_pet_id can only raise the number: with 120 stored, binding 100 leaves
// 120. insert_gang takes thirteen column values and then a limit; with 50 rows present and a limit
// of 50 it inserts nothing. COLLATE gbk_bin compares exactly, upper and lower case included.
constexpr StatementText kGame[] = {
    {"select_character_document", "SELECT `角色` FROM `角色` WHERE `id` = ?"},
    {"select_character_row", "SELECT * FROM `角色` WHERE `id` = ?"},
    {"select_characters_after", "SELECT `id`, `角色`, `name` FROM `角色` WHERE `id` > ? ORDER BY `id` LIMIT ?"},
    {"select_stores_after", "SELECT `id`, `背包json`, `宠物json` FROM `数据` WHERE `id` > ? ORDER BY `id` LIMIT ?"},
    {"update_character_document", "UPDATE `角色` SET `角色` = ? WHERE `id` = ?"},
    {"select_bag_store", "SELECT `背包json` FROM `数据` WHERE `id` = ?"},
    {"update_pet_store", "UPDATE `数据` SET `宠物json` = ? WHERE `id` = ?"},
    {"select_mail_store", "SELECT `邮件json` FROM `数据` WHERE `id` = ?"},
    {"update_mail_store", "UPDATE `数据` SET `邮件json` = ? WHERE `id` = ?"},
    {"update_mail_store_if", "UPDATE `数据` SET `邮件json` = ? WHERE `id` = ? AND COALESCE(`邮件json`, '') = ?"},
    {"select_store_row",
     "SELECT `宠物json`, `背包json`, `技能json`, `守护json`, `任务json`, `邮件json`, `好友json` FROM `数据` "
     "WHERE `id` = ?"},
    {"insert_store_row", "INSERT INTO `数据` (`id`) VALUES (?)"},
    {"update_bag_store", "UPDATE `数据` SET `背包json` = ? WHERE `id` = ?"},
    {"update_skill_store", "UPDATE `数据` SET `技能json` = ? WHERE `id` = ?"},
    {"update_guardian_store", "UPDATE `数据` SET `守护json` = ? WHERE `id` = ?"},
    {"update_task_store", "UPDATE `数据` SET `任务json` = ? WHERE `id` = ?"},
    {"update_friend_store", "UPDATE `数据` SET `好友json` = ? WHERE `id` = ?"},
    {"select_friend_store", "SELECT `好友json` FROM `数据` WHERE `id` = ?"},
    {"select_role_list", "SELECT `id`, `角色` FROM `角色` WHERE `sid` = ? ORDER BY `id`"},
    {"count_roles_of_sid", "SELECT COUNT(*) FROM `角色` WHERE `sid` = ?"},
    {"select_character_id_by_name", "SELECT `id` FROM `角色` WHERE `name` = ?"},
    {"insert_character", "INSERT INTO `角色` (`角色`, `name`, `sid`, `新手`) VALUES (?, ?, ?, ?)"},
    {"select_owned_character_id", "SELECT `id` FROM `角色` WHERE `name` = ? AND `sid` = ?"},
    {"select_characters_by_name_pattern",
     "SELECT `id`, `sid`, JSON_VALUE(`角色`, '$.名字') AS `名字`, JSON_VALUE(`角色`, '$.等级') AS `等级`, "
     "JSON_VALUE(`角色`, '$.门派') AS `门派` FROM `角色` WHERE `name` COLLATE gbk_bin LIKE ? ESCAPE '!' "
     "ORDER BY `id` LIMIT ?"},
    {"select_character_names_of_sid", "SELECT `id`, `name` FROM `角色` WHERE `sid` = ? ORDER BY `id`"},
    {"select_character_account_by_name", "SELECT `id`, `name`, `sid` FROM `角色` WHERE `name` = ?"},
    {"select_character_account_by_id", "SELECT `id`, `name`, `sid` FROM `角色` WHERE `id` = ?"},
    {"select_store_ids_after", "SELECT `id` FROM `数据` WHERE `id` > ? ORDER BY `id` LIMIT ?"},
    {"select_statues",
     "SELECT `id`, `地图`, `坐标`, `称谓`, `角色`, `金`, `木`, `水`, `火`, `土`, `宠物`, `对话` FROM `雕像` "
     "ORDER BY `地图`, `id`"},
    {"select_guardian_gods", "SELECT `id`, `地图`, `坐标`, `称谓`, `角色`, `对话` FROM `守护神` ORDER BY `地图`, `id`"},
    {"select_guardian_god", "SELECT `角色`, `宠物` FROM `守护神` WHERE `id` = ?"},
    {"select_guardian_seat", "SELECT `称谓`, `地图`, `坐标`, `角色` FROM `守护神` WHERE `id` = ?"},
    {"update_guardian_holder", "UPDATE `守护神` SET `角色` = ?, `宠物` = ? WHERE `id` = ?"},
    {"select_statue_seat", "SELECT `称谓`, `地图`, `坐标`, `角色`, `金`, `木`, `水`, `火`, `土` FROM `雕像` WHERE `id` = ?"},
    {"update_statue_holder", "UPDATE `雕像` SET `角色` = ?, `宠物` = ? WHERE `id` = ?"},
    {"update_statue_metal_holder", "UPDATE `雕像` SET `金` = ?, `宠物` = ? WHERE `id` = ?"},
    {"update_statue_wood_holder", "UPDATE `雕像` SET `木` = ?, `宠物` = ? WHERE `id` = ?"},
    {"update_statue_water_holder", "UPDATE `雕像` SET `水` = ?, `宠物` = ? WHERE `id` = ?"},
    {"update_statue_fire_holder", "UPDATE `雕像` SET `火` = ?, `宠物` = ? WHERE `id` = ?"},
    {"update_statue_earth_holder", "UPDATE `雕像` SET `土` = ?, `宠物` = ? WHERE `id` = ?"},
    {"select_mercenary", "SELECT `id`, `account`, `角色`, `宠物` FROM `假人` WHERE `id` = ?"},
    {"select_mercenaries", "SELECT `id`, `account`, `角色`, `宠物` FROM `假人` ORDER BY `id`"},
    {"update_mercenary_document", "UPDATE `假人` SET `角色` = ? WHERE `id` = ?"},
    {"update_mercenary_pet", "UPDATE `假人` SET `宠物` = ? WHERE `id` = ?"},
    {"character_row_exists", "SELECT 1 FROM `角色` WHERE `id` = ?"},
    {"store_row_exists", "SELECT 1 FROM `数据` WHERE `id` = ?"},
    {"update_character_name", "UPDATE `角色` SET `name` = ?, `角色` = ? WHERE `id` = ?"},
    {"delete_character_rows",
     "DELETE `角色`, `数据`, `时装`, `自定义时装`, `特效`, `跟宠`, `队标` FROM `角色` "
     "LEFT JOIN `数据` ON `数据`.`id` = `角色`.`id` LEFT JOIN `时装` ON `时装`.`id` = `角色`.`id` "
     "LEFT JOIN `自定义时装` ON `自定义时装`.`id` = `角色`.`id` LEFT JOIN `特效` ON `特效`.`id` = `角色`.`id` "
     "LEFT JOIN `跟宠` ON `跟宠`.`id` = `角色`.`id` LEFT JOIN `队标` ON `队标`.`id` = `角色`.`id` "
     "WHERE `角色`.`id` = ?"},
    {"select_mercenary_dialog", "SELECT `角色`, `对话` FROM `假人` WHERE `id` = ?"},
    {"select_character_name", "SELECT `name` FROM `角色` WHERE `id` = ?"},
    {"select_last_pet_id", "SELECT `最后ID` FROM `宠物编号` WHERE `id` = 1"},
    {"update_last_pet_id",
     "INSERT INTO `宠物编号` (`id`, `最后ID`) VALUES (1, ?) "
     "ON DUPLICATE KEY UPDATE `最后ID` = GREATEST(`最后ID`, VALUES(`最后ID`))"},
    {"select_gang", GANG_COLUMNS " WHERE `id` = ?"},
    {"select_gang_by_name", GANG_COLUMNS " WHERE `name` = ?"},
    {"select_gangs", GANG_COLUMNS " ORDER BY `id`"},
    {"count_gangs", "SELECT COUNT(*) FROM `帮派`"},
    {"insert_gang",
     "INSERT INTO `帮派` (`name`, `介绍`, `建设度`, `帮派资金`, `创建日期`, `帮派俸禄`, `帮派创建人`, `帮派技能`, "
     "`帮主`, `副帮主`, `帮派阶数`, `帮派人数`, `帮派图标`) SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? FROM DUAL "
     "WHERE (SELECT COUNT(*) FROM `帮派`) < ?"},
    {"select_stored_gang_members",
     "SELECT `id`, `帮派键` FROM `角色` WHERE `帮派键` IS NOT NULL AND `帮派键` <> '0' AND `id` <> 0"},
    {"select_stored_gang_documents",
     "SELECT `id`, `角色` FROM `角色` WHERE `帮派键` = ? AND `id` <> 0 ORDER BY `id`"},
    {"lock_gang", GANG_COLUMNS " WHERE `id` = ? FOR UPDATE"},
    {"lock_gang_by_name", GANG_COLUMNS " WHERE `name` = ? FOR UPDATE"},
    {"update_gang_notice", "UPDATE `帮派` SET `介绍` = ? WHERE `id` = ?"},
    {"update_gang_applications", "UPDATE `帮派` SET `帮派申请列表` = ? WHERE `id` = ?"},
    {"update_gang_research",
     "UPDATE `帮派` SET `建设度` = ?, `帮派资金` = ?, `帮派技能` = ? WHERE `id` = ? AND `建设度` = ? AND "
     "`帮派资金` = ? AND `帮派技能` COLLATE gbk_bin = ?"},
    {"select_gang_research", "SELECT `建设度`, `帮派资金`, `帮派技能` FROM `帮派` WHERE `id` = ?"},
    {"update_gang_level_paid",
     "UPDATE `帮派` SET `建设度` = ?, `帮派资金` = ?, `帮派阶数` = ? WHERE `id` = ? AND `建设度` = ? AND "
     "`帮派资金` = ? AND `帮派阶数` = ?"},
    {"select_gang_level_paid", "SELECT `建设度`, `帮派资金`, `帮派阶数` FROM `帮派` WHERE `id` = ?"},
    {"update_gang_funds_from", "UPDATE `帮派` SET `帮派资金` = ? WHERE `id` = ? AND `帮派资金` = ?"},
    {"select_gang_funds", "SELECT `帮派资金` FROM `帮派` WHERE `id` = ?"},
    {"update_gang_icon_paid",
     "UPDATE `帮派` SET `建设度` = `建设度` - ?, `帮派图标` = ? WHERE `id` = ? AND `建设度` >= ?"},
    {"update_gang_add_construction_funds",
     "UPDATE `帮派` SET `建设度` = LEAST(`建设度` + ?, ?), `帮派资金` = LEAST(`帮派资金` + ?, ?) WHERE `id` = ?"},
    {"update_character_document_unchanged",
     "UPDATE `角色` SET `角色` = ? WHERE `id` = ? AND `角色` COLLATE gbk_bin = ?"},
    {"update_character_name_gang_leader",
     "UPDATE `角色` LEFT JOIN `帮派` ON `帮派`.`id` = ? AND `帮派`.`name` = ? SET `角色`.`name` = ?, "
     "`角色`.`角色` = ?, `帮派`.`帮主` = ?, `帮派`.`帮派创建人` = ? WHERE `角色`.`id` = ?"},
    {"update_character_name_gang_deputy",
     "UPDATE `角色` LEFT JOIN `帮派` ON `帮派`.`id` = ? AND `帮派`.`name` = ? SET `角色`.`name` = ?, "
     "`角色`.`角色` = ?, `帮派`.`副帮主` = ? WHERE `角色`.`id` = ?"},
    {"claim_first_kill",
     "UPDATE `首杀` SET `队伍成员` = ?, `首杀时间` = ? WHERE `id` = ? AND `队伍成员` = '' AND `首杀时间` = ''"},
    {"select_first_kill", "SELECT `队伍成员`, `首杀时间` FROM `首杀` WHERE `id` = ?"},
    {"select_first_kills", "SELECT `id`, `BOSS名称`, `队伍成员`, `首杀时间` FROM `首杀` WHERE `id` <> 0 ORDER BY `id`"},
    {"insert_market_offer",
     "INSERT INTO `集市` (`唯一`, `索引`, `gid`, `类型`, `价格`, `属性`, `公式`) VALUES (?, ?, ?, ?, ?, ?, ?)"},
    {"select_market_offers_of_seller", MARKET_COLUMNS " WHERE `gid` = ? ORDER BY `seq`"},
    {"select_market_offers_of_category", MARKET_COLUMNS " WHERE `索引` = ? ORDER BY `seq`"},
    {"select_market_offer", MARKET_COLUMNS " WHERE `唯一` = ?"},
    {"update_market_offer_sold",
     "UPDATE `集市` SET `类型` = ?, `获利` = ? WHERE `唯一` = ? AND `类型` = ? AND `获利` = 0"},
    {"delete_market_offer", "DELETE FROM `集市` WHERE `唯一` = ? AND `gid` = ? AND `类型` = ?"},
    {"update_market_price", "UPDATE `集市` SET `价格` = ? WHERE `唯一` = ? AND `gid` = ? AND `类型` = 1"},
    {"update_treasure_offer_sold",
     "UPDATE `集市` SET `类型` = ?, `获利` = ? WHERE `唯一` = ? AND `类型` = ? AND `获利` = 0 AND `价格` = ?"},
    {"update_treasure_price",
     "UPDATE `集市` SET `价格` = ? WHERE `唯一` = ? AND `gid` = ? AND `类型` IN (2, 3) AND `获利` = 0"},
    {"select_open_auction_items",
     "SELECT `id`, `name`, `price`, `win`, `record`, `win_id` FROM `拍卖` WHERE `type` = '1' ORDER BY `id`"},
    {"lock_open_auction_item",
     "SELECT `id`, `name`, `price`, `win`, `record`, `win_id` FROM `拍卖` WHERE `id` = ? AND `type` = '1' FOR UPDATE"},
    {"update_auction_bid",
     "UPDATE `拍卖` SET `win` = ?, `win_id` = ?, `price` = ?, `record` = ? WHERE `id` = ? AND `type` = '1' AND "
     "`price` = ?"},
    {"count_auction_items", "SELECT COUNT(*), COALESCE(MAX(`id`), 0) FROM `拍卖` WHERE `type` > '0'"},
    {"insert_auction_item", "INSERT INTO `拍卖` (`id`, `name`, `type`, `price`) VALUES (?, ?, '1', ?)"},
    {"settle_auction_item", "UPDATE `拍卖` SET `type` = '2' WHERE `id` = ? AND `type` = '1'"},
    {"insert_trade_record", "INSERT INTO `交易记录` (`交易键`, `角色ID`, `收到`, `状态`) VALUES (?, ?, ?, ?)"},
    {"select_trade_record", "SELECT `状态`, `收到` FROM `交易记录` WHERE `交易键` = ? AND `角色ID` = ?"},
    {"select_trade_records_of",
     "SELECT `交易键`, `收到`, `状态` FROM `交易记录` WHERE `角色ID` = ? AND `状态` = 1 ORDER BY `seq`"},
    {"delete_trade_record", "DELETE FROM `交易记录` WHERE `交易键` = ? AND `角色ID` = ?"},
    {"select_open_recharge_claims", "SELECT `交易键`, `收到` FROM `交易记录` WHERE `角色ID` = 0 AND `状态` = 0"},
    {"confirm_recharge_claim",
     "UPDATE `交易记录` SET `状态` = 1 WHERE `交易键` = ? AND `角色ID` = 0 AND `状态` = 0"},
    {"select_fashion_row", "SELECT `data`, `穿戴` FROM `时装` WHERE `id` = ?"},
    {"select_effect_row", "SELECT `data`, `穿戴` FROM `特效` WHERE `id` = ?"},
    {"select_follow_pet_row", "SELECT `data`, `穿戴` FROM `跟宠` WHERE `id` = ?"},
    {"select_team_icon_row", "SELECT `data`, `穿戴` FROM `队标` WHERE `id` = ?"},
    {"select_custom_fashion_row", "SELECT `zidingyi`, `chuandai` FROM `自定义时装` WHERE `id` = ?"},
    {"upsert_fashion_row",
     "INSERT INTO `时装` (`id`, `data`, `穿戴`) VALUES (?, ?, ?) "
     "ON DUPLICATE KEY UPDATE `data` = VALUES(`data`), `穿戴` = VALUES(`穿戴`)"},
    {"upsert_effect_row",
     "INSERT INTO `特效` (`id`, `data`, `穿戴`) VALUES (?, ?, ?) "
     "ON DUPLICATE KEY UPDATE `data` = VALUES(`data`), `穿戴` = VALUES(`穿戴`)"},
    {"upsert_follow_pet_row",
     "INSERT INTO `跟宠` (`id`, `data`, `穿戴`) VALUES (?, ?, ?) "
     "ON DUPLICATE KEY UPDATE `data` = VALUES(`data`), `穿戴` = VALUES(`穿戴`)"},
    {"upsert_team_icon_row",
     "INSERT INTO `队标` (`id`, `data`, `穿戴`) VALUES (?, ?, ?) "
     "ON DUPLICATE KEY UPDATE `data` = VALUES(`data`), `穿戴` = VALUES(`穿戴`)"},
    {"upsert_custom_fashion_row",
     "INSERT INTO `自定义时装` (`id`, `zidingyi`, `chuandai`) VALUES (?, ?, ?) "
     "ON DUPLICATE KEY UPDATE `zidingyi` = VALUES(`zidingyi`), `chuandai` = VALUES(`chuandai`)"},
    {"upsert_arena_champion",
     "INSERT INTO `试道` (`id`, `王者队ID`, `日期`) VALUES (?, ?, ?) "
     "ON DUPLICATE KEY UPDATE `王者队ID` = VALUES(`王者队ID`), `日期` = VALUES(`日期`)"},
    {"select_arena_champion", "SELECT `王者队ID` FROM `试道` WHERE `id` = ?"},
    {"count_characters", "SELECT COUNT(*) FROM `角色`"},
    {"select_character_document_at",
     "SELECT c.`角色` FROM (SELECT `id` FROM `角色` ORDER BY `sid`, `id` LIMIT 1 OFFSET ?) k "
     "JOIN `角色` c ON c.`id` = k.`id`"},
    {"select_tournament_title_holders",
     "SELECT `id`, `角色` FROM `角色` WHERE `角色` LIKE ? OR `角色` LIKE ? OR `角色` LIKE ?"},
    {"select_ranking_title_holders",
     "SELECT `id`, `角色` FROM `角色` WHERE `角色` LIKE ? OR `角色` LIKE ? OR `角色` LIKE ? OR `角色` LIKE ? "
     "OR `角色` LIKE ? OR `角色` LIKE ? OR `角色` LIKE ?"},
    {"select_newbie_column", "SELECT COALESCE(`新手`, '') FROM `角色` WHERE `id` = ?"},
    {"select_egg_column", "SELECT COALESCE(`砸蛋`, '') FROM `角色` WHERE `id` = ?"},
    {"update_newbie_column_if",
     "UPDATE `角色` SET `新手` = ? WHERE `id` = ? AND COALESCE(`新手`, '') = CONVERT(? USING gbk) COLLATE gbk_bin"},
    {"update_egg_column_if",
     "UPDATE `角色` SET `砸蛋` = ? WHERE `id` = ? AND COALESCE(`砸蛋`, '') = CONVERT(? USING gbk) COLLATE gbk_bin"},
    {"clear_egg_column", "UPDATE `角色` SET `砸蛋` = '' WHERE `id` = ?"},
};
// Compares the number of entries, not their order. update_bag_store and update_skill_store both
// take two values, so swapping them would pass this check and the value count in execute, and then
// write to the wrong column. A new entry therefore has to stand at the same place as its name in
// GameSql. The same goes for the question marks: changing their order inside a text compiles and
// runs, but puts values into the wrong columns unless the callers change with it.
static_assert(std::size(kGame) == static_cast<std::size_t>(GameSql::count_));
#undef GANG_COLUMNS
#undef MARKET_COLUMNS

// A table name cannot be bound as a value, so each order and recharge table has three entries of
// its own, written out by macros. The agent and order lists stop at 2000 rows, while the counts
// and sums cover everything that matches, so the two can differ. SUM over an empty table is NULL
// and arrives as an empty text, not as 0. A claim_recharge_ entry turns 0 into 1: the first run
// changes one row, a repeat changes none, and that count tells who got it. TRUNCATE commits
// implicitly, so a rollback on the lease cannot undo it.
constexpr StatementText kAccount[] = {
    {"select_account_mac", "SELECT `mac` FROM `accounts` WHERE `account` = ?"},
    {"select_account_by_sid", "SELECT `account` FROM `accounts` WHERE `sid` = ?"},
    {"select_sid_by_account", "SELECT `sid` FROM `accounts` WHERE `account` = ?"},
    {"update_ban_by_sid", "UPDATE `accounts` SET `ban` = ? WHERE `sid` = ?"},
    {"update_quanxian_by_sid", "UPDATE `accounts` SET `quanxian` = ? WHERE `sid` = ?"},
#define GAME_AGENT_ACCOUNTS "SELECT `sid`, `account`, `safe`, `cookie`, `yaoqingma`, `regist_time`, `quanxian`, `ban`, `mac`, `pwds` FROM `accounts`"
    {"select_agent_accounts", GAME_AGENT_ACCOUNTS " ORDER BY `id` LIMIT 2000"},
    {"count_agent_accounts", "SELECT COUNT(*) FROM `accounts`"},
    {"select_agent_accounts_by_account", GAME_AGENT_ACCOUNTS " WHERE `account` = ? ORDER BY `id` LIMIT 2000"},
    {"count_agent_accounts_by_account", "SELECT COUNT(*) FROM `accounts` WHERE `account` = ?"},
    {"select_agent_accounts_by_code", GAME_AGENT_ACCOUNTS " WHERE `yaoqingma` = ? ORDER BY `id` LIMIT 2000"},
    {"count_agent_accounts_by_code", "SELECT COUNT(*) FROM `accounts` WHERE `yaoqingma` = ?"},
#undef GAME_AGENT_ACCOUNTS
#define GAME_AGENT_ORDER_SQL(n)                                                                           \
  {"select_orders_A" #n,                                                                                  \
   "SELECT `rmb`, `zhanghao`, `id`, `shifoulingqu`, `shijian` FROM `A" #n "` ORDER BY `id` LIMIT 2000"}, \
      {"total_orders_A" #n, "SELECT COUNT(*), SUM(`rmb`) FROM `A" #n "`"},                              \
      {"truncate_orders_A" #n, "TRUNCATE TABLE `A" #n "`"},
    GAME_AGENT_ORDER_SQL(1) GAME_AGENT_ORDER_SQL(2) GAME_AGENT_ORDER_SQL(3) GAME_AGENT_ORDER_SQL(4)
    GAME_AGENT_ORDER_SQL(5) GAME_AGENT_ORDER_SQL(6) GAME_AGENT_ORDER_SQL(7) GAME_AGENT_ORDER_SQL(8)
    GAME_AGENT_ORDER_SQL(9) GAME_AGENT_ORDER_SQL(10) GAME_AGENT_ORDER_SQL(11) GAME_AGENT_ORDER_SQL(12)
    GAME_AGENT_ORDER_SQL(13) GAME_AGENT_ORDER_SQL(14) GAME_AGENT_ORDER_SQL(15) GAME_AGENT_ORDER_SQL(16)
    GAME_AGENT_ORDER_SQL(17) GAME_AGENT_ORDER_SQL(18) GAME_AGENT_ORDER_SQL(19) GAME_AGENT_ORDER_SQL(20)
#undef GAME_AGENT_ORDER_SQL
#define GAME_RECHARGE_STATEMENTS(t)                                                                        \
  {"select_recharge_" #t, "SELECT `id`, `rmb`, `shifoulingqu` FROM `" #t "` WHERE `zhanghao` = ? ORDER BY `id`"}, \
      {"select_recharge_state_" #t, "SELECT `shifoulingqu` FROM `" #t "` WHERE `id` = ?"},                  \
      {"claim_recharge_" #t, "UPDATE `" #t "` SET `shifoulingqu` = 1 WHERE `id` = ? AND `shifoulingqu` = 0"},
    GAME_RECHARGE_TABLES(GAME_RECHARGE_STATEMENTS)
#undef GAME_RECHARGE_STATEMENTS
};
// Positions can be worked out from the macros. Eleven entries come before the order tables, so
// select_orders_A1 is 11, and select_orders_A3 is 11 + 2 * 3 = 17, followed by its total at 18 and
// its truncate at 19. Twenty tables make 60 entries, so the recharge entries start at 71. One more
// order table would move all of those by three, and the enum has to grow at the same place. This
// check notices a missing name but not a misplaced one.
static_assert(std::size(kAccount) == static_cast<std::size_t>(AccountSql::count_));

}  // namespace

// Gives a view of the registry without copying it. The pool sizes its runs array by it, each
// connection sizes its handles by it, and run_index takes its upper bound from it; the three agree
// because the same kind yields the same table every time. The tables are constants, so the span
// and the texts in it stay valid for the whole run of the process and may be kept.
std::span<const StatementText> statement_texts(DbKind kind) {
  switch (kind) {
    case DbKind::game:
      // The array converts to a span that carries its own length, so a new entry needs no change
      // here. The index is the numeric value of a GameSql name.
      return kGame;
    case DbKind::account:
      // AccountSql values count from the start of this table, so one number means different
      // statements in the two registries. That is why run_index compares the kinds before it looks
      // at the index.
      return kAccount;
  }
  // Reached only by a value that is neither of the two kinds. The empty span makes every index out
  // of range, so run_index answers "unknown statement" and does not touch the counters.
  return {};
}

}  // namespace core

// Never destroyed: jobs still running while the process exits may hold a connection.
core::DbPool& 游戏库连接池() {
  // A local static is set up on the first call, once, even when several threads arrive together,
  // and it is ready for other static objects that use it during start-up. Making the pool connects
  // to nothing: until open has been called on it, acquire returns a lease without a connection and
  // statements fail. As the pool is not deleted, its idle connections stay open until the process
  // ends, and leases can still give theirs back during exit.
  static auto* pool = new core::DbPool(core::DbKind::game);
  return *pool;
}

// A second pool with its own settings, connections, generation and counters; opening or closing
// one leaves the other alone. It accepts AccountSql only, and a GameSql statement run on it fails
// with "statement of another database". Since a lease belongs to one pool, no transaction can
// cover both databases: work that touches the two has to cope with one commit succeeding and the
// other failing.
core::DbPool& 账号库连接池() {
  // The kind is fixed at construction, because the counters are sized from that registry and each
  // connection prepares its texts.
  static auto* pool = new core::DbPool(core::DbKind::account);
  return *pool;
}
