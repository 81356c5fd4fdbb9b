// Live settings under load: game threads and logic tasks read and write the console
// model's settings while pages change the same controls over HTTP and a page follows the
// changes over its WebSocket. Every read sees one whole value that somebody wrote.
// (Run under ThreadSanitizer too: cmake -DCMAKE_CXX_FLAGS=-fsanitize=thread.)
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "console/web_server.h"
#include "console/windows.h"
#include "core/console_model.h"
#include "core/executor.h"
#include "support/paths.h"
#include "support/web_client.h"

namespace {

using core::ControlKind;

constexpr const char* kToken = "stress-token";
// The only texts ever written to the control. They differ in length and script, so a read that
// mixed two writes would hardly match one of them.
const std::vector<std::string> kRatios = {"100", "2500", "一万", "30000000000000"};
const std::vector<double> kCoefficients = {0.5, 1.25, 2.0};

TEST(LiveSettings, ReadsSeeWholeValuesWhilePagesAndGameCodeWrite) {
  auto& model = core::ConsoleModel::instance();
  model.reset();
  console::clear_handlers();
  ASSERT_TRUE(core::start_executor(2));
  model.define("编辑框31", ControlKind::edit);
  model.define("选择框2", ControlKind::check, "送首冲开关");
  // The starting values come from the same sets, so a read that runs before the first write is not
  // counted as torn.
  model.set_edit("编辑框31", kRatios[0]);
  model.set_setting("人物物攻系数", kCoefficients[0]);
  int handler_runs = 0;  // logic executor only
  console::on(core::kMainWindow, "选择框2", "click", [&](const console::Event&) { ++handler_runs; });
  console::WebServer server;
  // Port 0 lets the system pick a free port, which is read back once the server has started.
  ASSERT_TRUE(server.start({0, kToken, test_support::source_dir() + "/sample/console"}));
  const std::uint16_t port = server.port();

  const std::set<std::string> ratios(kRatios.begin(), kRatios.end());
  // Ends the follower's loop and, once each has done its 100 rounds, those of the game threads.
  std::atomic<bool> pages_done{false};
  std::atomic<int> torn{0};
  std::atomic<int> page_failures{0};
  std::atomic<int> reads{0};

  // A page that follows every change.
  std::thread follower([&] {
    test_support::PageSocket socket(port, std::string("/c/") + kToken + "/ws");
    // The wait is bounded, so the flag is looked at again even when no change arrives.
    while (!pages_done && socket.next(std::chrono::milliseconds(200))) {
    }
  });

  // Two operators' pages.
  std::vector<std::thread> pages;
  for (int p = 0; p < 2; ++p) {
    pages.emplace_back([&, p] {
      for (int i = 0; i < 150; ++i) {
        // The offset p keeps the pages apart: at i = 0 the first sends "100" and the second
        // "2500".
        const std::string ratio = kRatios[static_cast<std::size_t>(i + p) % kRatios.size()];
        const std::string change =
            R"({"window":"启动窗口","control":"编辑框31","event":"change","value":")" + ratio + R"("})";
        const std::string click = std::string(R"({"window":"启动窗口","control":"选择框2","event":"click","value":)") +
                                  (i % 2 == 0 ? "true" : "false") + "}";
        for (const std::string& body : {change, click}) {
          const auto reply = test_support::http_request(port, "POST", std::string("/c/") + kToken + "/api/event",
                                                        {{"X-Console-Token", kToken}}, body);
          if (reply.status != 200) ++page_failures;
        }
      }
    });
  }

  // Game code on other threads and on the logic executor.
  auto read_all = [&] {
    if (ratios.count(model.edit("编辑框31")) == 0) ++torn;
    const double c = model.setting("人物物攻系数");
    if (c != kCoefficients[0] && c != kCoefficients[1] && c != kCoefficients[2]) ++torn;
    (void)model.check("选择框2");
    ++reads;
  };
  std::vector<std::thread> game;
  for (int g = 0; g < 3; ++g) {
    game.emplace_back([&, g] {
      // At least 100 rounds each, however fast the pages finish. Three threads give 300 reads of
      // their own, and the reads posted at i = 0 and i = 50 add six, which is why the total below
      // must exceed 300.
      for (int i = 0; !pages_done || i < 100; ++i) {
        read_all();
        // Thread g writes in rounds g, 10 + g, 20 + g and so on, so the threads write in different
        // rounds. Thread 0 sets 0.5, 1.25 and 2.0 in rounds 0, 10 and 20.
        if (i % 10 == g) model.set_setting("人物物攻系数", kCoefficients[static_cast<std::size_t>(i) % kCoefficients.size()]);
        if (i % 50 == 0) core::post_logic(read_all);
        if (i % 100 == 0) model.set_edit("编辑框31", kRatios[static_cast<std::size_t>(g) % kRatios.size()]);
        std::this_thread::yield();
      }
    });
  }

  // The pages finish first, because the other threads run until the flag that follows is set.
  for (std::thread& t : pages) t.join();
  pages_done = true;
  for (std::thread& t : game) t.join();
  follower.join();
  // The posted reads use this function's locals and add to the counters, so the logic executor is
  // passed through once before the totals are checked.
  ASSERT_TRUE(core::run_on_logic([] {}));

  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(page_failures.load(), 0);
  EXPECT_GT(reads.load(), 300);
  int runs = 0;
  // The counter is a plain int, so it is read on the executor that increments it.
  ASSERT_TRUE(core::run_on_logic([&] { runs = handler_runs; }));
  // Two pages with 150 clicks each; a lost or doubled click would change the number.
  EXPECT_EQ(runs, 300);
  EXPECT_EQ(ratios.count(model.edit("编辑框31")), 1u);

  // The server stops before the handlers go, so no request can still reach the one that refers to
  // handler_runs.
  server.stop();
  console::clear_handlers();
  core::stop_executor();
  model.reset();
}

}  // namespace
