// One load run: N players connect over the ramp, log in, create a character when their
// account has none, enter the game, rest for the given time, and leave. The players are
// dealt to a few threads (lanes), each receiving for its own; the run ends by itself at
// the latest at ramp + entry limit + duration (+ the stop wait when it stops the server).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include <boost/asio/ip/address.hpp>

#include "stats.h"

namespace loadbot {

struct Options {
  boost::asio::ip::address host;  // loopback only, checked by the caller
  std::uint16_t port = 8101;
  std::uint16_t cache_port = 11311;
  int players = 100;
  std::chrono::seconds duration{60};
  std::chrono::seconds ramp{10};
  std::uint32_t sid_base = 910000;
  std::chrono::seconds heartbeat_period{10};
  std::chrono::seconds time_period{60};  // 0: no time requests
  std::chrono::seconds reply_timeout{15};
  std::chrono::seconds enter_limit{60};  // after the ramp, for the last entries
  int server_pid = 0;
  bool stop_server = false;
  std::chrono::seconds stop_limit{60};
  // At rest, play: walk every walk_period, now and then click an NPC of the map (its
  // file under run_dir) and pick one of its options, and use the first bag slot.
  bool play = false;
  std::string run_dir = "sample";
  std::chrono::seconds walk_period{5};
  std::chrono::seconds click_period{30};
  std::chrono::seconds item_period{30};
  // Battles (--fight): pairs of players spar, by hand or with auto battle, a new fight a
  // pause after the last; some players walk the map into its monsters and let auto battle
  // fight them. Any player a walk brings into a battle plays it to its end.
  bool fight = false;
  std::chrono::seconds fight_pause{3};
  // Who walks to meet the map's monsters (a team's leader, the lone walker) steps this
  // often, as a player looking for a fight does; with --play the others keep walk_period.
  std::chrono::seconds seek_period{2};
  // With battles > 0 (--battles N): the pairs fight at a client's quickest pace, no new
  // fight starts once N sparring battles have ended, and the rest ends when nobody is
  // left in a battle (at the latest after duration): the check of what N battles leave
  // behind in the server.
  int battles = 0;
  // Teams of five (--team): the leader invites four, walks, and moves them behind it.
  bool team = false;
  // A chat line (--chat) every chat_period, on the team channel in a team, else the map's.
  bool chat = false;
  std::chrono::seconds chat_period{30};
  // Threads receiving for the players: one alone falls behind the broadcasts of a full
  // map, and its own delay would show as the server's.
  int threads = 4;
};

// The account name of the tool's player with this sid.
std::string account_of(std::uint32_t sid);

Stats run(const Options& options);

}  // namespace loadbot
