// A hash map whose keys and values are each of one kind fixed at creation: 32-bit
// integers, texts or byte sets. Objects share tables by reference counting (a copy of an
// object is a second reference to the same table; the last one frees it), and a table
// can be saved to bytes and loaded back.
//
// Table order (buckets from the first, each chain from its head, the newest entry
// first) is observable: the listings and the saved form follow it, so the bucket walk,
// the hash and the growth rule below are kept exactly.
//
// A table has no lock and is meant for one thread at a time; only the reference count
// is atomic, so objects sharing one table may be copied and dropped on different threads.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class 哈希表类 {
 public:
  // The kind codes, as the saved form stores them.
  enum 类型 : std::int32_t { 整数型 = 3, 文本型 = 10, 字节集型 = 11 };
  using 字节集 = std::vector<std::uint8_t>;
  // A key or value, in the form of its table's kind. Texts are UTF-8 here; the table
  // keeps, hashes and saves them as GBK text ending at its first zero byte.
  using 键值 = std::variant<std::int32_t, std::string, 字节集>;

  哈希表类() = default;
  哈希表类(const 哈希表类& other);
  哈希表类& operator=(const 哈希表类& other);
  哈希表类(哈希表类&& other) noexcept;
  哈希表类& operator=(哈希表类&& other) noexcept;
  ~哈希表类();

  // The shared handle (an identity: two objects on one table give the same) and success.
  std::pair<const void*, bool> 查询接口() const;
  // Takes one more reference through this object; each is given back by 释放引用, and
  // any still held are given back when the object lets go of its table.
  std::int32_t 增加引用();
  // Gives back a reference taken by 增加引用, or else the object's own reference (the
  // object then has no table). Returns the new count, 0 when the table was freed.
  std::int32_t 释放引用();
  void 释放();

  // A new empty table. Refused (false, the object unchanged) for a bucket count below 1
  // or a load factor of 0.0000001 or less.
  bool 创建(类型 键类型, 类型 值类型, std::int32_t 桶数 = 11, float 负载因子 = 0.75f);
  // A new table from a saved form; false (the object unchanged) for bytes that are not one.
  bool 载入字节集(std::span<const std::uint8_t> 数据);

  std::int32_t 取数量() const;
  // 1: the key existed and its value was replaced; 0: a new entry; -1: no table, or a key
  // or value of another kind than the table's (nothing stored).
  std::int32_t 置值(const 键值& 键, const 键值& 值);
  // A copy of the value; 0, the empty text or empty bytes (by the value kind) when absent.
  键值 取值(const 键值& 键) const;
  bool 是否存在值(const 键值& 值) const;
  bool 是否存在(const 键值& 键) const;
  bool 删除(const 键值& 键);
  // Replace the array by copies in table order; return the count.
  std::int32_t 取所有键(std::vector<键值>& 键表) const;
  std::int32_t 取值对应键(const 键值& 值, std::vector<键值>& 键表) const;
  std::int32_t 取所有值(std::vector<键值>& 值表) const;
  // Drops every entry; the bucket count and growth threshold stay.
  void 清空();
  // The saved form; empty without a table.
  字节集 到字节集() const;

  // The hash a key is filed under: an integer is its own hash; texts (by their GBK
  // bytes) and byte sets give d[0] + 31 d[1] + 31^2 d[2] + ... modulo 2^32.
  static std::uint32_t 取哈希值(const 键值& 键);

  // Diagnostics (0 without a table).
  std::int32_t bucket_count() const;
  std::int32_t growth_threshold() const;

  struct Handle;  // the shared table; opaque outside hash_table.cpp

 private:
  void drop();
  void adopt(Handle* handle);

  Handle* handle_ = nullptr;
  std::int32_t extra_refs_ = 0;
};
