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
  // With --play, once everyone rests: the walks, clicks and item uses begin.
  void begin_play();

 private:
  struct Waiting {
    Kind kind;
    std::uint16_t reply;
    clock::time_point sent;
  };

  void read();
  void on_packet(std::span<const std::uint8_t> frame, clock::time_point first_byte);
  void send(Kind kind, std::uint16_t reply, 字节集 bytes);
  void write_next();
  bool answered(std::uint16_t reply, clock::time_point first_byte);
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
    tick_.expires_after(milliseconds(10));
    tick_.async_wait([this](const boost::system::error_code& ec) {
      if (!ec) on_tick();
    });
  }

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
    std::cerr << "loadbot: " << entered_.load() << " in the game; " << (options_.play ? "playing" : "resting")
              << " for " << options_.duration.count() << " s\n";
    for (auto& lane : lanes_) {
      asio::post(lane->io, [l = lane.get(), start = stats_.rest_start, play = options_.play] {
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
      item_timer_(lane.io) {}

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

void Bot::send(Kind kind, std::uint16_t reply, 字节集 bytes) {
  waiting_.push_back({kind, reply, clock::now()});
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
bool Bot::answered(std::uint16_t reply, clock::time_point first_byte) {
  auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.reply == reply; });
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
      } else if (command == packets::walk_broadcast && packets::int32_at(frame, 4) == character_id_) {
        answered(command, first_byte);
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
  every(walk_timer_, now + phase_in(o.walk_period), o.walk_period, [](Bot& bot) { bot.walk(); });
  every(click_timer_, now + phase_in(o.click_period), o.click_period, [](Bot& bot) { bot.click(); });
  every(item_timer_, now + phase_in(o.item_period), o.item_period, [](Bot& bot) { bot.use_item(); });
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

// A few steps from where the character stands, kept on the map's usual ground.
void Bot::walk() {
  if (character_id_ == 0 || map_ == 0) return;
  std::uniform_int_distribution<int> step(-3, 3);
  x_ = std::clamp(x_ + step(lane_.random), 10, 100);
  y_ = std::clamp(y_ + step(lane_.random), 10, 100);
  const int facing = std::uniform_int_distribution<int>(1, 8)(lane_.random);
  send(Kind::walk, packets::walk_broadcast, packets::walk(character_id_, map_, x_, y_, facing));
}

void Bot::click() {
  const std::vector<MapNpc>& npcs = lane_.npcs_of(map_);
  if (npcs.empty()) return;
  const MapNpc& npc = npcs[std::uniform_int_distribution<std::size_t>(0, npcs.size() - 1)(lane_.random)];
  send(Kind::npc_click, packets::npc_dialog, packets::npc_click(npc.id));
}

void Bot::pick_option() {
  if (stage_ != Stage::in_game || runner_.phase() != Phase::resting) return;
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
  constexpr std::int32_t first_bag_slot = 41;
  字节集 use = packets::use_item(first_bag_slot, 1);
  lane_.traffic.bytes_out += use.size();
  ++lane_.traffic.packets_out;
  outgoing_.push_back(std::move(use));
  if (outgoing_.size() == 1) write_next();
  send(Kind::item_use, packets::time_reply, packets::time_request());
}

}  // namespace

Stats run(const Options& options) {
  Runner runner(options);
  return runner.run();
}

}  // namespace loadbot
