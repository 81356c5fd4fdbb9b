/*
 * Builds a trie of the words, byte by byte, then adds failure links so that a scan never goes back
 * in the text. contains_any() feeds each byte to step(), which follows failure links until a child
 * matches or the root is reached. The constructor runs the same step() over links that are already
 * final.
 */
#include "core/word_matcher.h"

#include <algorithm>
#include <deque>

namespace core {

std::int32_t WordMatcher::edge(const State& s, std::uint8_t byte) {
  auto it = std::lower_bound(s.next.begin(), s.next.end(), byte,
                             [](const std::pair<std::uint8_t, std::int32_t>& e, std::uint8_t b) { return e.first < b; });
  return it != s.next.end() && it->first == byte ? it->second : -1;
}

WordMatcher::WordMatcher(const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    if (word.empty()) continue;
    ++word_count_;
    std::int32_t state = 0;
    for (char c : word) {
      const auto byte = static_cast<std::uint8_t>(c);
      std::int32_t to = edge(states_[static_cast<std::size_t>(state)], byte);
      if (to < 0) {
        to = static_cast<std::int32_t>(states_.size());
        states_.emplace_back();
        // Taken only after emplace_back, which may move every State and would leave an earlier
        // reference dangling.
        auto& next = states_[static_cast<std::size_t>(state)].next;
        next.insert(std::upper_bound(next.begin(), next.end(), std::make_pair(byte, -1)), {byte, to});
      }
      state = to;
    }
    states_[static_cast<std::size_t>(state)].ends_word = true;
  }
  // Failure links, breadth first: a state's link is the longest proper suffix of its
  // path that is also a path from the root.
  std::deque<std::int32_t> queue;
  // Children of the root keep fail at 0; running them through step() from the root would link each
  // one to itself.
  for (const auto& [byte, to] : states_[0].next) queue.push_back(to);
  while (!queue.empty()) {
    const std::int32_t from = queue.front();
    queue.pop_front();
    for (const auto& [byte, to] : states_[static_cast<std::size_t>(from)].next) {
      const std::int32_t fail = step(states_[static_cast<std::size_t>(from)].fail, byte);
      State& s = states_[static_cast<std::size_t>(to)];
      s.fail = fail;
      // With the words abcd and bc, the state for abc links to bc and inherits its end, so the
      // text abcx matches at c.
      s.ends_word = s.ends_word || states_[static_cast<std::size_t>(fail)].ends_word;
      queue.push_back(to);
    }
  }
}

std::int32_t WordMatcher::step(std::int32_t state, std::uint8_t byte) const {
  while (true) {
    const std::int32_t to = edge(states_[static_cast<std::size_t>(state)], byte);
    if (to >= 0) return to;
    if (state == 0) return 0;
    state = states_[static_cast<std::size_t>(state)].fail;
  }
}

bool WordMatcher::contains_any(std::string_view text) const {
  if (word_count_ == 0) return false;
  std::int32_t state = 0;
  for (char c : text) {
    state = step(state, static_cast<std::uint8_t>(c));
    if (states_[static_cast<std::size_t>(state)].ends_word) return true;
  }
  return false;
}

bool has_digit_run(std::string_view text, std::size_t length) {
  std::size_t run = 0;
  for (char c : text) {
    run = c >= '0' && c <= '9' ? run + 1 : 0;
    // For length 3, the text 12a345 counts 1, 2, 0, 1, 2, 3 and returns at the 5.
    if (run >= length) return true;
  }
  return false;
}

}  // namespace core
