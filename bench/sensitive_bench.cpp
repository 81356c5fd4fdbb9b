// The sensitive-word test of a chat line, as every chat line pays it: a line of 200 bytes
// (hanzi, letters and signs, nothing sensitive, so every test runs to the end) against a
// word list of 2,000 words. Needs no service.
//
// Argument 1 is 是否敏感 as it is (blanks removed, the digit run, the spelling and its
// syllables, the word list in one pass of its automaton); argument 0 only the word list,
// searched word by word as a plain loop would, for what the automaton saves.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/config.h"
#include "social/chat/sensitive.h"
#include "support/paths.h"

namespace {

// 200 bytes: 60 hanzi of 3 bytes and 20 letters, blanks and signs.
std::string chat_line() {
  const std::string hanzi = "今天天气很好我们一起去打怪吧晚上还要做任务别忘了带上药品和法宝";
  std::string line;
  while (line.size() < 180) line += hanzi;
  line.resize(180);
  return line + "ok, see you at 8 pm!";
}

// 2,000 words of two or three hanzi that the line does not hold.
std::vector<std::string> word_list() {
  const std::string pool = "甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥金木水火土东南西北";
  std::vector<std::string> chars;
  for (std::size_t i = 0; i + 3 <= pool.size(); i += 3) chars.push_back(pool.substr(i, 3));
  std::vector<std::string> words;
  for (std::size_t a = 0; a < chars.size() && words.size() < 2000; ++a) {
    for (std::size_t b = 0; b < chars.size() && words.size() < 2000; ++b) {
      words.push_back(chars[a] + chars[b] + (words.size() % 2 == 0 ? chars[(a + b) % chars.size()] : ""));
    }
  }
  return words;
}

void BM_是否敏感(benchmark::State& state) {
  test_support::TempDir dir;
  std::string file;
  const std::vector<std::string> words = word_list();
  for (const std::string& w : words) file += w + "\r\n";
  dir.write("data/敏感.txt", file);
  const std::string old_run_dir = core::run_directory();
  core::set_run_directory(dir.path());
  core::初始化敏感();
  const std::string line = chat_line();
  if (line.size() != 200 || 是否敏感(line) != 0) {
    state.SkipWithError("the line is not the neutral 200-byte line the benchmark needs");
    core::set_run_directory(old_run_dir);
    return;
  }
  if (state.range(0) == 1) {
    for (auto _ : state) benchmark::DoNotOptimize(是否敏感(line));
  } else {
    for (auto _ : state) {
      bool found = false;
      for (const std::string& w : words) found = found || line.find(w) != std::string::npos;
      benchmark::DoNotOptimize(found);
    }
  }
  state.SetItemsProcessed(state.iterations());
  core::set_run_directory(old_run_dir);
}
BENCHMARK(BM_是否敏感)->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
