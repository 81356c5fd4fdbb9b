#include "pets/panels/skill_lists.h"

#include <boost/json/object.hpp>
#include <cmath>
#include <string>
#include <vector>

#include "character/skill_packets.h"
#include "core/trace.h"
#include "net/packet_writer.h"

namespace {

constexpr std::int32_t k最低解锁等级 = 20;
constexpr std::string_view k技能材料 = "pot";

// The pet level from which a basic skill of that rank is shown; 0 for never.
std::int32_t 解锁等级(std::int32_t 介数) {
  switch (介数) {
    case 1:
      return 20;
    case 2:
      return 40;
    case 4:
      return 60;
    default:
      return 0;
  }
}

// Turns every member of the skill object at 键 through 改, in place, and lists each one
// 改 keeps; appends the 7F EB of the listed skills. A pet without the object lists none.
template <class 改法>
void 刷新技能组(发送缓冲& 缓冲, 宠物记录& 宠物, std::string_view 键, 改法 改) {
  std::vector<std::uint8_t> 块;
  std::int32_t 数量 = 0;
  boost::json::object* 根 = 宠物.root().if_object();
  boost::json::value* 组 = 根 ? 根->if_contains(键) : nullptr;
  if (组 && 组->is_object()) {
    for (auto& 项 : 组->get_object()) {
      // Each skill is moved out into a record and back, never copied.
      技能记录 技能(std::move(项.value()));
      const bool 列出 = 改(技能);
      if (列出) {
        const 字节集 条目 = 取技能包(技能, 0, 0);
        块.insert(块.end(), 条目.begin(), 条目.end());
        ++数量;
      }
      项.value() = std::move(技能.root());
    }
  }
  缓冲.追加(组合技能包(宠物.integer("ID"), 数量, 块));
}

// A member of a book's object as an integer; 0 when absent.
std::int32_t 书值(const boost::json::value& 书, std::string_view 键) {
  const boost::json::object* 对象 = 书.if_object();
  const boost::json::value* 值 = 对象 ? 对象->if_contains(键) : nullptr;
  return 值 ? 配置表::value_integer(*值) : 0;
}

}  // namespace

void 刷新宠物技能(发送缓冲& 缓冲, 宠物记录& 宠物) {
  TRACE_ROUTINE("刷新宠物技能");
  const std::int32_t 等级 = 宠物.integer("等级");
  if (等级 < k最低解锁等级) {
    缓冲.追加(组合技能包(宠物.integer("ID"), 0, {}));
    return;
  }
  const auto 技能等级 = static_cast<std::int32_t>(std::round(1.6 * 等级));
  刷新技能组(缓冲, 宠物, "基础技能", [&](技能记录& 技能) {
    const std::int32_t 介数 = 技能.integer("介数");
    const std::int32_t 解锁 = 解锁等级(介数);
    if (解锁 == 0 || 等级 < 解锁) return false;
    技能.set_int("等级", 技能等级);
    技能.set_int("耗蓝", (std::int64_t{技能等级} + 介数) * 18);
    技能.set_text("材料", k技能材料);
    return true;
  });
}

void 刷新宠物天机技能(发送缓冲& 缓冲, 宠物记录& 宠物) {
  TRACE_ROUTINE("刷新宠物天机技能");
  刷新技能组(缓冲, 宠物, "天技技能", [](技能记录& 技能) {
    if (技能.integer("等级") == 0) 技能.set_int("等级", 1);
    return true;
  });
}

void 取宠物天书包(发送缓冲& 缓冲, const 宠物记录& 宠物) {
  TRACE_ROUTINE("取宠物天书包");
  const boost::json::value* 天书 = 宠物.find("天书");
  const boost::json::object* 书目 = 天书 ? 天书->if_object() : nullptr;
  封包写入类 写入;
  写入.写十六进制("2E F7");
  写入.写整数(宠物.integer("主人ID"), true);
  写入.写整数(宠物.integer("ID"), true);
  写入.写短整数(书目 ? static_cast<std::int32_t>(书目->size()) : 0, true);
  if (书目) {
    for (const auto& 书 : *书目) {
      写入.写文本(书.key());
      写入.写短整数(1, true);
      写入.写短整数(书值(书.value(), "灵气"), true);
      写入.写字节(书值(书.value(), "不启用"));
    }
  }
  写入.追加封包到(缓冲);
}
