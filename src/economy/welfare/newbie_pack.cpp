#include "economy/welfare/newbie_pack.h"

#include <array>
#include <memory>
#include <vector>

#include "character/bag_store.h"
#include "core/config.h"
#include "core/db_claim.h"
#include "core/db_pool.h"
#include "core/log.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/bag_slots.h"
#include "items/generation/equipment.h"
#include "items/generation/jewellery.h"
#include "items/item_grant.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"
#include "session/held_work.h"

namespace economy {
namespace {

constexpr std::int32_t k礼包数 = 12;
constexpr std::int32_t k装备绑定 = 2;
constexpr std::int32_t k首饰等级 = 20;

// The starting equipment by row (level ÷ 10 + 1): five weapons by school, hats and
// clothes by sex, one pair of shoes.
struct 备名行 {
  std::array<const char*, 5> 武器;
  std::array<const char*, 2> 帽子;
  std::array<const char*, 2> 衣服;
  const char* 鞋子;
};
constexpr std::array<备名行, 13> k备名表{{
    {{"长枪", "铁爪", "长剑", "折扇", "铜锤"}, {"方巾", "簪子"}, {"布衣", "布裙"}, "麻鞋"},
    {{"铁枪", "虎爪", "青锋剑", "精铁扇", "流星锤"}, {"皮帽", "飞凤钗"}, {"虎皮衣", "绛紫裙"}, "布鞋"},
    {{"点钢枪", "赤炼爪", "沉香剑", "逍遥扇", "八棱锤"}, {"青铜盔", "碧玉钗"}, {"青铜铠", "虹羽衣"}, "马靴"},
    {{"乌金枪", "残青爪", "飞虹剑", "玉骨扇", "亮银锤"}, {"冲天盔", "蝴蝶钗"}, {"皂罗袍", "凤暖袍"}, "牛皮靴"},
    {{"火焰枪", "阴风爪", "乾元剑", "阴阳扇", "乌金锤"}, {"虎头盔", "金钗"}, {"金锁甲", "锦月袄"}, "长筒靴"},
    {{"双头枪", "寒冰刺", "斩妖剑", "凤羽扇", "混元锤"}, {"神龙盔", "珍珠钗"}, {"莽龙袍", "凝霜衣"}, "追云履"},
    {{"寒风枪", "骷髅爪", "昆吾剑", "百花扇", "霹雳锤"}, {"白玉冠", "凤尾钗"}, {"金丝甲", "水合袍"}, "亮银靴"},
    {{"暴雨梨花枪", "幽冥鬼爪", "追魂剑", "流云扇", "晃金锤"}, {"乾坤冠", "鱼尾冠"}, {"八卦衣", "狐皮袄"}, "疾风履"},
    {{"云龙枪", "噬魂魔爪", "九黎剑", "蔽日扇", "撼地锤"}, {"龙冠", "凤冠"}, {"连环甲", "蛟皮袄"}, "无影靴"},
    {{"蕴雷枪", "拂兰指", "轩辕剑", "乾坤扇", "破天锤"}, {"蟠龙冠", "金霞冠"}, {"金缕衣", "天蚕衣"}, "天行履"},
    {{"风火游龙枪", "啼血爪", "乙木神剑", "五彩神焰扇", "加持杵"},
     {"九霄烈焰冠", "九霄凤鸣冠"},
     {"天衣", "霓裳羽衣"},
     "踏云靴"},
    {{"九转金刚刃", "七巧玲珑爪", "紫青玄魔剑", "离火七翎扇", "炼狱麒麟杵"},
     {"星耀冠", "凌波霞冠"},
     {"瀚宇法袍", "星晶法衣"},
     "御风履"},
    {{"混元斩龙戟", "镇魂摄天刺", "封神诛仙剑", "赤霄烈焰扇", "风雷如意杵"},
     {"七星宝冠", "天灵宝冠"},
     {"诸天法袍", "神鸢凤裘"},
     "钧天履"},
}};

bool 是装备键(std::string_view 键) { return 键 == "武器" || 键 == "帽子" || 键 == "衣服" || 键 == "鞋子"; }
bool 是首饰键(std::string_view 键) { return 键 == "金刚手镯" || 键 == "纹龙佩" || 键 == "青珑挂珠"; }

core::JsonTable 取礼包(std::int32_t 序号) {
  const core::TableSnapshot 表 = core::取数据表("新手礼包");
  return 表 ? 表->object(std::to_string(序号 * 10)) : core::JsonTable();
}

字节集 组合新手礼包(const core::JsonTable& 记录) {
  const std::int32_t 性别 = 记录.integer("性别");
  const std::int32_t 门派 = 记录.integer("门派");
  封包写入类 写入;
  写入.写十六进制("C0 13");
  写入.写字节(k礼包数);
  for (std::int32_t 序号 = 1; 序号 <= k礼包数; ++序号) {
    const core::JsonTable 礼包 = 取礼包(序号);
    const std::vector<std::string> 键表 = 礼包.member_names();
    写入.写字节(记录.integer(std::to_string(序号)));
    写入.写短整数(序号 * 10, true);
    写入.写字节(static_cast<std::int32_t>(键表.size()));
    for (const std::string& 键 : 键表) {
      写入.写文本(是装备键(键) ? 取指定备名(序号 * 10, 性别, 门派, 键) : 键);
      写入.写整数(礼包.integer(键), true);
      // Each reward ends with its marker: the client reads name, value, marker per row.
      写入.写十六进制("FF FF FF FF");
    }
  }
  return 写入.取封包();
}

// A piece that could not be placed: false when the bag is full (the pack must wait for
// room); a piece the tables cannot make (logged by the generator) is left out, as its
// grant would leave it.
bool 缺位(const 背包类& 袋) {
  const std::int32_t 空 = 袋.取背包空位();
  return 空 < k背包首格 || 空 > k背包末格;
}

// Places the pack's equipment and jewellery on the bag view, with their tips and slot
// packets in the batch; the other keys (but 代金券) are listed for 获得道具. False when a
// piece found no room: the view is then to be dropped.
bool 放置礼包(背包类& 袋, 发送缓冲& 批, const core::JsonTable& 礼包, const core::JsonTable& 记录, std::int32_t 序号,
          std::vector<std::string>& 道具) {
  for (const std::string& 键 : 礼包.member_names()) {
    if (是装备键(键)) {
      std::string 名字 = 取指定备名(序号 * 10, 记录.integer("性别"), 记录.integer("门派"), 键);
      if (!放置装备(袋, 批, 名字, 序号 * 10, 装备选项{.绑定 = k装备绑定}) && 缺位(袋)) return false;
    } else if (是首饰键(键)) {
      for (int 次 = 键 == "金刚手镯" ? 2 : 1; 次 > 0; --次) {
        std::string 名字 = 键;
        if (!放置首饰(袋, 批, 名字, k首饰等级, k装备绑定) && 缺位(袋)) return false;
      }
    } else if (键 != "代金券") {
      道具.push_back(键);
    }
  }
  return true;
}

// Whether the whole pack goes in now: its pieces on a view that is not saved, then the
// items on what the pieces left.
bool 容得下礼包(std::int32_t 角色ID, const core::JsonTable& 礼包, const core::JsonTable& 记录, std::int32_t 序号) {
  背包类 袋;
  if (!袋.打开背包(角色ID)) return false;
  发送缓冲 批;
  std::vector<std::string> 道具;
  if (!放置礼包(袋, 批, 礼包, 记录, 序号, 道具)) return false;
  std::vector<待放道具> 清单;
  for (const std::string& 名字 : 道具) {
    if (有道具模板(名字)) 清单.push_back({名字, 1, 0});
  }
  return 背包容得下(袋, 清单);
}

// The claim is stored: the pack goes in, all of it while the bag still takes it.
void 发放礼包(net::ConnectionId 连接, std::int32_t 角色ID, const core::JsonTable& 礼包, const core::JsonTable& 记录,
          std::int32_t 序号) {
  背包类 袋;
  if (!袋.打开背包(角色ID)) return;
  发送缓冲 批;
  std::vector<std::string> 道具;
  if (放置礼包(袋, 批, 礼包, 记录, 序号, 道具) && 袋.保存()) 服务_Send_快速(连接, 批);
  for (const std::string& 名字 : 道具) 获得道具(连接, 名字, 1);
}

}  // namespace

std::string 取指定备名(std::int32_t 等级, std::int32_t 性别, std::int32_t 门派, std::string_view 种类) {
  const std::int32_t 行 = 等级 / 10 + 1;
  if (等级 < 0 || 行 < 1 || 行 > static_cast<std::int32_t>(k备名表.size())) return {};
  const 备名行& 名 = k备名表[static_cast<std::size_t>(行 - 1)];
  const bool 有性别 = 性别 == 1 || 性别 == 2;
  if (种类 == "武器") return 门派 >= 1 && 门派 <= 5 ? 名.武器[static_cast<std::size_t>(门派 - 1)] : "";
  if (种类 == "帽子") return 有性别 ? 名.帽子[static_cast<std::size_t>(性别 - 1)] : "";
  if (种类 == "衣服") return 有性别 ? 名.衣服[static_cast<std::size_t>(性别 - 1)] : "";
  if (种类 == "鞋子") return 名.鞋子;
  return {};
}

core::JsonTable ID取新手礼包(std::int32_t 角色ID, std::string* 文本) {
  const core::DbResult 行 = 游戏库连接池().run(core::GameSql::select_newbie_column, {角色ID});
  const std::string 读 = 行.has_row() ? 行.text(0, 0) : std::string();
  if (文本) *文本 = 读;
  core::JsonTable 记录;
  if (!记录.parse(读)) return core::JsonTable();
  return 记录;
}

core::ClaimOutcome ID置新手礼包(std::int32_t 角色ID, const core::JsonTable& 礼包, const std::string& 原文本) {
  return core::claim_text_column(游戏库连接池(), core::GameSql::update_newbie_column_if,
                                 core::GameSql::select_newbie_column, 角色ID, 礼包.dump(), 原文本);
}

void 福利_新手礼包(net::ConnectionId 连接, 封包读取类& /*读取*/) {
  TRACE_ROUTINE("福利_新手礼包");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  auto 记录 = std::make_shared<core::JsonTable>();
  net::读库后回复(
      连接, [角色ID, 记录] { *记录 = ID取新手礼包(角色ID); },
      [连接, 记录] { 服务_Send(连接, 组合新手礼包(*记录)); });
}

void 福利_领取新手(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("福利_领取新手");
  const std::string 序号文本 = 读取.读文本();
  const std::int32_t 序号 = core::text_to_int32(序号文本) + 1;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  // Only the twelve packs of the page: any other number would be stored as claimed.
  if (角色ID == 0 || 序号 < 1 || 序号 > k礼包数) return;
  struct 读得 {
    core::JsonTable 记录;
    std::string 文本;
    core::ClaimOutcome 结局 = core::ClaimOutcome::refused;
  };
  auto 得 = std::make_shared<读得>();
  net::读库后回复(
      连接, [角色ID, 得] { 得->记录 = ID取新手礼包(角色ID, &得->文本); },
      [连接, 角色ID, 序号, 得] {
        const std::string 键 = std::to_string(序号);
        if (得->记录.integer(键) == 1) return;
        const core::JsonTable 礼包 = 取礼包(序号);
        // The claim is stored only for a pack the bag takes whole.
        if (!容得下礼包(角色ID, 礼包, 得->记录, 序号)) {
          文本提示(连接, "背包不足!");
          return;
        }
        core::JsonTable 新记录 = 得->记录;
        新记录.set_int(键, 1);
        net::读库后回复(
            连接, [角色ID, 新记录, 得] { 得->结局 = ID置新手礼包(角色ID, 新记录, 得->文本); },
            [连接, 角色ID, 序号, 新记录, 礼包, 得] {
              // Paid only for a claim known to be stored: one that may be stored, paid now,
              // could be claimed and paid again whenever it was not.
              if (得->结局 == core::ClaimOutcome::unknown) {
                记录日志("福利_领取新手: 角色 " + std::to_string(角色ID) + " 的新手礼包 " + std::to_string(序号) +
                         " 是否记下不明, 未发放");
              }
              // Another claim or a failed write changed nothing: nothing is paid.
              if (得->结局 != core::ClaimOutcome::landed) return;
              发放礼包(连接, 角色ID, 礼包, 新记录, 序号);
              服务_Send(连接, 组合新手礼包(新记录));
            });
      });
}

}  // namespace economy
