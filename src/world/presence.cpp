#include "world/presence.h"

#include <array>
#include <utility>

#include "character/document_cache.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "world/appearance_packets.h"

namespace {

constexpr std::size_t k角色文档 = 0;
constexpr std::size_t k任务文档 = 4;

// Where the position stands in a framed FF F9 (character and pet alike): behind the
// 10-byte frame, the command and the object id.
constexpr std::size_t k位置偏移 = 16;

// Sweeps out the packets of characters no longer held every so many arrivals: the
// table is only ever asked for characters online, so those gone are never looked at.
constexpr std::uint32_t k清理间隔 = 512;

std::uint64_t 持有版本(std::int32_t 角色ID, std::size_t 种类) {
  std::array<std::uint64_t, 1> 结果{};
  const std::array<std::int32_t, 1> ID{角色ID};
  文档缓存().held_versions(ID, 种类, 结果);
  return 结果[0];
}

std::shared_ptr<const 在场外观> 建在场外观(const 角色文档& 文档, const 在场角色& 角色, std::uint64_t 角色版本) {
  TRACE_ROUTINE("生成在场外观");
  auto 外观 = std::make_shared<在场外观>();
  外观->角色ID = 角色.角色ID;
  外观->角色版本 = 角色版本;
  外观->有等级 = 文档.has("等级");
  外观->等级 = 文档.integer("等级");
  外观->帮派ID = 文档.integer("帮派ID");
  外观->当前妖塔 = 文档.text("当前妖塔");
  外观->是队长 = 角色.状态.是队长;
  外观->会员 = 文档.integer("会员");
  外观->会员中 = 外观->会员 > 取时间戳();
  // The escort costume shows only while the leader holds the escort task.
  if (文档.integer("押镖时装") != 0) {
    外观->看任务 = true;
    外观->任务版本 = 持有版本(角色.角色ID, k任务文档);
  }
  外观->编成 = 取队伍编成(角色.连接);
  std::optional<飞行队伍> 队伍 = 外观->编成;
  if (队伍) {
    外观->队长版本 = 持有版本(队伍->队长ID, k角色文档);
    const std::shared_ptr<const 角色文档> 队长 = 看角色(队伍->队长ID);
    队伍->队长起飞 = 队长->integer("起飞");
    队伍->队长载具 = 队长->integer("载具");
  }

  发送缓冲 缓冲;
  取加载外观(缓冲, 文档, 队伍 ? &*队伍 : nullptr, 角色.坐标);
  外观->外观长 = static_cast<std::uint32_t>(缓冲.取长度());
  if (文档.integer("跟宠ID") != 0) 取跟宠外观(缓冲, 文档, 角色.坐标);
  外观->跟宠长 = static_cast<std::uint32_t>(缓冲.取长度()) - 外观->外观长;
  if (文档.integer("跟随宠物ID") != 0) 取宠物跟随外观(缓冲, 文档, 角色.坐标);
  外观->跟随长 = static_cast<std::uint32_t>(缓冲.取长度()) - 外观->外观长 - 外观->跟宠长;
  if (文档.integer("帮派ID") != 0) 帮派图标包(角色.角色ID, 缓冲, 文档.text("帮派图标"));
  外观->图标长 = static_cast<std::uint32_t>(缓冲.取长度()) - 外观->外观长 - 外观->跟宠长 - 外观->跟随长;
  const std::span<const std::uint8_t> 内容 = 缓冲.取内容();
  外观->字节.assign(内容.begin(), 内容.end());
  return 外观;
}

// Whether the packets still show the character as it is: its document unchanged, and
// nothing outside it that they draw (team, leader, escort task, membership) either.
bool 在场仍有效(const 在场外观& 外观, const 在场角色& 角色, std::uint64_t 角色版本, std::int32_t 现在) {
  if (角色版本 == 0 || 外观.角色版本 != 角色版本) return false;
  if (外观.是队长 != 角色.状态.是队长) return false;
  if (外观.会员中 != (外观.会员 > 现在)) return false;
  const std::optional<飞行队伍> 编成 = 取队伍编成(角色.连接);
  if (编成 != 外观.编成) return false;
  if (编成 && 持有版本(编成->队长ID, k角色文档) != 外观.队长版本) return false;
  if (外观.看任务 && 持有版本(角色.角色ID, k任务文档) != 外观.任务版本) return false;
  return true;
}

// Copies one ready packet and stands it where the character stands now.
void 追加在场定位(发送缓冲& 缓冲, std::span<const std::uint8_t> 包, const 坐标记录& 坐标) {
  if (包.empty()) return;
  const std::size_t 起 = static_cast<std::size_t>(缓冲.取长度());
  缓冲.追加(包);
  缓冲.改写短整数(起 + k位置偏移, 坐标.x);
  缓冲.改写短整数(起 + k位置偏移 + 2, 坐标.y);
  缓冲.改写短整数(起 + k位置偏移 + 4, 坐标.z);
}

}  // namespace

std::shared_ptr<const 在场外观> 生成在场外观(const 角色文档& 文档, const 在场角色& 角色) {
  return 建在场外观(文档, 角色, 0);
}

void 追加在场外观(发送缓冲& 缓冲, const 在场外观& 外观, const 在场角色& 角色, bool 带宠物) {
  const std::span<const std::uint8_t> 全部(外观.字节);
  std::size_t 起 = 0;
  const auto 下一段 = [&](std::uint32_t 长) {
    const std::span<const std::uint8_t> 段 = 全部.subspan(起, 长);
    起 += 长;
    return 段;
  };
  追加在场定位(缓冲, 下一段(外观.外观长), 角色.坐标);
  取加载状态(缓冲, 角色.角色ID, 角色.状态);
  const std::span<const std::uint8_t> 跟宠 = 下一段(外观.跟宠长);
  const std::span<const std::uint8_t> 跟随 = 下一段(外观.跟随长);
  if (带宠物) {
    追加在场定位(缓冲, 跟宠, 角色.坐标);
    追加在场定位(缓冲, 跟随, 角色.坐标);
  }
  缓冲.追加(下一段(外观.图标长));
}

std::vector<std::shared_ptr<const 在场外观>> 在场外观表::取(std::span<const 在场角色> 角色) {
  TRACE_ROUTINE("在场外观表::取");
  std::vector<std::int32_t> ID;
  ID.reserve(角色.size());
  for (const 在场角色& 一个 : 角色) ID.push_back(一个.角色ID);
  std::vector<std::uint64_t> 版本表(角色.size());
  文档缓存().held_versions(ID, k角色文档, 版本表);

  const std::int32_t 现在 = 取时间戳();
  std::vector<std::shared_ptr<const 在场外观>> 结果(角色.size());
  std::vector<std::size_t> 待建;
  for (std::size_t i = 0; i < 角色.size(); ++i) {
    const auto 找 = 表_.find(ID[i]);
    if (找 != 表_.end() && 在场仍有效(*找->second, 角色[i], 版本表[i], 现在)) {
      结果[i] = 找->second;
    } else {
      待建.push_back(i);
    }
  }

  if (!待建.empty()) {
    // Held documents are viewed where they are; the others come in one request.
    std::vector<std::string> 键;
    键.reserve(待建.size());
    for (std::size_t i : 待建) 键.push_back(角色文档键(ID[i]));
    std::vector<character::DocumentRead> 读 = 文档缓存().read_documents(键);
    for (std::size_t j = 0; j < 待建.size(); ++j) {
      const std::size_t i = 待建[j];
      std::shared_ptr<const 角色文档> 文档;
      if (读[j].document) {
        文档 = std::move(读[j].document);
      } else if (读[j].found()) {
        // A cached text that does not parse stays an empty document: the cache is the newer.
        文档 = std::make_shared<const 角色文档>(角色文档::from_text(读[j].utf8()));
      } else {
        文档 = 看角色(ID[i]);
      }
      结果[i] = 建在场外观(*文档, 角色[i], 版本表[i]);
      if (版本表[i] != 0) {
        表_[ID[i]] = 结果[i];
      } else {
        表_.erase(ID[i]);
      }
    }
  }

  if (++取次数_ % k清理间隔 == 0) {
    std::vector<std::int32_t> 全部;
    全部.reserve(表_.size());
    for (const auto& [角色ID, 外观] : 表_) 全部.push_back(角色ID);
    std::vector<std::uint64_t> 在 (全部.size());
    文档缓存().held_versions(全部, k角色文档, 在);
    for (std::size_t i = 0; i < 全部.size(); ++i) {
      if (在[i] == 0) 表_.erase(全部[i]);
    }
  }
  return 结果;
}

在场外观表& 在场表() {
  static 在场外观表 表;
  return 表;
}
