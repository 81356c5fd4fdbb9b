// The requests a player's client sends on its way into the game and while it rests,
// and the readings of the replies the load tool waits for. Built and read with the
// server's own packet writer and reader, so the tool speaks exactly the server's frame.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

std::uint16_t command_of(std::span<const std::uint8_t> frame);
// The character names of a role list, in its order; nullopt when the packet is cut short.
std::optional<std::vector<std::string>> role_names(std::span<const std::uint8_t> frame);
// The server time behind the command of 10B3 and A031.
std::int32_t server_time_of(std::span<const std::uint8_t> frame);
// The texts of a login notice (B054) and of a text tip (1FE5).
std::string notice_text(std::span<const std::uint8_t> frame);
std::string tip_text(std::span<const std::uint8_t> frame);
// A big-endian number of the payload, counted from the first byte behind the command; 0
// past the end.
std::int32_t int32_at(std::span<const std::uint8_t> frame, std::size_t offset);
std::int32_t int16_at(std::span<const std::uint8_t> frame, std::size_t offset);

}  // namespace loadbot::packets
