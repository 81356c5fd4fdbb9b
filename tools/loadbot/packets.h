// The requests a player's client sends on its way into the game and while it rests,
// and the readings of the replies the load tool waits for. Built and read with the
// server's own packet writer and reader, so the tool speaks exactly the server's frame.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/hex_bytes.h"

namespace loadbot::packets {

// Commands as the frame carries them (bytes 10-11).
inline constexpr std::uint16_t login_request = 0x3002;
inline constexpr std::uint16_t role_list = 0xF061;
inline constexpr std::uint16_t create_request = 0x205C;
inline constexpr std::uint16_t enter_request = 0x1060;
inline constexpr std::uint16_t heartbeat_request = 0x10B2;
inline constexpr std::uint16_t heartbeat_reply = 0x10B3;
inline constexpr std::uint16_t time_request_command = 0xA030;
inline constexpr std::uint16_t time_reply = 0xA031;
inline constexpr std::uint16_t notice = 0xB054;
inline constexpr std::uint16_t text_tip = 0x1FE5;
inline constexpr std::uint16_t walk_request = 0xF0C2;
inline constexpr std::uint16_t walk_broadcast = 0x402F;
inline constexpr std::uint16_t npc_click_request = 0x1036;
inline constexpr std::uint16_t npc_dialog = 0x2037;
inline constexpr std::uint16_t option_request = 0x3038;
inline constexpr std::uint16_t dialog_closed = 0x103B;
inline constexpr std::uint16_t item_use_request = 0x202C;
inline constexpr std::uint16_t map_clear = 0xB065;
inline constexpr std::uint16_t appearance = 0xFFF9;
// Battles.
inline constexpr std::uint16_t spar_request_command = 0x1012;
inline constexpr std::uint16_t battle_screen = 0x0DFF;     // the first packet of a battle start
inline constexpr std::uint16_t battle_end = 0x0DFD;        // closes the battle view
inline constexpr std::uint16_t round_marker = 0xB055;
inline constexpr std::uint16_t battle_control = 0x1DEB;    // a round opens for the client's actions
inline constexpr std::uint16_t round_step = 0x4DF7;        // a step of a round's script
inline constexpr std::uint16_t action_command = 0x3202;
inline constexpr std::uint16_t return_check = 0x2204;      // the client has played the round back
inline constexpr std::uint16_t second_header = 0xF908;
// Teams and chat.
inline constexpr std::uint16_t team_request = 0x103C;
inline constexpr std::uint16_t team_accept = 0x1024;
inline constexpr std::uint16_t team_card = 0x4FF3;
inline constexpr std::uint16_t team_move_command = 0x40AE;
inline constexpr std::uint16_t chat_input = 0x4062;
inline constexpr std::uint16_t chat_line = 0x3FFF;

// The action kinds of 3202.
inline constexpr std::int32_t action_attack = 2;
inline constexpr std::int32_t action_spell = 3;
inline constexpr std::int32_t action_item = 4;
// The chat channels: the current map and the team.
inline constexpr std::int32_t channel_map = 1;
inline constexpr std::int32_t channel_team = 4;

字节集 login(std::string_view token);
字节集 create_role(std::string_view name, int sex, int school);
字节集 enter(std::string_view name);
// The previous reply's server time: a heartbeat a full period after it is on pace.
字节集 heartbeat(std::int32_t last_server_time);
字节集 time_request();
// A walk of one step to (x, y) on the map, facing z.
字节集 walk(std::int32_t mover, std::int32_t map, std::int32_t x, std::int32_t y, std::int32_t z);
字节集 npc_click(std::int32_t npc);
字节集 pick_option(std::int32_t npc, std::string_view text);
字节集 use_item(std::int32_t slot, std::int32_t count);
// A practice fight with the character of that id.
字节集 spar_request(std::int32_t target);
// A fighter's action of the round; target 0 lets the server draw one.
字节集 battle_action(std::int32_t actor, std::int32_t target, std::int32_t kind, std::int32_t skill);
字节集 return_after_playback();
// F908 37: the auto-battle switch.
字节集 auto_switch(bool on);
// F908 20009: the incense off, so that walks meet the map's monsters.
字节集 incense_off();
字节集 team_invite(std::string_view name, std::int32_t id);
字节集 team_accept_invitation(std::string_view inviter);
// The leader moves a following member to (x, y) of its map.
字节集 team_move(std::int32_t member, std::int32_t map, std::int32_t x, std::int32_t y, std::int32_t z);
字节集 chat(std::int32_t channel, std::string_view text);

std::uint16_t command_of(std::span<const std::uint8_t> frame);
// The character names of a role list, in its order; nullopt when the packet is cut short.
std::optional<std::vector<std::string>> role_names(std::span<const std::uint8_t> frame);
// The server time behind the command of 10B3 and A031.
std::int32_t server_time_of(std::span<const std::uint8_t> frame);
// The texts of a login notice (B054) and of a text tip (1FE5).
std::string notice_text(std::span<const std::uint8_t> frame);
std::string tip_text(std::span<const std::uint8_t> frame);
// The sender's name and the request's kind of a team request card (4FF3).
std::pair<std::string, std::string> card_of(std::span<const std::uint8_t> frame);
// A big-endian number of the payload, counted from the first byte behind the command; 0
// past the end.
std::int32_t int32_at(std::span<const std::uint8_t> frame, std::size_t offset);
std::int32_t int16_at(std::span<const std::uint8_t> frame, std::size_t offset);

}  // namespace loadbot::packets
