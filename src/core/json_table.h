// One JSON document (an object, or a list for the few list-shaped files) read and
// written by key. Every table, configuration file and character document goes through
// here, so the "not set" rules live in one place:
//   - "//a.b.c" is a path of member names; "name[3]" is the 3rd element (1-based) of a
//     list; a key without the leading "//" names a top-level member as it stands.
//   - whatever a path does not reach reads as 0, as the empty text or as an empty object;
//   - a number read as text gives its decimal digits, a text read as a number its digits.
// Members keep their insertion order; removal keeps the order of the rest.
#pragma once

#include <boost/json/value.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class JsonTable {
 public:
  JsonTable();
  // Every table that can change keeps its values on the heap: a value that lives in
  // another memory resource (a frozen table's) is copied out, never moved.
  explicit JsonTable(boost::json::value root);
  JsonTable(const JsonTable& other);
  JsonTable& operator=(const JsonTable& other);
  JsonTable(JsonTable&& other) noexcept = default;
  JsonTable& operator=(JsonTable&& other) = default;

  // An immutable copy that readers on several threads share: the whole document in one
  // arena of its own, built in a few blocks and released at once (no free per member,
  // whichever thread lets it go last). nullptr from frozen_parse for a text that is no
  // JSON object.
  static std::shared_ptr<const JsonTable> frozen(const JsonTable& table);
  static std::shared_ptr<const JsonTable> frozen_parse(std::string_view utf8);
  // The memory a frozen table took; 0 for any other.
  std::size_t frozen_bytes() const;

  // Parses UTF-8 JSON text. A table must hold an object; with want_list, a list.
  // On failure the table is left empty (an empty object, or an empty list) and false
  // is returned.
  bool parse(std::string_view utf8, bool want_list = false);
  static JsonTable from_text(std::string_view utf8);  // empty object when unparsable
  // A few top-level members of an object text, read without building the table: for
  // each name the value parse would keep (the last of duplicates; null when absent, and
  // null also for an object or list, which no scalar read tells from null). False, with
  // the values meaningless, when parse would fail on the text.
  static bool scalar_members(std::string_view utf8, std::span<const std::string_view> names,
                             std::span<boost::json::value> values);

  std::string text(std::string_view key) const;
  std::int32_t integer(std::string_view key) const;  // saturated to int32
  std::int64_t integer64(std::string_view key) const;
  double number(std::string_view key) const;
  bool has(std::string_view key) const;
  bool is_object(std::string_view key) const;
  JsonTable object(std::string_view key) const;  // a copy; empty object when not an object
  // Member names of the object at key ("" or "//" for the root), in stored order.
  std::vector<std::string> member_names(std::string_view key = "") const;
  std::size_t size(std::string_view key = "") const;  // members of an object, elements of a list

  // Writes create missing objects along the path. A list element can be replaced, or
  // appended when its index is one past the end.
  bool set_text(std::string_view key, std::string_view value);
  bool set_int(std::string_view key, std::int64_t value);
  bool set_number(std::string_view key, double value);
  bool set_value(std::string_view key, boost::json::value value);
  bool set_object(std::string_view key, const JsonTable& value);
  bool remove(std::string_view key);

  // Compact UTF-8 JSON text.
  std::string dump() const;
  // The length of the text dump() writes for a value, without writing it.
  static std::size_t compact_size(const boost::json::value& v);
  // The same, quickly, without looking into texts for what they escape: exact but for
  // escapes and floating-point numbers, and never less than a sixth of compact_size.
  static std::size_t size_estimate(const boost::json::value& v);
  // The same, laid out for people: one member or element a line, indented by two
  // spaces a level, members in their stored order. What a panel writes back to a file
  // the operators also edit by hand.
  std::string dump_formatted() const;
  bool empty() const;

  const boost::json::value& root() const { return root_; }
  boost::json::value& root() { return root_; }
  // The value a key reaches, or nullptr.
  const boost::json::value* find(std::string_view key) const;

  // Conversions used by every typed read, exposed for code that walks values itself.
  static std::string value_text(const boost::json::value& v);
  static std::int64_t value_integer64(const boost::json::value& v);
  static std::int32_t value_integer(const boost::json::value& v);

 private:
  boost::json::value* find_or_create(std::string_view key);
  boost::json::value root_;
};

}  // namespace core

using 配置表 = core::JsonTable;
