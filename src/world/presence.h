// How the characters already on a map are shown to one that arrives, at the cost of a
// copy. Every online character keeps its ready-made packets for the others (its
// appearance FF F9, the FF F9 of its follow pet and of its following pet, its gang icon
// 50 39) as one immutable buffer, with the few values the crowded maps' visibility rules
// compare. An arrival copies the buffers of those on the map into its batch, writes each
// one's position and state (F0 E7) where they stand now, and reads no other character's
// document.
//
// A buffer is rebuilt at the first arrival after something it shows may have changed:
// a write of the character's document (equipment, transformation, title, mount, flight,
// gang, name, level…), while escorting as leader a write of its tasks, a change of its team
// (members, leader, away, the leader's own document), its membership running out. A
// character whose documents are not held in memory (holding switched off) is built
// afresh at every arrival, as its document may change behind the server's back.
//
// Logic executor only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "character/appearance.h"
#include "character/document.h"
#include "core/position.h"
#include "session/client_slot.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

// One character's ready packets, and what they were built from.
struct 在场外观 {
  std::int32_t 角色ID = 0;
  // FF F9 of the character, then of its follow pet and its following pet when it has
  // them, then 50 39 when it is in a gang; each length says where the next begins.
  std::vector<std::uint8_t> 字节;
  std::uint32_t 外观长 = 0;
  std::uint32_t 跟宠长 = 0;
  std::uint32_t 跟随长 = 0;
  std::uint32_t 图标长 = 0;

  // What the crowded maps compare; a document without "等级" is shown to nobody.
  bool 有等级 = false;
  std::int32_t 等级 = 0;
  std::int32_t 帮派ID = 0;
  std::string 当前妖塔;

  // Good while these stay as they are.
  std::uint64_t 角色版本 = 0;
  std::uint64_t 任务版本 = 0;  // read only while escorting as leader (押镖时装 set)
  bool 看任务 = false;
  std::int32_t 是队长 = 0;
  std::optional<飞行队伍> 编成;  // the team without its leader's flight state
  std::uint64_t 队长版本 = 0;
  bool 会员中 = false;
  std::int32_t 会员 = 0;
};

// A character on the map as the client table knows it now.
struct 在场角色 {
  net::ConnectionId 连接 = 0;
  std::int32_t 角色ID = 0;
  坐标记录 坐标;
  状态记录 状态;
};

// Builds a character's ready packets from its document, as its session stands now.
std::shared_ptr<const 在场外观> 生成在场外观(const 角色文档& 文档, const 在场角色& 角色);

// Appends what an arrival shows of the character: its appearance where it stands, its
// state, its two pets (when 带宠物) and its gang icon, in that order.
void 追加在场外观(发送缓冲& 缓冲, const 在场外观& 外观, const 在场角色& 角色, bool 带宠物);

class 在场外观表 {
 public:
  // The ready packets of each character, in order; those out of date (or never built)
  // are built, their documents read in one request.
  std::vector<std::shared_ptr<const 在场外观>> 取(std::span<const 在场角色> 角色);

  // Characters whose packets are kept (for the benchmarks and tests).
  std::size_t 数量() const { return 表_.size(); }
  void 清空() { 表_.clear(); }

 private:
  std::unordered_map<std::int32_t, std::shared_ptr<const 在场外观>> 表_;
  std::uint32_t 取次数_ = 0;
};

在场外观表& 在场表();
