#include "run.h"

#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/json.hpp>

#include "measure.h"
#include "packets.h"

namespace loadbot {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::string account_of(std::uint32_t sid) { return "loadbot" + std::to_string(sid); }

namespace {

enum class Stage { connecting, logging_in, creating, entering, in_game, closed };

const char* stage_name(Stage stage) {
  switch (stage) {
    case Stage::connecting: return "connecting";
    case Stage::logging_in: return "logging in";
    case Stage::creating: return "creating a role";
    case Stage::entering: return "entering the game";
    case Stage::in_game: return "in the game";
    case Stage::closed: return "closed";
  }
  return "?";
}

enum class Phase { entering, resting, stopping, done };

// An NPC of a map as the run directory's map files list it, with the options of its
// dialog that a player may pick without leaving the map or starting a fight.
struct MapNpc {
  std::int32_t id = 0;
  std::vector<std::string> options;
};

// The tips with which the server refuses a chat line.
bool is_chat_refusal(std::string_view tip) {
  for (std::string_view word : {"禁止喊话", "非法字符", "聊天功能", "禁言"}) {
    if (tip.find(word) != std::string_view::npos) return true;
  }
  return false;
}

// The options in the square brackets of a dialog text ("…[买卖][离开]"); an option of the
// form "shown/sent" is sent as its second half.
std::vector<std::string> dialog_options(const std::string& text) {
  std::vector<std::string> options;
  std::size_t at = 0;
  while ((at = text.find('[', at)) != std::string::npos) {
    const std::size_t end = text.find(']', at);
    if (end == std::string::npos) break;
    std::string option = text.substr(at + 1, end - at - 1);
    if (const std::size_t slash = option.find('/'); slash != std::string::npos) option = option.substr(slash + 1);
    at = end + 1;
    if (option.find("传送") != std::string::npos || option.find("挑战") != std::string::npos) continue;
    options.push_back(std::move(option));
  }
  return options;
}

// "/data/地图/NPC/<map>.json" of the run directory; empty when it does not read.
std::vector<MapNpc> read_map_npcs(const std::string& run_dir, std::int32_t map) {
  std::ifstream file(run_dir + "/data/地图/NPC/" + std::to_string(map) + ".json", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  boost::system::error_code ec;
  const boost::json::value root = boost::json::parse(text.str(), ec);
  std::vector<MapNpc> npcs;
  if (ec || !root.is_object()) return npcs;
  for (const auto& [key, value] : root.as_object()) {
    const boost::json::object* fields = value.if_object();
    if (fields == nullptr) continue;
    MapNpc npc;
    npc.id = std::atoi(std::string(key).c_str());
    if (const boost::json::value* dialog = fields->if_contains("对话"); dialog != nullptr && dialog->is_string()) {
      npc.options = dialog_options(std::string(dialog->as_string()));
    }
    if (npc.id > 0) npcs.push_back(std::move(npc));
  }
  return npcs;
}

class Runner;
class Bot;

// The traffic counters of a lane, read by the main thread while the lane runs.
struct LaneTraffic {
  std::atomic<std::uint64_t> bytes_out{0};
  std::atomic<std::uint64_t> packets_out{0};
  std::atomic<std::uint64_t> bytes_in{0};
  std::atomic<std::uint64_t> packets_in{0};

  void add_to(Traffic& t) const {
    t.bytes_out += bytes_out.load(std::memory_order_relaxed);
    t.packets_out += packets_out.load(std::memory_order_relaxed);
    t.bytes_in += bytes_in.load(std::memory_order_relaxed);
    t.packets_in += packets_in.load(std::memory_order_relaxed);
  }
};

// A thread of the tool and the players it runs: their sockets, timers and counts are its
// own, so the lanes receive side by side and a burst of broadcasts on one lane does not
// delay the replies another lane reads. Everything here is touched by the lane's thread
// alone, except what the main thread posts to it and `traffic`.
struct Lane {
  asio::io_context io{1};
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work{io.get_executor()};
  std::thread thread;
  asio::steady_timer tick{io};
  Stats stats;
  LaneTraffic traffic;
  std::mt19937 random{std::random_device{}()};
  std::vector<std::shared_ptr<Bot>> bots;
  std::map<std::int32_t, std::vector<MapNpc>> npcs;
  std::string run_dir;
  // The lane's players in a battle now, read by the main thread each second of the rest.
  std::atomic<int> in_battle{0};
  // Sparring battles ended, counted by their requesters.
  std::atomic<int> spars_ended{0};

  const std::vector<MapNpc>& npcs_of(std::int32_t map) {
    auto found = npcs.find(map);
    if (found == npcs.end()) found = npcs.emplace(map, read_map_npcs(run_dir, map)).first;
    return found->second;
  }
};

// One player's connection. Its requests wait for their replies in order of sending;
// a reply is matched to the oldest request of the kind it answers.
class Bot : public std::enable_shared_from_this<Bot> {
 public:
  Bot(Runner& runner, Lane& lane, std::uint32_t sid);
  void start();
  void close();
  Stage stage() const { return stage_; }
  // The oldest request still without its reply, when it is older than the limit.
  std::optional<Kind> overdue(clock::time_point now, clock::duration limit) const;
  void fail(const std::string& text);
  // Once everyone rests: the walks, clicks and item uses of --play, the fights, the
  // teams and the chat begin.
  void begin_play();

  // What the player does with --fight and --team. Its mates are its sparring partner, or
  // the other four of its team, all on its lane.
  enum class Role { player, spar_requester, spar_target, monster_walker, team_leader, team_member };
  void assign(Role role, bool by_hand, std::vector<Bot*> mates) {
    part_ = role;
    by_hand_ = by_hand;
    mates_ = std::move(mates);
  }

 private:
  struct Waiting {
    Kind kind;
    std::uint16_t reply;
    clock::time_point sent;
    std::int32_t subject = 0;  // for a 402F, the id of the one whose step answers it
  };

  void read();
  void on_packet(std::span<const std::uint8_t> frame, clock::time_point first_byte);
  void send(Kind kind, std::uint16_t reply, 字节集 bytes, std::int32_t subject = 0);
  // A request that waits for no reply of its own.
  void send_only(字节集 bytes);
  void write_next();
  bool answered(std::uint16_t reply, clock::time_point first_byte, std::int32_t subject = 0);
  std::vector<Waiting>::iterator waiting_for(Kind kind) {
    return std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.kind == kind; });
  }
  void on_role_list(std::span<const std::uint8_t> frame);
  void begin_rest(std::span<const std::uint8_t> a031);
  void repeat(asio::steady_timer& timer, clock::time_point at, std::chrono::seconds period, Kind kind,
              std::uint16_t reply, 字节集 (*build)(const Bot&));
  // Runs the step at `at` and then every period with a random spread of a fifth, while the
  // player is in the game and the server is not being stopped.
  void every(asio::steady_timer& timer, clock::time_point at, std::chrono::seconds period, void (*step)(Bot&));
  void walk();
  void click();
  void pick_option();
  void use_item();
  // After a pause of low to high milliseconds, the step, while the player is in the game.
  void after(asio::steady_timer& timer, int low_ms, int high_ms, void (*step)(Bot&));
  void spar();
  void invite();
  void say();
  void on_battle_start(clock::time_point first_byte);
  void on_round_open();
  void act();
  void on_round_result(clock::time_point first_byte);
  void on_battle_end(clock::time_point first_byte);
  void on_tip(std::span<const std::uint8_t> frame);
  void on_card(std::span<const std::uint8_t> frame);
  void on_chat(std::span<const std::uint8_t> frame, clock::time_point first_byte);
  bool fights_by_role() const { return part_ == Role::spar_requester || part_ == Role::spar_target; }
  void seen(std::uint16_t command, std::span<const std::uint8_t> frame);

  // The players that reached the game or closed: counted once each.
  void settle();

  Runner& runner_;
  Lane& lane_;
  std::uint32_t sid_;
  bool settled_ = false;
  tcp::socket socket_;
  asio::steady_timer heartbeat_timer_;
  asio::steady_timer time_timer_;
  asio::steady_timer walk_timer_;
  asio::steady_timer click_timer_;
  asio::steady_timer option_timer_;
  asio::steady_timer item_timer_;
  asio::steady_timer fight_timer_;
  asio::steady_timer chat_timer_;
  Stage stage_ = Stage::connecting;
  std::array<std::uint8_t, 16384> chunk_{};
  FrameCutter cutter_;
  std::deque<字节集> outgoing_;
  std::vector<Waiting> waiting_;
  std::string role_;
  bool enter_answered_ = false;
  std::int32_t last_server_time_ = 0;
  // Where the character stands, as the entry and the map changes told it.
  std::int32_t character_id_ = 0;
  std::int32_t map_ = 0;
  std::int32_t x_ = 0;
  std::int32_t y_ = 0;
  std::int32_t dialog_npc_ = 0;

  Role part_ = Role::player;
  bool by_hand_ = false;  // sends its own actions; else its auto battle is switched on
  std::vector<Bot*> mates_;
  bool switch_sent_ = false;
  bool in_battle_ = false;
  bool round_open_ = false;  // the round's control packet came; its result has not
  int round_ = 0;            // rounds opened in this battle
  int acted_round_ = 0;
  clock::time_point acted_at_{};
  bool joined_ = false;  // a team member in its leader's team
  std::int32_t last_x_ = 0;
  std::int32_t last_y_ = 0;
  int lines_ = 0;
};

class Runner {
 public:
  explicit Runner(const Options& options) : options_(options), signals_(io_, SIGINT, SIGTERM), tick_(io_), rest_timer_(io_), hard_stop_(io_) {
    stats_.players = options.players;
    stats_.server_pid = options.server_pid;
  }

  Stats run() {
    signals_.async_wait([this](const boost::system::error_code& ec, int) {
      if (!ec) {
        std::cerr << "loadbot: interrupted, finishing\n";
        finish();
      }
    });
    // Whatever happens, the run ends by itself.
    auto limit = options_.ramp + options_.enter_limit + options_.duration + std::chrono::seconds(10);
    if (options_.stop_server) limit += options_.stop_limit;
    hard_stop_.expires_after(limit);
    hard_stop_.async_wait([this](const boost::system::error_code& ec) {
      if (!ec) {
        stats_.error("the run passed its time limit");
        end();
      }
    });
    for (int i = 0; i < std::max(1, options_.threads); ++i) {
      lanes_.push_back(std::make_unique<Lane>());
      lanes_.back()->run_dir = options_.run_dir;
    }
    for (int i = 0; i < options_.players; ++i) {
      Lane& lane = *lanes_[static_cast<std::size_t>(i) % lanes_.size()];
      bots_.push_back(std::make_shared<Bot>(*this, lane, options_.sid_base + static_cast<std::uint32_t>(i)));
      lane.bots.push_back(bots_.back());
    }
    for (auto& lane : lanes_) assign_roles(*lane);
    started_ = clock::now();
    stats_.first_connect = started_;
    if (options_.server_pid > 0) stats_.server_at_first_connect = sample_process(options_.server_pid);
    for (auto& lane : lanes_) {
      Lane* l = lane.get();
      lane_tick(*l);
      l->thread = std::thread([l] { l->io.run(); });
    }
    on_tick();
    io_.run();
    for (auto& lane : lanes_) lane->thread.join();
    for (auto& lane : lanes_) merge(*lane);
    return std::move(stats_);
  }

  const Options& options() const { return options_; }
  Phase phase() const { return phase_.load(std::memory_order_relaxed); }
  tcp::endpoint endpoint() const { return {options_.host, options_.port}; }
  void settled(bool entered) {
    if (entered) entered_.fetch_add(1, std::memory_order_relaxed);
    settled_.fetch_add(1, std::memory_order_relaxed);
  }

 private:
  // Every 10 ms on a lane: give up on its requests without a reply for longer than the
  // limit.
  void lane_tick(Lane& lane) {
    if (phase() == Phase::done) return;
    const auto now = clock::now();
    for (auto& bot : lane.bots) {
      if (auto kind = bot->overdue(now, options_.reply_timeout)) {
        bot->fail("no reply within " + std::to_string(options_.reply_timeout.count()) + " s: " + kind_name(*kind));
      }
    }
    lane.tick.expires_after(milliseconds(10));
    lane.tick.async_wait([this, &lane](const boost::system::error_code& ec) {
      if (!ec) lane_tick(lane);
    });
  }

  // Every 10 ms: start the players due by the ramp, and end the entry once everyone is
  // in the game or gone.
  void on_tick() {
    if (phase() == Phase::done) return;
    const auto now = clock::now();
    const auto n = static_cast<std::size_t>(options_.players);
    std::size_t due = n;
    if (options_.ramp.count() > 0) {
      const double share = std::chrono::duration<double>(now - started_) / options_.ramp;
      due = std::min(n, static_cast<std::size_t>(share * static_cast<double>(n)) + 1);
    }
    while (launched_ < due) {
      std::shared_ptr<Bot> bot = bots_[launched_++];
      asio::post(lane_of(launched_ - 1).io, [bot] { bot->start(); });
    }
    if (phase() == Phase::entering && launched_ == n && settled_.load(std::memory_order_relaxed) == static_cast<int>(n))
      begin_rest();
    if (phase() == Phase::entering && now - started_ > options_.ramp + options_.enter_limit) {
      stats_.error("entry limit passed before every player was in the game");
      begin_rest();
    }
    if (phase() == Phase::stopping) check_server_gone();
    if (phase() == Phase::resting && now - last_battle_sample_ >= std::chrono::seconds(1)) {
      last_battle_sample_ = now;
      int n = 0;
      for (const auto& lane : lanes_) n += lane->in_battle.load(std::memory_order_relaxed);
      battle_samples_.push_back(n);
      if (options_.battles > 0 && spars_ended() >= options_.battles && n == 0) {
        std::cerr << "loadbot: " << spars_ended() << " battles ended, nobody fights\n";
        finish();
      }
    }
    tick_.expires_after(milliseconds(10));
    tick_.async_wait([this](const boost::system::error_code& ec) {
      if (!ec) on_tick();
    });
  }

  // Each lane's players in blocks of ten: with --team the first five a team (the first its
  // leader); with --fight two sparring pairs (the first by hand, the second on auto
  // battle) and one walker who meets the map's monsters on auto battle.
  void assign_roles(Lane& lane) {
    using Role = Bot::Role;
    auto& bots = lane.bots;
    for (std::size_t block = 0; block + 10 <= bots.size(); block += 10) {
      auto at = [&](std::size_t i) { return bots[block + i].get(); };
      if (options_.team) {
        for (std::size_t i = 0; i < 5; ++i) {
          std::vector<Bot*> mates;
          for (std::size_t j = 0; j < 5; ++j)
            if (j != i) mates.push_back(at(j));
          at(i)->assign(i == 0 ? Role::team_leader : Role::team_member, true, std::move(mates));
        }
      }
      if (options_.fight) {
        for (std::size_t first : {5, 7}) {
          const bool by_hand = first == 5;
          at(first)->assign(Role::spar_requester, by_hand, {at(first + 1)});
          at(first + 1)->assign(Role::spar_target, by_hand, {at(first)});
        }
        at(9)->assign(Role::monster_walker, false, {});
      }
    }
  }

  int spars_ended() const {
    int n = 0;
    for (const auto& lane : lanes_) n += lane->spars_ended.load(std::memory_order_relaxed);
    return n;
  }

 public:
  // With --battles: whether the next sparring battle may start.
  bool more_battles() const { return options_.battles == 0 || spars_ended() < options_.battles; }

 private:
  Lane& lane_of(std::size_t player) { return *lanes_[player % lanes_.size()]; }

  Traffic traffic_now() const {
    Traffic t;
    for (const auto& lane : lanes_) lane->traffic.add_to(t);
    return t;
  }

  void begin_rest() {
    phase_ = Phase::resting;
    stats_.rested = true;
    stats_.rest_start = clock::now();
    stats_.traffic_at_rest_start = traffic_now();
    if (options_.server_pid > 0) stats_.server_at_rest_start = sample_process(options_.server_pid);
    std::cerr << "loadbot: " << entered_.load() << " in the game; "
              << (options_.play || options_.fight || options_.team || options_.chat ? "playing" : "resting")
              << " for " << options_.duration.count() << " s\n";
    for (auto& lane : lanes_) {
      const bool play = options_.play || options_.fight || options_.team || options_.chat;
      asio::post(lane->io, [l = lane.get(), start = stats_.rest_start, play] {
        l->stats.rested = true;
        l->stats.rest_start = start;
        if (play) {
          for (auto& bot : l->bots) bot->begin_play();
        }
      });
    }
    rest_timer_.expires_after(options_.duration);
    rest_timer_.async_wait([this](const boost::system::error_code& ec) {
      if (!ec) finish();
    });
  }

  // The end of the rest: figures are taken, then either the server is stopped under
  // load (its stop must save everyone) or the players leave.
  void finish() {
    if (phase() == Phase::stopping || phase() == Phase::done) return;
    if (phase() == Phase::entering) begin_rest();
    rest_timer_.cancel();
    stats_.rest_end = clock::now();
    stats_.traffic_at_rest_end = traffic_now();
    if (!battle_samples_.empty()) {
      stats_.in_battle_min = *std::min_element(battle_samples_.begin(), battle_samples_.end());
      stats_.in_battle_max = *std::max_element(battle_samples_.begin(), battle_samples_.end());
      double sum = 0;
      for (int n : battle_samples_) sum += n;
      stats_.in_battle_mean = sum / static_cast<double>(battle_samples_.size());
    }
    if (options_.server_pid > 0) stats_.server_at_rest_end = sample_process(options_.server_pid);
    if (options_.stop_server && options_.server_pid > 0) {
      phase_ = Phase::stopping;
      stop_sent_ = clock::now();
      std::cerr << "loadbot: stopping the server (pid " << options_.server_pid << ")\n";
      if (::kill(options_.server_pid, SIGTERM) != 0) {
        stats_.error("the server could not be signalled");
        end();
      }
      return;
    }
    end();
  }

  void check_server_gone() {
    const bool gone = ::kill(options_.server_pid, 0) != 0 && errno == ESRCH;
    if (gone) {
      stats_.server_stop_seconds = std::chrono::duration<double>(clock::now() - stop_sent_).count();
      end();
    } else if (clock::now() - stop_sent_ > options_.stop_limit) {
      stats_.error("the server did not exit within the stop limit");
      end();
    }
  }

  // Each lane closes its players and runs out of work; run() then joins the lanes.
  void end() {
    if (phase() == Phase::done) return;
    phase_ = Phase::done;
    for (auto& lane : lanes_) {
      asio::post(lane->io, [l = lane.get()] {
        for (auto& bot : l->bots) bot->close();
        l->tick.cancel();
        l->work.reset();
      });
    }
    signals_.cancel();
    tick_.cancel();
    rest_timer_.cancel();
    hard_stop_.cancel();
    io_.stop();
  }

  // A lane's counts into the run's, once its thread has ended.
  void merge(const Lane& lane) {
    const Stats& l = lane.stats;
    stats_.connected += l.connected;
    stats_.logged_in += l.logged_in;
    stats_.created += l.created;
    stats_.entered += l.entered;
    for (std::size_t k = 0; k < kind_count; ++k)
      stats_.latency_us[k].insert(stats_.latency_us[k].end(), l.latency_us[k].begin(), l.latency_us[k].end());
    lane.traffic.add_to(stats_.traffic);
    for (const auto& [text, n] : l.errors) stats_.errors[text] += n;
    for (const auto& [stage, n] : l.disconnects) stats_.disconnects[stage] += n;
    stats_.closed_by_server_stop += l.closed_by_server_stop;
    stats_.battles_started += l.battles_started;
    stats_.battles_ended += l.battles_ended;
    stats_.battles_met += l.battles_met;
    for (const auto& [text, n] : l.refusals) stats_.refusals[text] += n;
    stats_.team_joins += l.team_joins;
    stats_.last_login = std::max(stats_.last_login, l.last_login);
    stats_.last_enter = std::max(stats_.last_enter, l.last_enter);
    stats_.at_rest.insert(stats_.at_rest.end(), l.at_rest.begin(), l.at_rest.end());
  }

  Options options_;
  asio::io_context io_;
  asio::signal_set signals_;
  asio::steady_timer tick_;
  asio::steady_timer rest_timer_;
  asio::steady_timer hard_stop_;
  Stats stats_;
  // Each lane lets go of its players before its io_context, whose sockets they hold.
  std::vector<std::unique_ptr<Lane>> lanes_;
  std::vector<std::shared_ptr<Bot>> bots_;
  std::size_t launched_ = 0;
  std::atomic<Phase> phase_{Phase::entering};
  std::atomic<int> entered_{0};
  std::atomic<int> settled_{0};
  clock::time_point started_{};
  clock::time_point stop_sent_{};
  clock::time_point last_battle_sample_{};
  std::vector<int> battle_samples_;
};

Bot::Bot(Runner& runner, Lane& lane, std::uint32_t sid)
    : runner_(runner),
      lane_(lane),
      sid_(sid),
      socket_(lane.io),
      heartbeat_timer_(lane.io),
      time_timer_(lane.io),
      walk_timer_(lane.io),
      click_timer_(lane.io),
      option_timer_(lane.io),
      item_timer_(lane.io),
      fight_timer_(lane.io),
      chat_timer_(lane.io) {}

void Bot::settle() {
  if (settled_) return;
  settled_ = true;
  runner_.settled(stage_ == Stage::in_game);
}

void Bot::start() {
  socket_.async_connect(runner_.endpoint(), [self = shared_from_this()](const boost::system::error_code& ec) {
    if (self->stage_ == Stage::closed) return;
    if (ec) {
      self->fail("connect: " + ec.message());
      return;
    }
    ++self->lane_.stats.connected;
    self->socket_.set_option(tcp::no_delay(true));
    self->stage_ = Stage::logging_in;
    self->read();
    self->send(Kind::login, packets::role_list, packets::login(token_text(self->sid_)));
  });
}

void Bot::close() {
  if (stage_ == Stage::closed) return;
  stage_ = Stage::closed;
  heartbeat_timer_.cancel();
  time_timer_.cancel();
  walk_timer_.cancel();
  click_timer_.cancel();
  option_timer_.cancel();
  item_timer_.cancel();
  fight_timer_.cancel();
  chat_timer_.cancel();
  if (in_battle_) {
    in_battle_ = false;
    --lane_.in_battle;
  }
  boost::system::error_code ignored;
  socket_.shutdown(tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
  waiting_.clear();
  settle();
}

void Bot::fail(const std::string& text) {
  lane_.stats.error(text);
  close();
}

std::optional<Kind> Bot::overdue(clock::time_point now, clock::duration limit) const {
  if (stage_ == Stage::closed || waiting_.empty()) return std::nullopt;
  if (now - waiting_.front().sent > limit) return waiting_.front().kind;
  return std::nullopt;
}

void Bot::read() {
  socket_.async_read_some(asio::buffer(chunk_), [self = shared_from_this()](const boost::system::error_code& ec, std::size_t n) {
    if (self->stage_ == Stage::closed) return;
    auto& stats = self->lane_.stats;
    if (ec) {
      if (self->runner_.phase() == Phase::stopping) {
        ++stats.closed_by_server_stop;
      } else {
        ++stats.disconnects[stage_name(self->stage_)];
      }
      self->close();
      return;
    }
    const auto at = clock::now();
    self->lane_.traffic.bytes_in += n;
    const bool good = self->cutter_.feed(std::span<const std::uint8_t>(self->chunk_.data(), n), at,
                                         [&](std::span<const std::uint8_t> frame, clock::time_point first_byte) {
                                           ++self->lane_.traffic.packets_in;
                                           if (self->stage_ != Stage::closed) self->on_packet(frame, first_byte);
                                         });
    if (!good) {
      self->fail("a packet without the 4D 5A frame start");
      return;
    }
    if (self->stage_ != Stage::closed) self->read();
  });
}

void Bot::send(Kind kind, std::uint16_t reply, 字节集 bytes, std::int32_t subject) {
  waiting_.push_back({kind, reply, clock::now(), subject});
  send_only(std::move(bytes));
}

void Bot::send_only(字节集 bytes) {
  lane_.traffic.bytes_out += bytes.size();
  ++lane_.traffic.packets_out;
  outgoing_.push_back(std::move(bytes));
  if (outgoing_.size() == 1) write_next();
}

void Bot::write_next() {
  asio::async_write(socket_, asio::buffer(outgoing_.front()), [self = shared_from_this()](const boost::system::error_code& ec, std::size_t) {
    if (self->stage_ == Stage::closed) return;
    if (ec) {
      // The read side sees the same end and counts it.
      return;
    }
    self->outgoing_.pop_front();
    if (!self->outgoing_.empty()) self->write_next();
  });
}

// Takes the oldest request that this reply answers off the waiting list and records its
// latency. False when no request waits for it.
bool Bot::answered(std::uint16_t reply, clock::time_point first_byte, std::int32_t subject) {
  auto it = std::find_if(waiting_.begin(), waiting_.end(),
                         [&](const Waiting& w) { return w.reply == reply && w.subject == subject; });
  if (it == waiting_.end()) return false;
  lane_.stats.record(it->kind, it->sent, first_byte);
  waiting_.erase(it);
  return true;
}

void Bot::on_packet(std::span<const std::uint8_t> frame, clock::time_point first_byte) {
  const auto command = packets::command_of(frame);
  auto& stats = lane_.stats;
  seen(command, frame);
  if (command == packets::notice) {
    // Refusals of the login and the entry, the speed-up verdict, a second login.
    fail(std::string("notice while ") + stage_name(stage_) + ": " + packets::notice_text(frame));
    return;
  }
  switch (stage_) {
    case Stage::logging_in:
      if (command == packets::role_list && answered(packets::role_list, first_byte)) {
        ++stats.logged_in;
        stats.last_login = first_byte;
        on_role_list(frame);
      }
      break;
    case Stage::creating:
      if (command == packets::role_list && answered(packets::role_list, first_byte)) {
        ++stats.created;
        on_role_list(frame);
      } else if (command == packets::text_tip) {
        fail("role creation refused: " + packets::tip_text(frame));
      }
      break;
    case Stage::entering:
      if (!enter_answered_) {
        enter_answered_ = true;
        if (!waiting_.empty()) stats.record(Kind::enter_first_byte, waiting_.front().sent, first_byte);
      }
      if (command == packets::time_reply && answered(packets::time_reply, first_byte)) {
        ++stats.entered;
        stats.last_enter = first_byte;
        begin_rest(frame);
      }
      break;
    case Stage::in_game:
      if (command == packets::heartbeat_reply) {
        last_server_time_ = packets::server_time_of(frame);
        answered(command, first_byte);
      } else if (command == packets::time_reply || command == packets::dialog_closed) {
        answered(command, first_byte);
      } else if (command == packets::walk_broadcast) {
        // The walker's own step, or a member's that its leader moved.
        answered(command, first_byte, packets::int32_at(frame, 4));
      } else if (command == packets::battle_screen) {
        on_battle_start(first_byte);
      } else if (command == packets::battle_control) {
        on_round_open();
      } else if (command == packets::round_step) {
        on_round_result(first_byte);
      } else if (command == packets::round_marker) {
        answered(command, first_byte);
      } else if (command == packets::battle_end) {
        on_battle_end(first_byte);
      } else if (command == packets::text_tip) {
        on_tip(frame);
      } else if (command == packets::team_card) {
        on_card(frame);
      } else if (command == packets::chat_line) {
        on_chat(frame, first_byte);
      } else if (command == packets::npc_dialog && answered(command, first_byte)) {
        // The player reads the dialog for a moment, then picks an option.
        dialog_npc_ = packets::int32_at(frame, 0);
        option_timer_.expires_after(milliseconds(std::uniform_int_distribution<int>(500, 2000)(lane_.random)));
        option_timer_.async_wait([self = shared_from_this()](const boost::system::error_code& ec) {
          if (!ec) self->pick_option();
        });
      }
      break;
    default:
      break;
  }
}

void Bot::on_role_list(std::span<const std::uint8_t> frame) {
  auto names = packets::role_names(frame);
  if (!names) {
    fail("a role list that cannot be read");
    return;
  }
  if (names->empty()) {
    if (stage_ == Stage::creating) {
      fail("the role list after a creation is still empty");
      return;
    }
    stage_ = Stage::creating;
    send(Kind::create, packets::role_list, packets::create_role(role_name_of(sid_), 1, 1));
    return;
  }
  role_ = names->front();
  stage_ = Stage::entering;
  send(Kind::enter_complete, packets::time_reply, packets::enter(role_));
}

// In the game: heartbeats at the client's period and an occasional time request, each
// player on its own random phase so the load is spread evenly over the period. A
// heartbeat carries the server time of the previous heartbeat's reply (the entry's A031
// for the first) and leaves a whole period after it: the server counts one that comes
// sooner as early, and six early ones in a row as a speed-up cheat.
void Bot::begin_rest(std::span<const std::uint8_t> a031) {
  stage_ = Stage::in_game;
  last_server_time_ = packets::server_time_of(a031);
  const auto now = clock::now();
  auto phase_in = [&](std::chrono::seconds period) {
    std::uniform_int_distribution<long> spread(0, std::chrono::duration_cast<milliseconds>(period).count() - 1);
    return milliseconds(spread(lane_.random));
  };
  const auto heartbeat = runner_.options().heartbeat_period;
  repeat(heartbeat_timer_, now + heartbeat + phase_in(heartbeat), heartbeat, Kind::heartbeat, packets::heartbeat_reply,
         [](const Bot& bot) { return packets::heartbeat(bot.last_server_time_); });
  const auto time = runner_.options().time_period;
  if (time.count() > 0) {
    repeat(time_timer_, now + phase_in(time), time, Kind::time, packets::time_reply,
           [](const Bot&) { return packets::time_request(); });
  }
  settle();
}

// Sends the request at `at` and then every period, while the player is in the game and
// the server is not being stopped.
void Bot::repeat(asio::steady_timer& timer, clock::time_point at, std::chrono::seconds period, Kind kind,
                 std::uint16_t reply, 字节集 (*build)(const Bot&)) {
  timer.expires_at(at);
  timer.async_wait([self = shared_from_this(), &timer, at, period, kind, reply, build](const boost::system::error_code& ec) {
    if (ec || self->stage_ != Stage::in_game || self->runner_.phase() == Phase::stopping) return;
    // A heartbeat sent while others still enter is counted apart from those at rest.
    const bool entering = kind == Kind::heartbeat && self->runner_.phase() == Phase::entering;
    self->send(entering ? Kind::heartbeat_entering : kind, reply, build(*self));
    self->repeat(timer, at + period, period, kind, reply, build);
  });
}

// What the player's client learns of its own character: its id and map from the map
// switch's clear packet, its place from its own appearance.
void Bot::seen(std::uint16_t command, std::span<const std::uint8_t> frame) {
  if (command == packets::map_clear) {
    character_id_ = packets::int32_at(frame, 0);
    map_ = packets::int32_at(frame, 4);
  } else if (command == packets::appearance && character_id_ != 0 && packets::int32_at(frame, 0) == character_id_) {
    x_ = packets::int16_at(frame, 4);
    y_ = packets::int16_at(frame, 6);
  }
}

void Bot::begin_play() {
  if (stage_ != Stage::in_game) return;
  const auto now = clock::now();
  auto phase_in = [&](std::chrono::seconds period) {
    std::uniform_int_distribution<long> spread(0, std::chrono::duration_cast<milliseconds>(period).count() - 1);
    return milliseconds(spread(lane_.random));
  };
  const Options& o = runner_.options();
  // A sparring pair fights instead of walking; a team member follows its leader.
  const bool playing = o.play && !fights_by_role();
  // The incense a character enters with keeps the monsters away: who means to meet them
  // puts it out, as a player does, and steps more often.
  const bool seeks = part_ == Role::monster_walker || part_ == Role::team_leader;
  const bool walks = (playing && part_ != Role::team_member) || seeks;
  if (seeks) send_only(packets::incense_off());
  const std::chrono::seconds walk_period = seeks ? o.seek_period : o.walk_period;
  if (walks) every(walk_timer_, now + phase_in(walk_period), walk_period, [](Bot& bot) { bot.walk(); });
  if (playing && part_ != Role::team_member)
    every(click_timer_, now + phase_in(o.click_period), o.click_period, [](Bot& bot) { bot.click(); });
  if (playing) every(item_timer_, now + phase_in(o.item_period), o.item_period, [](Bot& bot) { bot.use_item(); });
  if (o.chat) every(chat_timer_, now + phase_in(o.chat_period), o.chat_period, [](Bot& bot) { bot.say(); });
  if (part_ == Role::spar_requester) after(fight_timer_, 0, 3000, [](Bot& bot) { bot.spar(); });
  if (part_ == Role::team_leader) after(fight_timer_, 0, 2000, [](Bot& bot) { bot.invite(); });
}

void Bot::every(asio::steady_timer& timer, clock::time_point at, std::chrono::seconds period, void (*step)(Bot&)) {
  timer.expires_at(at);
  timer.async_wait([self = shared_from_this(), &timer, period, step](const boost::system::error_code& ec) {
    if (ec || self->stage_ != Stage::in_game || self->runner_.phase() != Phase::resting) return;
    step(*self);
    const auto whole = std::chrono::duration_cast<milliseconds>(period).count();
    std::uniform_int_distribution<long> spread(whole * 4 / 5, whole * 6 / 5);
    self->every(timer, clock::now() + milliseconds(spread(self->lane_.random)), period, step);
  });
}

void Bot::after(asio::steady_timer& timer, int low_ms, int high_ms, void (*step)(Bot&)) {
  timer.expires_after(milliseconds(std::uniform_int_distribution<int>(low_ms, high_ms)(lane_.random)));
  timer.async_wait([self = shared_from_this(), step](const boost::system::error_code& ec) {
    if (ec || self->stage_ != Stage::in_game || self->runner_.phase() != Phase::resting) return;
    step(*self);
  });
}

// A few steps from where the character stands, kept on the map's usual ground. A leader
// walks once its whole team is out of battle, and moves each member that joined onto the
// place it leaves, as the leader's client does.
void Bot::walk() {
  if (character_id_ == 0 || map_ == 0 || in_battle_) return;
  if (part_ == Role::team_leader &&
      std::any_of(mates_.begin(), mates_.end(), [](const Bot* m) { return m->joined_ && m->in_battle_; }))
    return;
  last_x_ = x_;
  last_y_ = y_;
  std::uniform_int_distribution<int> step(-3, 3);
  x_ = std::clamp(x_ + step(lane_.random), 10, 100);
  y_ = std::clamp(y_ + step(lane_.random), 10, 100);
  const int facing = std::uniform_int_distribution<int>(1, 8)(lane_.random);
  send(Kind::walk, packets::walk_broadcast, packets::walk(character_id_, map_, x_, y_, facing), character_id_);
  if (part_ != Role::team_leader) return;
  for (Bot* member : mates_) {
    if (!member->joined_ || member->stage_ != Stage::in_game) continue;
    send(Kind::team_follow, packets::walk_broadcast,
         packets::team_move(member->character_id_, map_, last_x_, last_y_, facing), member->character_id_);
  }
}

// Not in a battle, nor while a walk is unanswered: the walk may have met monsters, whose
// battle start comes before the step.
void Bot::click() {
  if (in_battle_ || waiting_for(Kind::walk) != waiting_.end()) return;
  const std::vector<MapNpc>& npcs = lane_.npcs_of(map_);
  if (npcs.empty()) return;
  const MapNpc& npc = npcs[std::uniform_int_distribution<std::size_t>(0, npcs.size() - 1)(lane_.random)];
  send(Kind::npc_click, packets::npc_dialog, packets::npc_click(npc.id));
}

void Bot::pick_option() {
  if (stage_ != Stage::in_game || runner_.phase() != Phase::resting || in_battle_) return;
  for (const MapNpc& npc : lane_.npcs_of(map_)) {
    if (npc.id != dialog_npc_ || npc.options.empty()) continue;
    const std::string& option =
        npc.options[std::uniform_int_distribution<std::size_t>(0, npc.options.size() - 1)(lane_.random)];
    send(Kind::option, packets::dialog_closed, packets::pick_option(npc.id, option));
    return;
  }
}

// The first bag slot, one unit. A use that does nothing sends nothing, so a time request
// behind it tells when the server has handled it (one session's packets run in order).
void Bot::use_item() {
  if (in_battle_) return;
  constexpr std::int32_t first_bag_slot = 41;
  send_only(packets::use_item(first_bag_slot, 1));
  send(Kind::item_use, packets::time_reply, packets::time_request());
}

// The requester challenges its partner once both are out of battle; a partner still
// reporting its last round is waited for.
void Bot::spar() {
  Bot* partner = mates_.empty() ? nullptr : mates_.front();
  if (in_battle_ || waiting_for(Kind::battle_start) != waiting_.end() || !runner_.more_battles()) return;
  if (partner == nullptr || partner->stage_ != Stage::in_game || partner->character_id_ == 0 || partner->in_battle_) {
    after(fight_timer_, 1000, 2000, [](Bot& bot) { bot.spar(); });
    return;
  }
  send(Kind::battle_start, packets::battle_screen, packets::spar_request(partner->character_id_));
}

// The leader invites each member not yet in its team; the first invitation founds it.
void Bot::invite() {
  bool missing = false;
  for (Bot* member : mates_) {
    if (member->joined_ || member->stage_ != Stage::in_game || member->character_id_ == 0) continue;
    missing = true;
    if (!in_battle_ && !member->in_battle_) send_only(packets::team_invite(member->role_, member->character_id_));
  }
  if (missing) after(fight_timer_, 4000, 6000, [](Bot& bot) { bot.invite(); });
}

void Bot::say() {
  static constexpr const char* lines[] = {"anyone for a fight", "nice weather today", "heading north", "good luck all",
                                          "who sells potions"};
  const bool teamed = (part_ == Role::team_member && joined_) ||
                      (part_ == Role::team_leader &&
                       std::any_of(mates_.begin(), mates_.end(), [](const Bot* m) { return m->joined_; }));
  const std::string text = role_ + " says " + lines[lines_++ % std::size(lines)];
  send(Kind::chat, packets::chat_line, packets::chat(teamed ? packets::channel_team : packets::channel_map, text));
}

// Another player's line comes as often as one's own: only a line naming this player
// answers its request.
void Bot::on_chat(std::span<const std::uint8_t> frame, clock::time_point first_byte) {
  if (waiting_for(Kind::chat) == waiting_.end()) return;
  const std::string mark = role_ + " says ";
  if (std::search(frame.begin(), frame.end(), mark.begin(), mark.end()) != frame.end())
    answered(packets::chat_line, first_byte);
}

void Bot::on_battle_start(clock::time_point first_byte) {
  const bool asked = answered(packets::battle_screen, first_byte);
  if (in_battle_) return;
  // Neither asked for nor challenged: a walk met the map's monsters.
  if (!asked && part_ != Role::spar_target) ++lane_.stats.battles_met;
  in_battle_ = true;
  round_open_ = false;
  round_ = 0;
  ++lane_.stats.battles_started;
  ++lane_.in_battle;
  // The switch lives in the character's document: set it once, as this player plays.
  if (!switch_sent_) {
    switch_sent_ = true;
    send_only(packets::auto_switch(!by_hand_));
  }
}

void Bot::on_round_open() {
  if (!in_battle_) return;
  ++round_;
  round_open_ = true;
  const bool quick = runner_.options().battles > 0;
  if (by_hand_) after(fight_timer_, quick ? 0 : 300, quick ? 50 : 1200, [](Bot& bot) { bot.act(); });
}

// Mostly an attack on the other side (the partner, or a monster the server draws), now
// and then a spell of the school or the first bag slot's item.
void Bot::act() {
  if (!in_battle_ || !round_open_ || character_id_ == 0) return;
  const int draw = std::uniform_int_distribution<int>(1, 20)(lane_.random);
  std::int32_t kind = packets::action_attack;
  std::int32_t skill = 0;
  if (draw <= 2) {
    kind = packets::action_spell;
    skill = 11;
  } else if (draw == 3) {
    kind = packets::action_item;
    skill = 41;
  }
  const std::int32_t target = fights_by_role() && !mates_.empty() ? mates_.front()->character_id_ : 0;
  acted_round_ = round_;
  acted_at_ = clock::now();
  send(Kind::round_result, packets::round_step, packets::battle_action(character_id_, target, kind, skill));
}

// The round's first step: its latency runs from the last action any fighter of this
// player's battle sent by hand for the round, its own or a mate's. Then the client plays
// the round back and reports its end.
void Bot::on_round_result(clock::time_point first_byte) {
  if (!in_battle_ || !round_open_) return;
  round_open_ = false;
  if (auto it = waiting_for(Kind::round_result); it != waiting_.end()) {
    clock::time_point last = it->sent;
    for (const Bot* mate : mates_) {
      if (mate->in_battle_ && mate->acted_round_ == round_ && mate->round_ == round_) last = std::max(last, mate->acted_at_);
    }
    lane_.stats.record(Kind::round_result, last, std::max(first_byte, last));
    waiting_.erase(it);
  }
  const bool quick = runner_.options().battles > 0;
  after(fight_timer_, quick ? 0 : 1000, quick ? 50 : 2000, [](Bot& bot) {
    if (bot.in_battle_) bot.send(Kind::next_round, packets::round_marker, packets::return_after_playback());
  });
}

void Bot::on_battle_end(clock::time_point first_byte) {
  if (auto it = waiting_for(Kind::next_round); it != waiting_.end()) {
    lane_.stats.record(Kind::settlement, it->sent, first_byte);
    waiting_.erase(it);
  }
  if (auto it = waiting_for(Kind::round_result); it != waiting_.end()) waiting_.erase(it);
  if (!in_battle_) return;
  in_battle_ = false;
  round_open_ = false;
  ++lane_.stats.battles_ended;
  --lane_.in_battle;
  fight_timer_.cancel();
  const int pause = static_cast<int>(runner_.options().fight_pause.count()) * 1000;
  if (part_ != Role::spar_requester) return;
  ++lane_.spars_ended;
  if (runner_.more_battles()) after(fight_timer_, pause / 2, pause * 3 / 2, [](Bot& bot) { bot.spar(); });
}

// A sparring request refused (the other side busy, …) is tried again after a moment; the
// tip a member gets on joining its leader's team marks it as joined.
void Bot::on_tip(std::span<const std::uint8_t> frame) {
  const std::string text = packets::tip_text(frame);
  // A chat line the server refuses (a character below level 10 or without membership may
  // not talk) is answered by its tip instead of the line.
  if (auto it = waiting_for(Kind::chat); it != waiting_.end() && is_chat_refusal(text)) {
    lane_.stats.record(Kind::chat, it->sent, clock::now());
    waiting_.erase(it);
    ++lane_.stats.refusals["chat: " + text];
    return;
  }
  if (auto it = waiting_for(Kind::battle_start); it != waiting_.end() && !in_battle_) {
    waiting_.erase(it);
    ++lane_.stats.refusals["sparring: " + text];
    after(fight_timer_, 1000, 2000, [](Bot& bot) { bot.spar(); });
    return;
  }
  if (part_ == Role::team_member && !joined_ && text == "你加入了一支队伍") {
    joined_ = true;
    ++lane_.stats.team_joins;
  }
}

// A team member accepts its leader's invitation after a moment's reading.
void Bot::on_card(std::span<const std::uint8_t> frame) {
  auto [name, kind] = packets::card_of(frame);
  if (part_ != Role::team_member || joined_ || kind != "invite_join") return;
  fight_timer_.expires_after(milliseconds(std::uniform_int_distribution<int>(200, 800)(lane_.random)));
  fight_timer_.async_wait([self = shared_from_this(), name = std::move(name)](const boost::system::error_code& ec) {
    if (!ec && self->stage_ == Stage::in_game && !self->joined_) self->send_only(packets::team_accept_invitation(name));
  });
}

}  // namespace

Stats run(const Options& options) {
  Runner runner(options);
  return runner.run();
}

}  // namespace loadbot
