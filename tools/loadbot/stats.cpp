/*
 * Turns the counters, timings and samples gathered in a Stats into the text report of a run, and
 * reads CPU time and memory from /proc for it. sample_process gives one reading of a process; the
 * report subtracts such readings to get the cost of entering and of the rest. print_report only
 * reads the Stats, so the run must have filled in its times, traffic marks and samples beforehand.
 * Small helpers format numbers as text and pad them into columns.
 */
#include "stats.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "measure.h"

namespace loadbot {

namespace {

using seconds_d = std::chrono::duration<double>;

// Reads through to end of file instead of asking for the size first, because files under /proc
// report a size of 0. A file that can't be opened gives nullopt, while an empty one gives an empty
// string.
std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// snprintf cuts a result longer than 63 characters and still terminates it, so an extreme value
// can't overrun the buffer.
std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Microseconds in, milliseconds out with two decimals: 1500 becomes "1.50".
std::string ms(std::int64_t us) { return fixed(static_cast<double>(us) / 1000.0, 2); }

// Fills on the right, so the text stands at the left of its column. Text already at or over the
// width is returned whole, which pushes the later columns along rather than losing characters.
std::string pad(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string lpad(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// The position is the only link between a name and its Kind, so a new Kind needs its name at the
// same place here. Too many names fail to compile, but a missing one compiles and leaves a null
// pointer at the end.
constexpr const char* kind_names[kind_count] = {  // in the order of Kind
    "login (3002 -> F061)",
    "role creation (205C -> F061)",
    "enter, first byte (1060)",
    "enter, complete (1060 -> A031)",
    "heartbeat while entering",
    "heartbeat at rest (10B2 -> 10B3)",
    "time (A030 -> A031)",
    "walk (F0C2 -> 402F)",
    "NPC click (1036 -> 2037)",
    "dialog option (3038 -> 103B)",
    "item use (202C, A030 -> A031)",
    "battle start (1012 -> 0DFF)",
    "round result (last 3202 -> 4DF7)",
    "next round (2204 -> B055)",
    "battle end (2204 -> 0DFD)",
    "team follow (40AE -> 402F)",
    "chat (4062 -> 3FFF or its refusal)",
};

// from and to are running totals, and the rate is their difference over the interval: 2000 packets
// at the start and 7000 at the end over 10 s print as 500. The subtraction is unsigned, so to must
// not be behind from. An interval of zero or less prints no row, which also avoids dividing by
// zero.
void print_rates(std::ostream& out, const char* label, const Traffic& from, const Traffic& to, double seconds) {
  if (seconds <= 0) return;
  auto rate = [&](std::uint64_t a, std::uint64_t b) { return fixed(static_cast<double>(b - a) / seconds, 0); };
  out << "  " << pad(label, 16) << lpad(rate(from.bytes_out, to.bytes_out), 12) << lpad(rate(from.packets_out, to.packets_out), 12)
      << lpad(rate(from.bytes_in, to.bytes_in), 14) << lpad(rate(from.packets_in, to.packets_in), 12) << "   over "
      << fixed(seconds, 1) << " s\n";
}

}  // namespace

const char* kind_name(Kind kind) { return kind_names[static_cast<std::size_t>(kind)]; }

// Adds up occurrences, not distinct texts: two messages seen 3 and 4 times give 7.
int Stats::error_count() const {
  int n = 0;
  for (const auto& [text, count] : errors) n += count;
  return n;
}

int Stats::disconnect_count() const {
  int n = 0;
  for (const auto& [stage, count] : disconnects) n += count;
  return n;
}

// All or nothing: if the process has gone, or either file can't be read or parsed, there is no
// sample. The kernel counts CPU time in clock ticks, hence the ticks per second from sysconf.
std::optional<ServerSample> sample_process(int pid) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/";
  auto stat = read_file(dir + "stat");
  auto status = read_file(dir + "status");
  if (!stat || !status) return std::nullopt;
  auto cpu = cpu_seconds_of_stat(*stat, sysconf(_SC_CLK_TCK));
  auto rss = rss_kib_of_status(*status);
  if (!cpu || !rss) return std::nullopt;
  return ServerSample{*cpu, *rss};
}

// A failed reading comes back as 0, so the caller can't tell it from no CPU used.
double own_cpu_seconds() {
  auto stat = read_file("/proc/self/stat");
  if (!stat) return 0;
  return cpu_seconds_of_stat(*stat, sysconf(_SC_CLK_TCK)).value_or(0);
}

void print_report(std::ostream& out, const Stats& s) {
  // Times in the report count from the first connection. Without one, start is the clock's epoch,
  // which keeps since_start callable.
  const auto start = s.first_connect.value_or(Stats::clock::time_point{});
  auto since_start = [&](Stats::clock::time_point t) { return seconds_d(t - start).count(); };

  out << "\nentering (" << s.players << " players)\n";
  out << "  connected       " << s.connected << "\n";
  out << "  logged in       " << s.logged_in;
  // The average runs from the first connection to the last login, not over the configured ramp:
  // 100 logins with the last at 8 s print as 12.5 logins/s.
  if (s.logged_in > 0) {
    out << "   " << fixed(s.logged_in / since_start(s.last_login), 1) << " logins/s, the last "
        << fixed(since_start(s.last_login), 2) << " s after the first connection";
  }
  out << "\n  roles created   " << s.created << "\n";
  out << "  in the game     " << s.entered;
  // Counted from the first connection too, so the time spent logging in is part of this rate.
  if (s.entered > 0) {
    out << "   " << fixed(s.entered / since_start(s.last_enter), 1) << " enter-games/s, the last "
        << fixed(since_start(s.last_enter), 2) << " s after the first connection";
  }
  out << "\n\nlatency, send to the reply's first byte (ms)\n";
  out << "  " << pad("request", 36) << lpad("count", 8) << lpad("p50", 10) << lpad("p99", 10) << lpad("max", 10) << "\n";
  // k indexes both the latencies and the names. Kinds without a measurement are left out, so a run
  // without battles shows no empty battle rows.
  for (std::size_t k = 0; k < kind_count; ++k) {
    auto sum = summarize(s.latency_us[k]);
    if (sum.count == 0) continue;
    out << "  " << pad(kind_names[k], 36) << lpad(std::to_string(sum.count), 8) << lpad(ms(sum.p50_us), 10)
        << lpad(ms(sum.p99_us), 10) << lpad(ms(sum.max_us), 10) << "\n";
  }

  if (!s.at_rest.empty()) {
    // Sorted in a copy, as the Stats is const. Only the first ten places at most are put in order,
    // slowest first; the min keeps the sort's middle iterator inside a shorter list.
    auto slowest = s.at_rest;
    const std::size_t shown = std::min<std::size_t>(slowest.size(), 10);
    std::partial_sort(slowest.begin(), slowest.begin() + static_cast<std::ptrdiff_t>(shown), slowest.end(),
                      [](const Stats::Slow& a, const Stats::Slow& b) { return a.us > b.us; });
    out << "  slowest at rest (ms, asked at seconds into the rest):";
    for (std::size_t i = 0; i < shown; ++i) out << " " << ms(slowest[i].us) << "@" << fixed(slowest[i].at_s, 1);
    out << "\n";
  }

  out << "\ntraffic          sent bytes/s   packets/s   recv bytes/s   packets/s\n";
  // The two intervals need the start and end of the rest, so a run that never got there prints
  // just the totals. Entering starts from zero traffic, and the rest from the mark where entering
  // stopped, so no byte counts in both rows.
  if (s.rested) {
    print_rates(out, "entering", Traffic{}, s.traffic_at_rest_start, since_start(s.rest_start));
    print_rates(out, "at rest", s.traffic_at_rest_start, s.traffic_at_rest_end, seconds_d(s.rest_end - s.rest_start).count());
  }
  out << "  totals           sent " << s.traffic.bytes_out << " bytes in " << s.traffic.packets_out << " packets, received "
      << s.traffic.bytes_in << " bytes in " << s.traffic.packets_in << " packets\n";

  // Refusals alone are enough to open this section, even when no battle started.
  if (s.battles_started > 0 || s.team_joins > 0 || !s.refusals.empty()) {
    out << "\nbattles         " << s.battles_started << " started (" << s.battles_met << " of them met on a walk), "
        << s.battles_ended << " ended (as each player saw them)\n";
    out << "  in a battle     least " << s.in_battle_min << ", mean " << fixed(s.in_battle_mean, 1) << ", most "
        << s.in_battle_max << " players (each second of the rest)\n";
    for (const auto& [text, count] : s.refusals)
      out << "  " << lpad(std::to_string(count), 6) << "  refused, " << text << "\n";
    if (s.team_joins > 0) out << "  team members joined " << s.team_joins << "\n";
  }

  out << "\nerrors          " << s.error_count() << "\n";
  for (const auto& [text, count] : s.errors) out << "  " << lpad(std::to_string(count), 6) << "  " << text << "\n";
  out << "disconnects     " << s.disconnect_count() << "\n";
  for (const auto& [stage, count] : s.disconnects) out << "  " << lpad(std::to_string(count), 6) << "  while " << stage << "\n";
  if (s.closed_by_server_stop > 0) out << "closed by the server's stop: " << s.closed_by_server_stop << "\n";

  if (s.server_pid > 0) {
    out << "\nserver (pid " << s.server_pid << ")\n";
    const auto& a = s.server_at_first_connect;
    const auto& b = s.server_at_rest_start;
    const auto& c = s.server_at_rest_end;
    // Each line checks just the samples it uses, so one failed reading drops the lines that depend
    // on it and keeps the others. The wall time must span the same two moments as the samples.
    if (a && b) {
      const double wall = since_start(s.rest_start);
      out << "  entering        CPU " << fixed(b->cpu_seconds - a->cpu_seconds, 2) << " s in " << fixed(wall, 1) << " s ("
          << fixed(100 * (b->cpu_seconds - a->cpu_seconds) / wall, 1) << "% of one core)\n";
    }
    if (b && c) {
      // CPU time is summed over the server's threads, so the share can pass 100%: 3 s of CPU in a
      // 60 s rest is 5.00%, and 90 s would be 150.00%.
      const double wall = seconds_d(s.rest_end - s.rest_start).count();
      out << "  at rest         CPU " << fixed(c->cpu_seconds - b->cpu_seconds, 2) << " s in " << fixed(wall, 1) << " s ("
          << fixed(100 * (c->cpu_seconds - b->cpu_seconds) / wall, 2) << "% of one core)\n";
    }
    // Unlike the lines above, this is the process's whole CPU time, including what it used before
    // the run. Resident memory goes from KiB to MiB: 204800 prints as 200.0.
    if (c) {
      out << "  at the end      CPU " << fixed(c->cpu_seconds, 2) << " s since start, resident "
          << fixed(static_cast<double>(c->rss_kib) / 1024.0, 1) << " MiB\n";
    }
    if (b) out << "  all in the game resident " << fixed(static_cast<double>(b->rss_kib) / 1024.0, 1) << " MiB\n";
    if (s.server_stop_seconds) out << "  stop            exited " << fixed(*s.server_stop_seconds, 2) << " s after SIGTERM\n";
  }
  // Read at this moment, so it covers the tool's whole life up to here, with nearly all of this
  // report's own work.
  out << "\nloadbot's own CPU " << fixed(own_cpu_seconds(), 2) << " s\n";
}

}  // namespace loadbot
