// Fuzz target: the game's own commands, fed to every handler the server registers, from a
// player in the game with everything a handler may act on.
//
// The fixture: two characters in the game on connections 1 and 2, side by side on the
// first map and in one team, their documents held in memory with a pet and one or more of
// every item of the sample tables in the bag. Each input starts from the same fixture,
// the same clock and the same random draws: the documents are put back as the snapshots
// they were after the fixture was built (immutable, so what an input wrote never
// reaches them), not parsed again. There is no cache or database behind it:
// reads of anything else find nothing and writes are dropped, as during an outage. The
// logic executor does not run: handlers run here, and what they post for later is
// dropped.
//
// The input: a control byte, then packets of the form
//   index (2 bytes, big-endian) · length (1 byte) · payload
// where the index picks a registered command or F908 sub-command (mod their number) and
// the payload follows it; a length of 255 takes the rest of the input. The control byte:
//   bits 0-1  the sessions' stage: 0 not logged in, 1 logged in, 2 and 3 in the game
//   bit 2     the sender is the second character
//   bit 3     the characters hold no currency at all
//   bit 7     the accounts are GMs
//
// Checked after every input, for each character still in the game: each of its eight
// documents is still a JSON object; no balance is negative or above the cap; no stack in
// the bag is empty, negative or above its cap. A character with no currency at all can
// pay for nothing: every charge that lets a balance fall below 0 shows there.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

#include "battle/battle_manager.h"
#include "character/bag_store.h"
#include "character/computation.h"
#include "character/document.h"
#include "character/document_cache.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/log.h"
#include "core/number_helpers.h"
#include "core/random.h"
#include "fuzz_target.h"
#include "items/item_grant.h"
#include "session/client_table.h"
#include "net/commands.h"
#include "net/f908.h"
#include "net/session_gate.h"
#include "pets/grant.h"
#include "server/startup.h"
#include "support/client_table_reset.h"
#include "social/teams/team_table.h"
#include "world/map_cache.h"

namespace {

#define FUZZ_CHECK(condition, what)                                                               \
  do {                                                                                            \
    if (!(condition)) {                                                                           \
      std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", __FILE__, __LINE__, #condition,   \
                   std::string(what).c_str());                                                   \
      std::abort();                                                                               \
    }                                                                                             \
  } while (0)

constexpr std::array<net::ConnectionId, 2> kConnections{1, 2};
// Sessions the client table holds: the two, and room for whatever a handler adds.
constexpr std::int32_t kCapacity = 8;
constexpr std::array<std::int32_t, 2> kCharacters{910001, 910002};
// Each sender's packets per input: enough for a dialog and its answer, a box and its
// confirmation, an item taken out and put back.
constexpr int kMostPackets = 16;
// The balances a character document holds.
constexpr const char* kBalances[] = {"金元宝", "银元宝", "游戏币", "积分", "抽奖", "潜能", "悟道灵气"};

// One thing an input can send: a command, or F908 with a sub-command.
struct Entry {
  std::uint16_t command;
  std::optional<std::uint16_t> sub;
};

using Documents = std::array<std::shared_ptr<const core::JsonTable>, 8>;

struct Fixture {
  std::vector<Entry> entries;
  // The documents each character starts every input with, in the cache's order.
  std::array<Documents, 2> documents;
  std::array<Documents, 2> poor_documents;
  // Which entries reached their handler (through the session gate).
  std::vector<bool> reached;
  std::size_t reached_count = 0;
  std::size_t current = 0;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

std::string key(std::int32_t character, std::size_t kind) {
  return std::to_string(character) + std::string(character::kDocumentSuffixes[kind]);
}

// The stage a session is put in, before its packets.
void log_in(std::size_t who, 会话阶段 stage, bool gm) {
  if (stage == 会话阶段::未登录) return;
  账号记录 account{.sid = "fz" + std::to_string(who), .账号 = "fuzz" + std::to_string(who),
                   .权限 = gm ? 1000 : 0, .代理 = ""};
  客户表().客户上线(kConnections[who], account);
  if (stage != 会话阶段::游戏中) return;
  客户表().置ID(kConnections[who], kCharacters[who]);
  坐标记录 position{.x = 22 + static_cast<std::int32_t>(who), .y = 108, .z = 6, .地图 = 1000};
  坐标记录 target;
  客户表().置坐标(kConnections[who], position, target, false);
}

void hold(std::size_t who, const std::array<std::string, 8>& texts) {
  文档缓存().release(kCharacters[who]);
  std::array<character::LoadedDocument, 8> loaded;
  for (std::size_t kind = 0; kind < 8; ++kind) loaded[kind] = {texts[kind], true};
  文档缓存().hold(kCharacters[who], loaded);
}

void hold(std::size_t who, const Documents& documents) {
  文档缓存().release(kCharacters[who]);
  文档缓存().hold_snapshots(kCharacters[who], documents);
}

// Fresh sessions and teams, and the fixed clock and random draws.
void reset_world() {
  test_support::fresh_client_table(kCapacity);
  core::clock::fix(core::clock::time_point{std::chrono::seconds(1'780'000'000)});
  core::random::reset();
  core::random::fix_ticks(1000);
  core::random::fix_counter(7);
  置基本随机种子(1);
}

void fresh_battles() {
  战斗表() = 战斗类{};
  战斗表().创建();
}

void make_team() {
  std::int32_t team = 0;
  if (队伍表().创建队伍(kConnections[0], kCharacters[0], team)) {
    队伍表().增加队员(team, kConnections[1], kCharacters[1]);
  }
}

Documents held_documents(std::int32_t character) {
  Documents documents;
  for (std::size_t kind = 0; kind < 8; ++kind) documents[kind] = 文档缓存().read_document(key(character, kind)).document;
  return documents;
}

// The two characters as they enter every input: rich, each with a pet and the sample's
// items, written once through the game's own grants.
void build_characters(Fixture& f) {
  reset_world();
  for (std::size_t who = 0; who < 2; ++who) {
    角色文档 role;
    role.set_int("ID", kCharacters[who]);
    role.set_text("名字", who == 0 ? "甲试者" : "乙试者");
    role.set_int("门派", 1 + static_cast<std::int32_t>(who));
    role.set_int("性别", 1);
    role.set_int("等级", 80);
    role.set_int("map", 1000);
    role.set_int("x", 22);
    role.set_int("y", 108);
    role.set_int("z", 6);
    role.set_int("新手", 1);
    for (const char* balance : kBalances) role.set_int(balance, 5'000'000);
    计算角色(role, true);
    std::array<std::string, 8> texts;
    texts.fill("{}");
    texts[0] = role.dump();
    hold(who, texts);
    log_in(who, 会话阶段::游戏中, false);
    for (const char* pet : {"青岚灵狐", "松鼠"}) 获得宠物(kConnections[who], pet, true);
    const core::TableSnapshot items = core::取数据表("道具配置");
    for (const auto& member : items->root().get_object()) {
      const std::string name(member.key());
      获得道具(kConnections[who], name, 可叠加(name) ? 30 : 1, 0, 1, true);
    }
  }
  for (std::size_t who = 0; who < 2; ++who) {
    f.documents[who] = held_documents(kCharacters[who]);
    角色文档 poor = *f.documents[who][0];
    for (const char* balance : kBalances) poor.set_int(balance, 0);
    f.poor_documents[who] = f.documents[who];
    f.poor_documents[who][0] = core::JsonTable::frozen(poor);
  }
}

// Every command a table holds, in ascending order.
std::vector<std::uint16_t> registered(const 命令表类& table) {
  std::vector<std::uint16_t> commands;
  for (std::uint32_t n = 0; n <= 0xFFFF; ++n) {
    const auto command = static_cast<std::uint16_t>(n);
    if (table.查找(command) != nullptr) commands.push_back(command);
  }
  return commands;
}

// Wraps every handler of a table so that the fixture sees which ones run.
void count_reach(命令表类& table, bool sub) {
  Fixture& f = fixture();
  std::vector<std::pair<std::uint16_t, 命令项>> handlers;
  for (std::uint16_t command : registered(table)) handlers.emplace_back(command, *table.取项(command));
  table.清空();
  for (auto& [command, item] : handlers) {
    封包处理 handler = std::move(item.处理);
    std::size_t index = 0;
    for (; index < f.entries.size(); ++index) {
      const Entry& e = f.entries[index];
      if (sub ? (e.sub && *e.sub == command) : (!e.sub && e.command == command)) break;
    }
    // F908 itself is no entry: its sub-commands are.
    if (index == f.entries.size()) {
      table.注册(command, std::move(handler), item.价);
      continue;
    }
    table.注册(command, [index, inner = std::move(handler)](net::ConnectionId connection, 封包读取类& reader) {
      Fixture& f = fixture();
      if (!f.reached[index]) {
        f.reached[index] = true;
        ++f.reached_count;
        std::fprintf(stderr, "fuzz_commands: reached %zu of %zu commands\n", f.reached_count, f.entries.size());
      }
      inner(connection, reader);
    }, item.价);
  }
}

std::filesystem::path& run_directory() {
  static std::filesystem::path path;
  return path;
}

void set_up_once() {
  static bool done = [] {
    Fixture& f = fixture();
    // A run directory of the process's own (handlers write files under it, and
    // fuzzing processes run side by side), gone again when the process ends normally.
    run_directory() = std::filesystem::path(GAME_BINARY_DIR) / ("fuzz-run-" + std::to_string(getpid()));
    const std::filesystem::path& run = run_directory();
    std::filesystem::remove_all(run);
    std::filesystem::copy(std::filesystem::path(GAME_SOURCE_DIR) / "sample", run,
                          std::filesystem::copy_options::recursive);
    std::atexit([] {
      std::error_code error;
      std::filesystem::remove_all(run_directory(), error);
    });
    core::set_run_directory(run.string());
    // Handlers log for the operator; thousands of inputs a second would bury the
    // fuzzer's own lines.
    core::set_standard_output_echo(false);
    core::初始化配置();
    core::初始化存取();
    core::初始化敏感();
    地图缓存().创建();
    // The same registration as the server's start-up.
    server::初始化通讯();
    for (std::uint16_t command : registered(封包命令表())) {
      if (command != 0xF908) f.entries.push_back({command, std::nullopt});
    }
    for (std::uint16_t sub : registered(二级封包命令表())) f.entries.push_back({0xF908, sub});
    f.reached.assign(f.entries.size(), false);
    count_reach(封包命令表(), false);
    count_reach(二级封包命令表(), true);
    build_characters(f);
    fresh_battles();
    return true;
  }();
  (void)done;
}

std::int64_t raw_integer(const boost::json::value& v) { return core::JsonTable::value_integer64(v); }

void check_character(std::size_t who) {
  const std::int32_t id = kCharacters[who];
  if (!文档缓存().held(id)) return;  // logged out: its documents went their way
  std::array<std::shared_ptr<const core::JsonTable>, 8> docs;
  for (std::size_t kind = 0; kind < 8; ++kind) {
    const character::DocumentRead read = 文档缓存().read_document(key(id, kind));
    FUZZ_CHECK(read.found() && read.document && read.document->root().is_object(), key(id, kind));
    docs[kind] = read.document;
  }
  const auto& role = docs[0]->root().get_object();
  for (const char* balance : kBalances) {
    const auto* v = role.if_contains(balance);
    if (v == nullptr) continue;
    const std::int64_t amount = raw_integer(*v);
    FUZZ_CHECK(amount >= 0 && amount <= k余额上限, std::string(balance) + " " + std::to_string(amount));
  }
  for (const auto& [slot, item] : docs[2]->root().get_object()) {
    if (!item.is_object()) continue;
    const auto* base = item.get_object().if_contains("0");
    if (base == nullptr || !base->is_object()) continue;
    const auto* count = base->get_object().if_contains("203");
    if (count == nullptr) continue;
    const std::int64_t n = raw_integer(*count);
    FUZZ_CHECK(n >= 1 && n <= 背包类::堆叠上限, "背包 " + std::string(slot) + " " + std::to_string(n));
  }
}

FuzzBytes framed(const Entry& entry, const std::uint8_t* payload, std::size_t size) {
  const std::size_t length = 2 + (entry.sub ? 2 : 0) + size;
  FuzzBytes packet{0x4D, 0x5A, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(length >> 8),
                   static_cast<std::uint8_t>(length)};
  packet.push_back(static_cast<std::uint8_t>(entry.command >> 8));
  packet.push_back(static_cast<std::uint8_t>(entry.command));
  if (entry.sub) {
    packet.push_back(static_cast<std::uint8_t>(*entry.sub >> 8));
    packet.push_back(static_cast<std::uint8_t>(*entry.sub));
  }
  packet.insert(packet.end(), payload, payload + size);
  return packet;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  set_up_once();
  if (size < 1) return 0;
  Fixture& f = fixture();
  const std::uint8_t control = data[0];
  const auto stage = static_cast<会话阶段>(std::min(control & 3, 2));
  const std::size_t sender = (control >> 2) & 1;
  const bool poor = (control & 0x08) != 0;
  const bool gm = (control & 0x80) != 0;

  reset_world();
  for (std::size_t who = 0; who < 2; ++who) {
    hold(who, poor ? f.poor_documents[who] : f.documents[who]);
    log_in(who, stage, gm);
  }
  if (stage == 会话阶段::游戏中) make_team();

  std::size_t at = 1;
  for (int n = 0; n < kMostPackets && at + 3 <= size; ++n) {
    const std::size_t index = (std::size_t{data[at]} << 8 | data[at + 1]) % f.entries.size();
    std::size_t length = data[at + 2];
    at += 3;
    if (length == 255 || length > size - at) length = size - at;
    const FuzzBytes packet = framed(f.entries[index], data + at, std::min<std::size_t>(length, 3000));
    at += length;
    数据事件_处理(kConnections[sender], packet);
  }
  for (std::size_t who = 0; who < 2; ++who) check_character(who);
  // A fresh battle table is ten thousand records: made anew only after an input that
  // started a battle, which is always one of the fixture's.
  if (战斗表().取索引(kConnections[0]) != 0 || 战斗表().取索引(kConnections[1]) != 0) fresh_battles();
  return 0;
}

std::vector<FuzzBytes> fuzz_seeds() {
  set_up_once();
  // Every command and sub-command once from each stage, with payloads of the shapes
  // handlers read: nothing, zeros, small numbers, a short text.
  const Fixture& f = fixture();
  static const FuzzBytes kPayloads[] = {
      {},
      FuzzBytes(24, 0),
      {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1},
      {0, 0, 0, 41, 0, 0, 0, 42, 0, 1},
      {2, '4', '1', 0, 0, 0, 1},
  };
  std::vector<FuzzBytes> seeds;
  for (std::size_t index = 0; index < f.entries.size(); ++index) {
    for (std::uint8_t control : {0x02, 0x00, 0x01, 0x86, 0x0A}) {
      for (const FuzzBytes& payload : kPayloads) {
        if (control != 0x02 && payload.size() > 0) continue;
        FuzzBytes input{control, static_cast<std::uint8_t>(index >> 8), static_cast<std::uint8_t>(index),
                        static_cast<std::uint8_t>(payload.size())};
        input.insert(input.end(), payload.begin(), payload.end());
        seeds.push_back(std::move(input));
      }
    }
  }
  return seeds;
}

int fuzz_finish() {
  // A command no input reached is one the fuzzer never tried: its handler goes
  // unchecked.
  const Fixture& f = fixture();
  std::printf("fuzz_commands: reached %zu of %zu commands\n", f.reached_count, f.entries.size());
  if (f.reached_count == f.entries.size()) return 0;
  for (std::size_t index = 0; index < f.entries.size(); ++index) {
    if (f.reached[index]) continue;
    if (f.entries[index].sub) {
      std::fprintf(stderr, "never reached: F908 sub-command %u\n", *f.entries[index].sub);
    } else {
      std::fprintf(stderr, "never reached: command %04X\n", f.entries[index].command);
    }
  }
  return 1;
}
