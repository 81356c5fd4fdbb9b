// loadbot: a load generator for the game server, for measurements on this machine.
//
// It writes one login entry per player into the server's document cache, connects the
// players over the ramp, logs each in, creates a character for an account that has
// none, enters the game, lets everyone rest (heartbeats at the client's period and a
// time request now and then) for the given time, and prints what it measured. It talks
// only to loopback addresses, its player count and times are capped, and it stops by
// itself. The exit status is 0 only when every player entered and nothing failed.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "core/cache_client.h"
#include "life/login.h"
#include "measure.h"
#include "run.h"
#include "stats.h"

namespace {

// Everything is settled before any load starts: parse turns the command line into Parsed,
// issue_login_entries writes the cache entries those settings call for, and main then passes the
// same options to loadbot::run and prints the returned stats. The order matters, because a
// player's login finds its entry only if it was written first. Each stage returns false on failure
// and main stops there, so a rejected option or address touches neither cache nor server. The
// limits below feed the range checks of the numeric option table.
constexpr int max_players = 5000;
constexpr int max_duration_s = 3600;
constexpr int max_ramp_s = 600;
// With at most 5000 players the highest sid is 900,004,999, well inside 32 bits, so adding the
// player index to the base cannot wrap.
constexpr std::uint32_t max_sid_base = 900'000'000;

// The ranges and defaults here are typed by hand, not taken from number_options or
// loadbot::Options, so a changed limit or default has to be changed in this text too.
const char* usage =
    "usage: loadbot [options]\n"
    "  --host ADDRESS        server and cache address, loopback only (127.0.0.1)\n"
    "  --port N              game port (8101)\n"
    "  --cache-port N        document cache port (11311)\n"
    "  --players N           players, 1 to 5000 (100)\n"
    "  --duration S          seconds of rest once everyone is in the game, 1 to 3600 (60)\n"
    "  --ramp S              seconds over which the players connect, 0 to 600 (10)\n"
    "  --sid-base N          sid of the first player; player i has sid N + i (910000)\n"
    "  --heartbeat S         heartbeat period, 10 to 60 (10)\n"
    "  --time-request S      period of the time request A030, 0 (none) to 600 (60)\n"
    "  --timeout S           longest wait for a reply, 1 to 120 (15)\n"
    "  --enter-limit S       wait after the ramp for the last entries, 1 to 600 (60)\n"
    "  --server-pid PID      read the server's CPU time and memory from /proc\n"
    "  --stop-server         at the end, stop the server (SIGTERM) with everyone online\n"
    "                        and time its exit (needs --server-pid)\n"
    "  --play                at rest, play: walk, click NPCs of the map and pick their\n"
    "                        options, use the first bag slot\n"
    "  --run-dir PATH        the server's run directory, for the maps' NPCs (sample)\n"
    "  --walk S              with --play, seconds between a player's walks, 1 to 600 (5)\n"
    "  --click S             with --play, seconds between its NPC clicks, 1 to 3600 (30)\n"
    "  --item S              with --play, seconds between its item uses, 1 to 3600 (30)\n"
"  --fight               at rest, fight: pairs spar (1012, a 3202 every round, some\n"
    "                        pairs on auto battle), some players walk into the map's\n"
    "                        monsters on auto battle; battles end by their own rules\n"
    "  --fight-pause S       seconds between a pair's fights, 1 to 600 (3)\n"
    "  --seek S              seconds between the steps of a team's leader or a walker\n"
    "                        looking for monsters (--fight, --team), 1 to 600 (2)\n"
    "  --battles N           with --fight: the pairs fight quickly until N battles have\n"
    "                        ended, then the run ends once nobody fights, 1 to 1000000\n"
    "  --team                at rest, teams of five: the leader invites, walks, and\n"
    "                        moves its members behind it (40AE)\n"
    "  --chat                at rest, a chat line on the team's or the map's channel\n"
    "  --chat-period S       seconds between a player's chat lines, 1 to 3600 (30)\n"
    "  --threads N           threads receiving for the players, 1 to 32 (4)\n";

// Accepts decimal text only if all of it is one number within low..high, both ends included. On
// failure out keeps its old value.
bool parse_int(std::string_view text, long low, long high, long& out) {
  long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so comparing end with the end of the
  // text is what rejects "12x". Empty text, a leading blank or a leading '+' gives an error code,
  // and so does a number too large for long.
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

// The host stays text until all arguments are read; parse then checks it and stores the resulting
// address in options.host. The default takes the same path as a given host.
struct Parsed {
  loadbot::Options options;
  std::string host = "127.0.0.1";
};

// The numeric options: name, range, and where the value goes.
struct NumberOption {
  std::string_view name;
  long low, high;
  // A plain function pointer, so the table's lambdas cannot capture anything; they get the options
  // as an argument instead. They cast without checking, and rely on parse having tested low and
  // high first.
  void (*set)(loadbot::Options&, long);
};

using std::chrono::seconds;
// To add a numeric option, add a row: parse finds it by name and needs no other change. Each upper
// bound must fit the type its lambda casts to, as 65535 does for the 16-bit ports.
constexpr NumberOption number_options[] = {
    {"--port", 1, 65535, [](loadbot::Options& o, long n) { o.port = static_cast<std::uint16_t>(n); }},
    {"--cache-port", 1, 65535, [](loadbot::Options& o, long n) { o.cache_port = static_cast<std::uint16_t>(n); }},
    {"--players", 1, max_players, [](loadbot::Options& o, long n) { o.players = static_cast<int>(n); }},
    {"--duration", 1, max_duration_s, [](loadbot::Options& o, long n) { o.duration = seconds(n); }},
    {"--ramp", 0, max_ramp_s, [](loadbot::Options& o, long n) { o.ramp = seconds(n); }},
    {"--sid-base", 1, max_sid_base, [](loadbot::Options& o, long n) { o.sid_base = static_cast<std::uint32_t>(n); }},
    // Below 10 s a heartbeat can reach the server 8 s after the previous reply's time
    // and count as early: the server would take the tool for a speed-up cheat.
    {"--heartbeat", 10, 60, [](loadbot::Options& o, long n) { o.heartbeat_period = seconds(n); }},
    {"--time-request", 0, 600, [](loadbot::Options& o, long n) { o.time_period = seconds(n); }},
    {"--timeout", 1, 120, [](loadbot::Options& o, long n) { o.reply_timeout = seconds(n); }},
    {"--enter-limit", 1, 600, [](loadbot::Options& o, long n) { o.enter_limit = seconds(n); }},
    {"--walk", 1, 600, [](loadbot::Options& o, long n) { o.walk_period = seconds(n); }},
    {"--click", 1, 3600, [](loadbot::Options& o, long n) { o.click_period = seconds(n); }},
    {"--item", 1, 3600, [](loadbot::Options& o, long n) { o.item_period = seconds(n); }},
    {"--fight-pause", 1, 600, [](loadbot::Options& o, long n) { o.fight_pause = seconds(n); }},
    {"--seek", 1, 600, [](loadbot::Options& o, long n) { o.seek_period = seconds(n); }},
    {"--battles", 1, 1'000'000, [](loadbot::Options& o, long n) { o.battles = static_cast<int>(n); }},
    {"--chat-period", 1, 3600, [](loadbot::Options& o, long n) { o.chat_period = seconds(n); }},
    {"--threads", 1, 32, [](loadbot::Options& o, long n) { o.threads = static_cast<int>(n); }},
    {"--server-pid", 1, 1L << 22, [](loadbot::Options& o, long n) { o.server_pid = static_cast<int>(n); }},
};

// Reads the arguments from left to right and stops at the first bad one, leaving p partly filled,
// so the caller must not use p after false. An option given twice keeps its last value, and one
// not given keeps its default.
bool parse(int argc, char** argv, Parsed& p) {
  auto& o = p.options;
  for (int i = 1; i < argc; ++i) {
    std::string_view name = argv[i];
    if (name == "--help" || name == "-h") {
      std::cout << usage;
      std::exit(0);
    }
    if (name == "--stop-server") {
      o.stop_server = true;
      continue;
    }
    // The conditional chain yields the member itself, not a copy, so the assignment sets it. A new
    // switch must be added to both the test and the chain: added to the test alone, it would turn
    // on chat.
    if (name == "--play" || name == "--fight" || name == "--team" || name == "--chat") {
      (name == "--play" ? o.play : name == "--fight" ? o.fight : name == "--team" ? o.team : o.chat) = true;
      continue;
    }
    // Options without a value have been dealt with above, so whatever gets here needs one. The
    // test must come before the read: argv[argc] is a null pointer, from which no string_view may
    // be built.
    if (i + 1 >= argc) {
      std::cerr << "loadbot: " << name << " needs a value\n";
      return false;
    }
    // Advancing i here consumes the value, so the loop goes on with the next name. In "--port 8200
    // --chat" the name is argument 1, the value 2, and the next pass starts at 3.
    std::string_view value = argv[++i];
    if (name == "--host") {
      p.host = value;
      continue;
    }
    if (name == "--run-dir") {
      o.run_dir = value;
      continue;
    }
    auto option = std::find_if(std::begin(number_options), std::end(number_options),
                               [&](const NumberOption& n) { return n.name == name; });
    if (option == std::end(number_options)) {
      std::cerr << "loadbot: unknown option " << name << "\n";
      return false;
    }
    long n = 0;
    if (!parse_int(value, option->low, option->high, n)) {
      std::cerr << "loadbot: " << name << " takes a number from " << option->low << " to " << option->high
                << ", not " << value << "\n";
      return false;
    }
    option->set(o, n);
  }
  // Tested after the loop so that the two options may come in either order. A pid of 0 means none
  // was given, which is why the table's range for it starts at 1.
  if (o.stop_server && o.server_pid == 0) {
    std::cerr << "loadbot: --stop-server needs --server-pid\n";
    return false;
  }
  auto address = loadbot::loopback_address(p.host);
  if (!address) {
    std::cerr << "loadbot: " << p.host << " is not a loopback address; the tool sends only to this machine\n";
    return false;
  }
  // From here on the checked address is used, not the text: "localhost" has already become
  // 127.0.0.1.
  o.host = *address;
  return true;
}

// One login entry per player, as the login front end leaves them: the server takes it
// on the player's first login and deletes it.
bool issue_login_entries(const loadbot::Options& o) {
  // One cache connection serves all players; the entries are written one after another, and the
  // first failure ends the loop with the earlier entries left in the cache.
  core::CacheClient cache;
  if (!cache.open(o.host.to_string(), std::to_string(o.cache_port))) return false;
  for (int i = 0; i < o.players; ++i) {
    const std::uint32_t sid = o.sid_base + static_cast<std::uint32_t>(i);
    // Reads the token back with the server's own function before writing the entry. Sid 910000 is
    // DE2B0 in hexadecimal, so its token is 110001DE2B0 and must give 910000 again. Sid 1114113 is
    // 110001 in hexadecimal, the marker itself, and is refused.
    if (令牌取SID(loadbot::token_text(sid)) != std::to_string(sid)) {
      std::cerr << "loadbot: the sid " << sid << " cannot be written as a token; choose another --sid-base\n";
      return false;
    }
    // The account name is put between the quotes unescaped, so it must not contain a quote or a
    // backslash.
    const std::string entry =
        R"({"account":")" + loadbot::account_of(sid) + R"(","quanxian":0,"yaoqingma":""})";
    // The key starts with the decimal sid, not the token's hexadecimal text: for sid 910000 it is
    // "910000账号".
    if (!cache.set(std::to_string(sid) + "账号", entry)) {
      std::cerr << "loadbot: the cache on " << o.host.to_string() << ":" << o.cache_port << " did not take the login entries\n";
      return false;
    }
  }
  return true;
}

}  // namespace

// Exit status 2 means the arguments were refused; 1 means the login entries could not be written
// or the run was not clean. The messages written here go to stderr and the report to stdout, so
// the report can be redirected alone.
int main(int argc, char** argv) {
  Parsed parsed;
  if (!parse(argc, argv, parsed)) {
    std::cerr << usage;
    return 2;
  }
  const auto& o = parsed.options;
  std::cerr << "loadbot: " << o.players << " players on " << o.host.to_string() << ":" << o.port << ", ramp "
            << o.ramp.count() << " s, rest " << o.duration.count() << " s\n";
  const auto issuing = std::chrono::steady_clock::now();
  if (!issue_login_entries(o)) return 1;
  std::cerr << "loadbot: " << o.players << " login entries written in "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - issuing).count()
            << " ms\n";

  const loadbot::Stats stats = loadbot::run(o);
  loadbot::print_report(std::cout, stats);
  // The three conditions are separate: 100 players who all entered still give status 1 if a single
  // one was counted as disconnected later.
  const bool clean = stats.entered == o.players && stats.error_count() == 0 && stats.disconnect_count() == 0;
  return clean ? 0 : 1;
}
