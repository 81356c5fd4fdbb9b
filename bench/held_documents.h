// Characters of the benchmarks that play a crowd in the game: their documents cached in
// the test Memcached and held in memory as the entry into the game holds them, and taken
// away again.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "character/document.h"
#include "character/document_cache.h"

namespace bench_support {

// The characters first_id … first_id + count - 1 with the documents document(id) gives;
// the empty text when all are in place, else the first that failed.
inline std::string hold_documents(std::int32_t first_id, int count, const std::function<std::string(int)>& document) {
  for (int n = 0; n < count; ++n) {
    const std::string text = document(first_id + n);
    if (!文档缓存().set(角色文档键(first_id + n), text)) return "document " + std::to_string(n);
    std::array<character::LoadedDocument, 8> loaded{};
    loaded[0] = {text, true};
    文档缓存().hold(first_id + n, loaded);
  }
  return "";
}

inline void release_documents(std::int32_t first_id, int count) {
  for (int n = 0; n < count; ++n) {
    文档缓存().remove(角色文档键(first_id + n));
    文档缓存().release(first_id + n);
  }
}

}  // namespace bench_support
