// The time base of the timer thread and the periodic threads, and the wakeable sleep
// they wait in. Production uses the steady clock; a test hands in a ManualTimerClock and
// moves time by hand, so 24 s of round timers pass without waiting 24 s.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace core {

class Sleeper;

class TimerClock {
 public:
  using duration = std::chrono::steady_clock::duration;
  using time_point = std::chrono::steady_clock::time_point;

  virtual ~TimerClock() = default;
  virtual time_point now() const = 0;

 protected:
  friend class Sleeper;
  // See Sleeper; called with no lock held.
  virtual bool sleep_until(Sleeper& s, time_point deadline) = 0;
  virtual void wake(Sleeper& s) = 0;
  virtual void clear_wake(Sleeper& s) = 0;
  virtual void set_active(Sleeper& s, bool active) = 0;
  virtual void hold(Sleeper& s, int delta) = 0;
  virtual void forget(Sleeper& s) = 0;
};

// The steady clock, shared by every pool and periodic thread that is not under test.
TimerClock& system_timer_clock();

// One thread's wakeable sleep. wake() ends the sleep under way at once; a wake that comes
// while the thread is not sleeping ends its next sleep at once (it stays pending).
class Sleeper {
 public:
  explicit Sleeper(TimerClock& clock);
  ~Sleeper();
  Sleeper(const Sleeper&) = delete;
  Sleeper& operator=(const Sleeper&) = delete;

  TimerClock& clock() const { return clock_; }

  // True when a wake ended the sleep (the wake is used up); false when the deadline came.
  // A deadline that has already passed only checks for a pending wake.
  bool sleep_until(TimerClock::time_point deadline) { return clock_.sleep_until(*this, deadline); }
  void wake() { clock_.wake(*this); }
  void clear_wake() { clock_.clear_wake(*this); }

  // A manual clock moves time only while every active sleeper is asleep, so that what a
  // step makes due has been done before the next step. The owner marks its sleeper
  // active before it starts the thread and inactive when the thread ends.
  void set_active(bool active) { clock_.set_active(*this, active); }

  // Work the thread handed on (an expiry queued for a worker or the logic executor)
  // counts as the thread's own until it has run: a manual clock does not move on
  // before. Each hold() is matched by one release().
  void hold() { clock_.hold(*this, 1); }
  void release() { clock_.hold(*this, -1); }

 private:
  friend class SystemTimerClock;
  friend class ManualTimerClock;

  TimerClock& clock_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool woken_ = false;
  // Kept by a manual clock under its own lock.
  bool active_ = false;
  bool sleeping_ = false;
  int held_ = 0;
  TimerClock::time_point deadline_{};
};

// A clock that stands still until advance() moves it. advance() walks through every
// deadline on the way, one at a time, and lets the sleepers due at each one run until
// they sleep again, so each expiry happens at its own instant, in order.
class ManualTimerClock final : public TimerClock {
 public:
  ManualTimerClock();
  ~ManualTimerClock() override;

  time_point now() const override;

  // Returns once time has reached now() + d, every active sleeper is asleep again and
  // what they handed on has run.
  void advance(duration d);

  // Waits until every active sleeper is asleep (it has done what was due). False when
  // one is still busy after ten seconds of real time.
  bool settle();

 protected:
  bool sleep_until(Sleeper& s, time_point deadline) override;
  void wake(Sleeper& s) override;
  void clear_wake(Sleeper& s) override;
  void set_active(Sleeper& s, bool active) override;
  void hold(Sleeper& s, int delta) override;
  void forget(Sleeper& s) override;

 private:
  bool all_asleep_locked() const;
  bool settle_locked(std::unique_lock<std::mutex>& lock);

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  time_point now_;
  std::vector<Sleeper*> sleepers_;
};

}  // namespace core
