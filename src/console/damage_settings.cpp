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
  for (const char* name : {"人物物攻系数", "人物法攻系数"}) {
    model.set_setting(name, coefficient_from_text(table->text(std::string("//全局伤害控制.") + name)));
  }
}

}  // namespace console
