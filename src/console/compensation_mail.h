// 邮件系统, the compensation mail window: the operator composes a list of rewards in the
// reward-text form the mail claim reads, and sends it as one mail to one character in the
// game or to every character of table 数据; a further button gives one character in the
// game the level-130 jewellery set. Every handler runs on the logic executor; names are
// looked up and offline mailboxes written on the worker pool.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

inline constexpr std::string_view k邮件系统窗口 = "邮件系统";

// Lays out the window (closed) and binds its handlers. Start-up.
void 创建邮件系统窗口();

// One reward entry: "#I<kind>|<name><suffix>#r<count>#I"; an empty name gives the kind.
std::string 生成奖励文本_Vey(std::string_view 种类, std::string_view 名字, std::int32_t 数量, std::string_view 后缀);
// The type tag of a pet by the pet-type table: "(野生)", "(精怪)", "(变异)" or "(神兽)".
std::string 取宠物类型_Vey(std::string_view 名字);

}  // namespace console
