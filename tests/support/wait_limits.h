// How long a test waits for the code under test, set here once for the whole suite.
//
// The suite must pass on a busy machine with two cores, eight times slower than a quiet
// developer's: every wait for an event (a reply, a close, a condition that comes true,
// a process's output) is a quiet machine's generous time multiplied by kSlowMachine. A
// test that passes waits only as long as the event takes; only a failing one waits the
// limit out.
//
// A wait that is itself the behaviour ("nothing comes within X") is not an event's wait:
// on a slow machine a short one passes even with the fault, so such a test judges by an
// event that must come after what it excludes (ProtocolClient::settle and unanswered),
// and keeps a time of its own only where there is no such event.
#pragma once

#include <chrono>
#include <string>

namespace test_support {

inline constexpr int kSlowMachine = 8;

// A quiet machine's time for something, made enough for the slowest machine.
constexpr std::chrono::milliseconds patient(std::chrono::milliseconds quiet) { return quiet * kSlowMachine; }

// The wait for an event when nothing says otherwise: 40 s.
inline constexpr std::chrono::milliseconds kWaitLimit = patient(std::chrono::seconds(5));

// The wait for a whole program of a test's own that takes a quiet machine up to half a
// minute (a browser driving a page through its steps, each step given kWaitLimit): 4 min,
// inside the 5 ctest gives a test.
inline constexpr std::chrono::milliseconds kProgramLimit = patient(std::chrono::seconds(30));

// "GAME_TEST_WAIT_MS=<kWaitLimit>", for the environment of a program of a test's own that
// limits its steps itself (tests/console/page_driver.cjs).
inline std::string wait_limit_environment() { return "GAME_TEST_WAIT_MS=" + std::to_string(kWaitLimit.count()); }

}  // namespace test_support
