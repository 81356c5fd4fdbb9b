/*
 * Maps builder names to the functions that fill the enemy side, and queues the work a started
 * battle must commit. Both registration forms end in one table, so registering a name again
 * replaces whichever form was there. A build empties the enemy side before the lookup, so an
 * unknown name leaves it empty. Commits wait in order until they are run, taken or dropped.
 */
#include "battle/lineups/enemy_builders.h"

#include <map>
#include <utility>
#include <vector>

namespace {

// Filled at start-up and by tests, read by the starters: all on the logic executor.
std::map<std::string, 对阵生成函数, std::less<>>& 生成表() {
  static std::map<std::string, 对阵生成函数, std::less<>> 表;
  return 表;
}

std::vector<std::function<void()>>& 提交表() {
  static std::vector<std::function<void()>> 表;
  return 表;
}

std::map<std::string, 敌方预读函数, std::less<>>& 预读表() {
  static std::map<std::string, 敌方预读函数, std::less<>> 表;
  return 表;
}

// An empty function erases the entry, so whatever a lookup finds can be called without a check.
template <class 函数>
void 置入(std::map<std::string, 函数, std::less<>>& 表, std::string_view 名字, 函数 值) {
  if (!值) {
    if (const auto it = 表.find(名字); it != 表.end()) 表.erase(it);
    return;
  }
  表.insert_or_assign(std::string(名字), std::move(值));
}

}  // namespace

void 注册敌方生成(std::string_view 名字, 敌方生成函数 生成) {
  对阵生成函数 对阵;
  // Wrapping an empty function would give a lambda that tests as non-empty, and 置入 would store it
  // instead of erasing the name.
  if (生成) {
    对阵 = [生成 = std::move(生成)](std::span<const 敌方实参> 实参, const 阵容列表&, 阵容列表& 敌方) {
      生成(实参, 敌方);
    };
  }
  置入(生成表(), 名字, std::move(对阵));
}

void 注册对阵生成(std::string_view 名字, 对阵生成函数 生成) { 置入(生成表(), 名字, std::move(生成)); }

bool 有敌方生成(std::string_view 名字) { return 生成表().find(名字) != 生成表().end(); }

bool 生成敌方(const 敌方调用& 调用, const 阵容列表& 己方, 阵容列表& 敌方) {
  敌方.清空();
  const auto it = 生成表().find(调用.生成);
  if (it == 生成表().end()) return false;
  it->second(调用.实参, 己方, 敌方);
  return true;
}

void 登记开战提交(std::function<void()> 提交) {
  if (提交) 提交表().push_back(std::move(提交));
}

std::vector<std::function<void()>> 取出开战提交() {
  std::vector<std::function<void()>> 待办 = std::move(提交表());
  // A moved-from vector has unspecified contents; clearing it guarantees an empty queue.
  提交表().clear();
  return 待办;
}

void 执行开战提交() {
  // Taken out first: a commit that starts another build must not see these again.
  for (const std::function<void()>& 提交 : 取出开战提交()) 提交();
}

void 丢弃开战提交() { 提交表().clear(); }

bool 生成敌方(const 敌方调用& 调用, 阵容列表& 敌方) { return 生成敌方(调用, 阵容列表{}, 敌方); }

void 注册敌方预读(std::string_view 名字, 敌方预读函数 预读) { 置入(预读表(), 名字, std::move(预读)); }

敌方预读函数 取敌方预读(std::string_view 名字) {
  const auto it = 预读表().find(名字);
  return it == 预读表().end() ? 敌方预读函数{} : it->second;
}
