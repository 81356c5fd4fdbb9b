/*
 * Two clocks behind one wakeable sleep: one waits in real time, the other stands still until
 * advance() moves it. A Sleeper passes itself to its clock, which keeps the sleep state in the
 * Sleeper's own fields. The steady clock guards them with the Sleeper's mutex; the manual clock
 * uses its one mutex and condition variable for all sleepers, so it can judge them together.
 */
#include "core/timer_clock.h"

#include <algorithm>

namespace core {

class SystemTimerClock final : public TimerClock {
 public:
  time_point now() const override { return std::chrono::steady_clock::now(); }

 protected:
  bool sleep_until(Sleeper& s, time_point deadline) override {
    std::unique_lock lock(s.mutex_);
    // time_point::max() stands for no deadline, so only a wake ends this wait.
    if (deadline == time_point::max()) {
      s.cv_.wait(lock, [&] { return s.woken_; });
    } else {
      s.cv_.wait_until(lock, deadline, [&] { return s.woken_; });
    }
    // Wakes that pile up end one sleep only; a wake pending at the deadline still returns true.
    bool woken = s.woken_;
    s.woken_ = false;
    return woken;
  }

  void wake(Sleeper& s) override {
    std::lock_guard lock(s.mutex_);
    s.woken_ = true;
    s.cv_.notify_all();
  }

  void clear_wake(Sleeper& s) override {
    std::lock_guard lock(s.mutex_);
    s.woken_ = false;
  }

  void set_active(Sleeper&, bool) override {}
  void hold(Sleeper&, int) override {}
  void forget(Sleeper&) override {}
};

TimerClock& system_timer_clock() {
  static SystemTimerClock clock;
  return clock;
}

Sleeper::Sleeper(TimerClock& clock) : clock_(clock) {}

Sleeper::~Sleeper() { clock_.forget(*this); }


namespace {
// A test whose sleeper never goes back to sleep (a callback blocked on the test itself)
// must fail, not hang: a manual clock stops waiting for it after this long.
constexpr auto kSettleLimit = std::chrono::seconds(10);
}  // namespace

ManualTimerClock::ManualTimerClock() : now_(std::chrono::hours(1)) {}

ManualTimerClock::~ManualTimerClock() {
  std::lock_guard lock(mutex_);
  for (Sleeper* s : sleepers_) s->active_ = false;
}

TimerClock::time_point ManualTimerClock::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

bool ManualTimerClock::sleep_until(Sleeper& s, time_point deadline) {
  std::unique_lock lock(mutex_);
  s.sleeping_ = true;
  s.deadline_ = deadline;
  // Lets a waiting settle_locked() check again now that this thread counts as sleeping.
  cv_.notify_all();
  cv_.wait(lock, [&] { return s.woken_ || now_ >= deadline; });
  s.sleeping_ = false;
  bool woken = s.woken_;
  s.woken_ = false;
  return woken;
}

void ManualTimerClock::wake(Sleeper& s) {
  std::lock_guard lock(mutex_);
  s.woken_ = true;
  cv_.notify_all();
}

void ManualTimerClock::clear_wake(Sleeper& s) {
  std::lock_guard lock(mutex_);
  s.woken_ = false;
}

void ManualTimerClock::set_active(Sleeper& s, bool active) {
  std::lock_guard lock(mutex_);
  if (std::find(sleepers_.begin(), sleepers_.end(), &s) == sleepers_.end()) sleepers_.push_back(&s);
  s.active_ = active;
  cv_.notify_all();
}

void ManualTimerClock::hold(Sleeper& s, int delta) {
  std::lock_guard lock(mutex_);
  s.held_ += delta;
  cv_.notify_all();
}

void ManualTimerClock::forget(Sleeper& s) {
  std::lock_guard lock(mutex_);
  sleepers_.erase(std::remove(sleepers_.begin(), sleepers_.end(), &s), sleepers_.end());
  cv_.notify_all();
}

bool ManualTimerClock::all_asleep_locked() const {
  for (const Sleeper* s : sleepers_) {
    if (s->held_ > 0) return false;
    // A thread already woken or due keeps sleeping_ set until it gets the lock back, so that flag
    // alone would let time move on before it ran.
    if (s->active_ && (!s->sleeping_ || s->woken_ || s->deadline_ <= now_)) return false;
  }
  return true;
}

bool ManualTimerClock::settle_locked(std::unique_lock<std::mutex>& lock) {
  return cv_.wait_for(lock, kSettleLimit, [&] { return all_asleep_locked(); });
}

bool ManualTimerClock::settle() {
  std::unique_lock lock(mutex_);
  return settle_locked(lock);
}

// From 0 s, advance(10 s) with a sleeper that sleeps 4 s at a time stops at 4 s and 8 s; the next
// deadline, 12 s, lies past the target, so the clock ends at 10 s. A deadline equal to the target
// is still served in the loop. If settling times out, time jumps straight to the target.
void ManualTimerClock::advance(duration d) {
  std::unique_lock lock(mutex_);
  const time_point target = now_ + d;
  for (;;) {
    if (!settle_locked(lock)) break;
    time_point next = time_point::max();
    for (const Sleeper* s : sleepers_) {
      if (s->active_ && s->sleeping_) next = std::min(next, s->deadline_);
    }
    if (next > target) break;
    now_ = std::max(now_, next);
    cv_.notify_all();
  }
  now_ = target;
  cv_.notify_all();
}

}  // namespace core
