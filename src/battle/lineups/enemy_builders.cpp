#include "battle/lineups/enemy_builders.h"

#include <map>
#include <utility>
#include <vector>

namespace {

// Filled at start-up and by tests, read by the starters: all on the logic executor.
std::map<std::string, 敌方生成函数, std::less<>>& 生成表() {
  static std::map<std::string, 敌方生成函数, std::less<>> 表;
  return 表;
}

std::vector<std::function<void()>>& 提交表() {
  static std::vector<std::function<void()>> 表;
  return 表;
}

}  // namespace

void 注册敌方生成(std::string_view 名字, 敌方生成函数 生成) {
  if (!生成) {
    if (const auto it = 生成表().find(名字); it != 生成表().end()) 生成表().erase(it);
    return;
  }
  生成表().insert_or_assign(std::string(名字), std::move(生成));
}

bool 有敌方生成(std::string_view 名字) { return 生成表().find(名字) != 生成表().end(); }

bool 生成敌方(const 敌方调用& 调用, 阵容列表& 敌方) {
  敌方.清空();
  const auto it = 生成表().find(调用.生成);
  if (it == 生成表().end()) return false;
  it->second(调用.实参, 敌方);
  return true;
}

void 登记开战提交(std::function<void()> 提交) {
  if (提交) 提交表().push_back(std::move(提交));
}

void 执行开战提交() {
  // Taken out first: a commit that starts another build must not see these again.
  std::vector<std::function<void()>> 待办 = std::move(提交表());
  提交表().clear();
  for (const std::function<void()>& 提交 : 待办) 提交();
}

void 丢弃开战提交() { 提交表().clear(); }
