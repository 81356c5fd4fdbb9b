#include "console/damage_settings.h"

#include <charconv>
#include <string>

#include "core/config.h"
#include "core/console_model.h"

namespace console {

float coefficient_from_text(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  float value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  return ec == std::errc() ? value : 0.0f;
}

void load_character_attack_coefficients() {
  const auto table = core::取数据表("全局伤害控制");
  auto& model = core::ConsoleModel::instance();
  for (const char* name : {"人物物攻系数", "人物法攻系数", "番天印连击次数", "混元金斗加成系数", "法术必杀伤害系数",
                           "物理必杀伤害系数", "金系拉刀加成系数", "木系拉心加成系数", "水系拉防加成基数",
                           "火系拉速加成基数"}) {
    model.set_setting(name, coefficient_from_text(table->text(std::string("//全局伤害控制.") + name)));
  }
}

void load_battle_poison_factor() {
  static constexpr std::string_view kPath = "//全局伤害控制.木系障碍减血系数";
  const auto table = core::取数据表("全局伤害控制");
  const std::string text = table->has(kPath) ? table->text(kPath) : "0.476075";
  core::ConsoleModel::instance().set_setting("木系障碍减血系数", coefficient_from_text(text));
}

}  // namespace console
