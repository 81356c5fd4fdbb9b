// Small number helpers shared by the whole server.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Towards zero to a multiple of 10 (47 -> 40, -47 -> -40): brings a level to the tens of
// the level tables.
inline std::int32_t 外部_取绝对整(std::int32_t a) { return a - a % 10; }

// The new value; wraps past the top like every 32-bit counter of the game.
inline std::int32_t 原子_递增(std::atomic<std::int32_t>& 计数) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(计数.fetch_add(1)) + 1u);
}

// Not atomic: for variables of one thread.
inline std::int32_t& 整数_自减(std::int32_t& 变量) {
  变量 = static_cast<std::int32_t>(static_cast<std::uint32_t>(变量) - 1u);
  return 变量;
}

template <class T>
T* 取变量地址(T& 变量) {
  return &变量;
}

inline void 内存_复制(void* 目标, const void* 源, std::size_t 字节数) {
  if (字节数 != 0) std::memcpy(目标, 源, 字节数);
}
