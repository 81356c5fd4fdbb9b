// What one load run counts and measures, and the report printed at its end.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace loadbot {

// The request kinds whose latency is measured, from the send of the request to the
// first byte of its reply.
enum class Kind {
  login,              // 3002 -> F061
  create,             // 205C -> F061
  enter_first_byte,   // 1060 -> the first packet of the entry
  enter_complete,     // 1060 -> A031, the last packet the entry always sends
  heartbeat_entering, // 10B2 -> 10B3 while others are still entering
  heartbeat,          // 10B2 -> 10B3 with every player resting
  time,               // A030 -> A031
  // With --play:
  walk,               // F0C2 -> the 402F of the walker itself
  npc_click,          // 1036 -> 2037
  option,             // 3038 -> 103B (the dialog closes before the option's work)
  item_use,           // 202C, then A030 -> A031 (the use answers only when it does something)
  // With --fight (and in any battle a walk runs into):
  battle_start,       // 1012 -> 0DFF, the first packet of the battle screen
  round_result,       // the round's last 3202 of the side -> 4DF7, the round's first step
  next_round,         // 2204 -> B055, the next round's marker, while the battle goes on
  settlement,         // 2204 -> 0DFD, the end of the battle, with its settlement
  // With --team and --chat:
  team_follow,        // 40AE -> the 402F of the member the leader moves
  chat,               // 4062 -> the 3FFF that carries the sender's own line, or the refusal tip
};
inline constexpr std::size_t kind_count = 17;

const char* kind_name(Kind kind);

struct Traffic {
  std::uint64_t bytes_out = 0;
  std::uint64_t packets_out = 0;
  std::uint64_t bytes_in = 0;
  std::uint64_t packets_in = 0;
};

// A reading of the server process from /proc.
struct ServerSample {
  double cpu_seconds = 0;
  std::int64_t rss_kib = 0;
};

struct Stats {
  using clock = std::chrono::steady_clock;

  int players = 0;
  int connected = 0;
  int logged_in = 0;
  int created = 0;
  int entered = 0;

  std::array<std::vector<std::int64_t>, kind_count> latency_us;
  Traffic traffic;
  std::map<std::string, int> errors;        // by text
  std::map<std::string, int> disconnects;   // by the session's stage when it happened
  int closed_by_server_stop = 0;

  // Battles as the players saw them: starts (0DFF) and ends (0DFD) received; sparring
  // requests and chat lines the server refused with a tip, by kind and text; the members
  // that joined their leader's team.
  int battles_started = 0;
  int battles_ended = 0;
  int battles_met = 0;  // of the starts: the map's monsters met on a walk
  std::map<std::string, int> refusals;  // by the tip's text
  int team_joins = 0;
  // Players in a battle, sampled every second of the rest: the least, the mean, the most.
  int in_battle_min = 0;
  double in_battle_mean = 0;
  int in_battle_max = 0;

  std::optional<clock::time_point> first_connect;
  clock::time_point last_login{};
  clock::time_point last_enter{};
  clock::time_point rest_start{};
  clock::time_point rest_end{};
  Traffic traffic_at_rest_start;
  Traffic traffic_at_rest_end;
  bool rested = false;

  // The server process, when its pid was given.
  int server_pid = 0;
  std::optional<ServerSample> server_at_first_connect;
  std::optional<ServerSample> server_at_rest_start;
  std::optional<ServerSample> server_at_rest_end;
  std::optional<double> server_stop_seconds;  // SIGTERM to exit, when the tool stopped it

  // The slowest replies at rest with the moment they were asked, to line the stalls up
  // with the server's timers (the 60-second save, the per-client checks).
  struct Slow {
    Kind kind;
    double at_s;  // since the rest began
    std::int64_t us;
  };
  std::vector<Slow> at_rest;

  void record(Kind kind, clock::time_point sent, clock::time_point first_byte) {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(first_byte - sent).count();
    latency_us[static_cast<std::size_t>(kind)].push_back(us);
    if (rested && sent >= rest_start)
      at_rest.push_back({kind, std::chrono::duration<double>(sent - rest_start).count(), us});
  }
  void error(const std::string& text) { ++errors[text]; }

  int error_count() const;
  int disconnect_count() const;
};

std::optional<ServerSample> sample_process(int pid);
// This process's own CPU seconds, to tell the tool's cost from the server's.
double own_cpu_seconds();

void print_report(std::ostream& out, const Stats& stats);

}  // namespace loadbot
