// Finds whether a text holds any word of a fixed list, in one pass over the text
// however long the list (an automaton over the words' bytes). Words and texts are
// UTF-8, so a word is only ever found on character boundaries. Immutable once built;
// safe to read from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

class WordMatcher {
 public:
  WordMatcher() = default;
  // Empty words are skipped: an empty word would match every text.
  explicit WordMatcher(const std::vector<std::string>& words);

  bool contains_any(std::string_view text) const;
  std::size_t word_count() const { return word_count_; }

 private:
  struct State {
    std::vector<std::pair<std::uint8_t, std::int32_t>> next;  // sorted by byte
    std::int32_t fail = 0;
    bool ends_word = false;  // a word ends here or at a state its failure chain reaches
  };
  std::int32_t step(std::int32_t state, std::uint8_t byte) const;
  static std::int32_t edge(const State& s, std::uint8_t byte);

  std::vector<State> states_{State{}};
  std::size_t word_count_ = 0;
};

// Whether the text holds a run of at least length ASCII digits (full-width digits are
// no ASCII digits).
bool has_digit_run(std::string_view text, std::size_t length);

}  // namespace core
