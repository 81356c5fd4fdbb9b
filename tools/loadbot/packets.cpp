/*
 * Builds request frames for the bots and picks values out of the frames that come back. A builder
 * writes its command number first, then the fields in wire order, and takes the finished frame
 * from the writer, so moving a write changes the packet. The readings count from byte 12, just
 * behind the command in bytes 10 and 11. They keep no state between calls; the bot in run.cpp
 * matches replies to requests and passes in ids, places and the last server time.
 */
#include "packets.h"

#include "net/packet_reader.h"
#include "net/packet_writer.h"

namespace loadbot::packets {

namespace {

封包读取类 reader_behind_command(std::span<const std::uint8_t> frame) {
  封包读取类 reader(frame);
  reader.跳过(12);
  return reader;
}

}  // namespace

字节集 login(std::string_view token) {
  封包写入类 w;
  w.写短整数(login_request, true);
  w.写文本(token);
  return w.取封包();
}

字节集 create_role(std::string_view name, int sex, int school) {
  封包写入类 w;
  w.写短整数(create_request, true);
  w.写文本(name);
  w.写短整数(sex, true);
  w.写短整数(school, true);
  return w.取封包();
}

字节集 enter(std::string_view name) {
  封包写入类 w;
  w.写短整数(enter_request, true);
  w.写文本(name);
  return w.取封包();
}

字节集 heartbeat(std::int32_t last_server_time) {
  封包写入类 w;
  w.写短整数(heartbeat_request, true);
  w.写整数(0, true);
  w.写整数(last_server_time, true);
  return w.取封包();
}

字节集 time_request() {
  封包写入类 w;
  w.写短整数(time_request_command, true);
  return w.取封包();
}

// The 402F that answers a walk is matched in run.cpp by the mover's id, so this must be the id the
// bot also files as the request's subject.
字节集 walk(std::int32_t mover, std::int32_t map, std::int32_t x, std::int32_t y, std::int32_t z) {
  封包写入类 w;
  w.写短整数(walk_request, true);
  w.写整数(mover, true);
  w.写整数(map, true);
  w.写整数(0, true);
  w.写短整数(1, true);
  w.写短整数(x, true);
  w.写短整数(y, true);
  w.写短整数(z, true);
  return w.取封包();
}

字节集 npc_click(std::int32_t npc) {
  封包写入类 w;
  w.写短整数(npc_click_request, true);
  w.写整数(npc, true);
  w.写字节(0);
  return w.取封包();
}

字节集 pick_option(std::int32_t npc, std::string_view text) {
  封包写入类 w;
  w.写短整数(option_request, true);
  w.写整数(npc, true);
  w.写文本(text);
  return w.取封包();
}

字节集 use_item(std::int32_t slot, std::int32_t count) {
  封包写入类 w;
  w.写短整数(item_use_request, true);
  // The slot goes out as a single byte while the count takes a short; run.cpp uses slot 41 with
  // count 1.
  w.写字节(slot);
  w.写短整数(count, true);
  return w.取封包();
}

字节集 spar_request(std::int32_t target) {
  封包写入类 w;
  w.写短整数(spar_request_command, true);
  w.写整数(target, true);
  w.写短整数(0, true);
  w.写文本("");
  return w.取封包();
}

// What `skill` holds depends on `kind`: Bot::act sends 0 with an attack, 11 with a spell, and the
// bag slot 41 with an item.
字节集 battle_action(std::int32_t actor, std::int32_t target, std::int32_t kind, std::int32_t skill) {
  封包写入类 w;
  w.写短整数(action_command, true);
  w.写整数(actor, true);
  w.写整数(target, true);
  w.写整数(kind, true);
  w.写整数(skill, true);
  w.写文本("");
  w.写文本("");
  w.写短整数(0, true);
  return w.取封包();
}

字节集 return_after_playback() {
  封包写入类 w;
  w.写短整数(return_check, true);
  return w.取封包();
}

字节集 auto_switch(bool on) {
  封包写入类 w;
  w.写短整数(second_header, true);
  w.写短整数(37, true);
  // The switch state travels as the text "1" or "0", not as a number.
  w.写文本(on ? "1" : "0");
  return w.取封包();
}

字节集 incense_off() {
  封包写入类 w;
  w.写短整数(second_header, true);
  w.写短整数(20009, true);
  return w.取封包();
}

字节集 team_invite(std::string_view name, std::int32_t id) {
  封包写入类 w;
  w.写短整数(team_request, true);
  w.写文本_短长度(name, true, true);
  w.写整数(id, true);
  // Bot::on_card accepts a card only when its kind is this same word, and the acceptance sends it
  // back, so the three must stay equal.
  w.写文本_短长度("invite_join", true, true);
  return w.取封包();
}

字节集 team_accept_invitation(std::string_view inviter) {
  封包写入类 w;
  w.写短整数(team_accept, true);
  w.写文本_短长度(inviter, true, true);
  w.写文本_短长度("invite_join", true, true);
  return w.取封包();
}

字节集 team_move(std::int32_t member, std::int32_t map, std::int32_t x, std::int32_t y, std::int32_t z) {
  封包写入类 w;
  w.写短整数(team_move_command, true);
  w.写整数(member, true);
  w.写整数(map, true);
  w.写短整数(x, true);
  w.写短整数(y, true);
  w.写短整数(z, true);
  return w.取封包();
}

字节集 chat(std::int32_t channel, std::string_view text) {
  封包写入类 w;
  w.写短整数(chat_input, true);
  w.写短整数(channel, true);
  w.写整数(0, true);
  w.写文本_短长度(text, true, true);
  w.写短整数(0, true);
  w.写文本("");
  w.写字节(0);
  w.写短整数(0, true);
  w.写短整数(0, true);
  return w.取封包();
}

std::int32_t int32_at(std::span<const std::uint8_t> frame, std::size_t offset) {
  const std::size_t at = 12 + offset;
  if (frame.size() < at + 4) return 0;
  // The top byte is widened to unsigned before the shift, so a value of 0x80 or more does not
  // shift into the sign bit of an int.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(frame[at]) << 24 | frame[at + 1] << 16 |
                                   frame[at + 2] << 8 | frame[at + 3]);
}

std::int32_t int16_at(std::span<const std::uint8_t> frame, std::size_t offset) {
  const std::size_t at = 12 + offset;
  if (frame.size() < at + 2) return 0;
  // The cast to 16 bits restores the sign: FF FE reads as -2, not 65534.
  return static_cast<std::int16_t>(frame[at] << 8 | frame[at + 1]);
}

std::uint16_t command_of(std::span<const std::uint8_t> frame) {
  if (frame.size() < 12) return 0;
  return static_cast<std::uint16_t>(frame[10] << 8 | frame[11]);
}

std::optional<std::vector<std::string>> role_names(std::span<const std::uint8_t> frame) {
  auto r = reader_behind_command(frame);
  r.读短整数();  // 00 01
  const std::int32_t count = r.读短整数();
  std::vector<std::string> names;
  // The count comes from the packet, so the remaining length also bounds the loop and a cut list
  // ends early instead of running on.
  for (std::int32_t i = 0; i < count && r.取剩余长度() > 0; ++i) {
    const std::int32_t fields = r.读短整数();
    std::string name;
    for (std::int32_t f = 0; f < fields && r.取剩余长度() > 0; ++f) {
      const std::int32_t id = r.读短整数();
      // The byte behind the field id tells the value's type. Unwanted values are still read at
      // their full width, or the next id would be taken from the middle of one.
      switch (r.读字节()) {
        case 0x01:
        case 0x06: r.读字节(); break;
        case 0x02:
        case 0x07: r.读短整数(); break;
        case 0x03: r.读整数(); break;
        case 0x04: {
          auto text = r.读文本();
          if (id == 0x0001) name = std::move(text);
          break;
        }
        default: return std::nullopt;  // a value whose width is unknown ends the reading
      }
    }
    r.读整数();
    r.读字节();
    // A role without a text field of id 1 is kept with an empty name, so that the size can still
    // match the count.
    names.push_back(std::move(name));
  }
  // The list ends with the time and one byte.
  r.读整数();
  r.读字节();
  // An empty list passes as an empty vector, which makes the bot create a role, while nullopt
  // makes it fail.
  if (r.取剩余长度() < 0 || static_cast<std::int32_t>(names.size()) != count) return std::nullopt;
  return names;
}

std::int32_t server_time_of(std::span<const std::uint8_t> frame) { return reader_behind_command(frame).读整数(); }

std::string notice_text(std::span<const std::uint8_t> frame) {
  auto r = reader_behind_command(frame);
  r.读整数();
  return r.读文本();
}

std::string tip_text(std::span<const std::uint8_t> frame) { return reader_behind_command(frame).读文本_短长度(); }

std::pair<std::string, std::string> card_of(std::span<const std::uint8_t> frame) {
  auto r = reader_behind_command(frame);
  r.跳过(2);
  std::string name = r.读文本();
  std::string kind = r.读文本();
  return {std::move(name), std::move(kind)};
}

}  // namespace loadbot::packets
