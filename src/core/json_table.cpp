/*
 * Reads, changes and writes one JSON document held as a boost::json value and addressed by keys
 * that are either a plain top-level name or a path such as "//a.b[2]". split_key cuts the key into
 * segments; find follows them with step and gives the value to the converters behind the text and
 * number getters, while find_or_create adds the missing parts for the setters. Frozen tables are
 * built inside a FrozenArena, which must be sealed before the table is handed out. scalar_members
 * picks top-level scalars straight from the text, building no document.
 */
#include "core/json_table.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/parse_options.hpp>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace core {
namespace {

// One part of a path: a member name, then the list positions applied to its value in order. The
// name is a view into the caller's key, so the key must outlive the segment. An empty name means
// the indexes apply to the current value itself, as in "//[2]" on a root list.
struct Segment {
  std::string_view name;
  std::vector<std::size_t> indexes;  // 1-based list indexes that follow the name
};

// Splits a key into path segments. A key without "//" is one top-level member name.
std::vector<Segment> split_key(std::string_view key) {
  // "//a.b[2][1]" gives {a} and {b, indexes 2, 1}, whereas "a.b[2]" without the slashes is the
  // single member name "a.b[2]". A bare "//" gives no segments, which stands for the root.
  std::vector<Segment> out;
  if (key.size() < 2 || key.substr(0, 2) != "//") {
    out.push_back({key, {}});
    return out;
  }
  key.remove_prefix(2);
  if (key.empty()) return out;
  // A member whose own name begins with "//" is written with four slashes: keep the
  // first segment whole up to the next dot.
  std::size_t start = 0;
  // The test includes start == size so that an empty part after a final dot still gives a segment;
  // having neither name nor indexes, it leaves step where it is.
  while (start <= key.size()) {
    std::size_t dot = key.find('.', start);
    if (dot == std::string_view::npos) dot = key.size();
    std::string_view part = key.substr(start, dot - start);
    Segment seg;
    // Trailing "[n]" groups select list elements.
    while (!part.empty() && part.back() == ']') {
      std::size_t open = part.rfind('[');
      if (open == std::string_view::npos) break;
      std::string_view digits = part.substr(open + 1, part.size() - open - 2);
      std::size_t index = 0;
      auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
      // Brackets that don't hold a plain number stay part of the name: "a[x]" is a member called
      // "a[x]", and "a[x][2]" is element 2 of that member.
      if (ec != std::errc() || p != digits.data() + digits.size() || digits.empty()) break;
      // The groups are peeled off from the right, so each index goes in at the front to restore
      // the written order.
      seg.indexes.insert(seg.indexes.begin(), index);
      part = part.substr(0, open);
    }
    seg.name = part;
    out.push_back(seg);
    if (dot == key.size()) break;
    start = dot + 1;
  }
  return out;
}

// Moves from one value to the next along a segment and returns null as soon as something doesn't
// fit: a name asked of a non-object, an absent member, or an index on a non-list. Indexes count
// from 1, so 0 is refused before the subtraction can wrap.
const boost::json::value* step(const boost::json::value* at, const Segment& seg) {
  if (!seg.name.empty()) {
    const auto* obj = at->if_object();
    if (!obj) return nullptr;
    auto it = obj->find(seg.name);
    if (it == obj->end()) return nullptr;
    at = &it->value();
  }
  for (std::size_t index : seg.indexes) {
    const auto* arr = at->if_array();
    if (!arr || index < 1 || index > arr->size()) return nullptr;
    at = &(*arr)[index - 1];
  }
  return at;
}

// Casting a double outside the int64 range is undefined, so the ends are cut off first. The limit
// 9.2e18 lies just under 2^63 (about 9.223e18), and whatever reaches the cast fits. NaN becomes 0,
// and -3.9 becomes -3.
std::int64_t saturate_double(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (d <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(d);  // truncation toward zero
}

// Reads the integer at the start of a text and ignores what follows it. Leading blanks and tabs
// are skipped, as is one plus sign, which from_chars would not accept. Text without a leading
// number gives 0, and a number too large for int64 stops at the limit of its sign.
std::int64_t parse_digits(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  s.remove_prefix(i);
  if (s.empty()) return 0;
  std::int64_t v = 0;
  std::string_view body = s;
  if (body.front() == '+') body.remove_prefix(1);
  auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
  if (ec == std::errc::result_out_of_range) {
    return body.front() == '-' ? std::numeric_limits<std::int64_t>::min()
                               : std::numeric_limits<std::int64_t>::max();
  }
  if (ec != std::errc()) return 0;
  // "12.7" reads as 12, like a number stored as a double.
  (void)p;
  return v;
}

}  // namespace

JsonTable::JsonTable() : root_(boost::json::object()) {}
// The given value may live in another memory resource, such as a frozen table's arena. Naming the
// default storage here moves it when the resources match and makes a deep copy otherwise, so the
// new table doesn't depend on that resource.
JsonTable::JsonTable(boost::json::value root) : root_(std::move(root), boost::json::storage_ptr()) {}
// The copy goes to the default storage even when the source is frozen; an ordinary, changeable
// table results.
JsonTable::JsonTable(const JsonTable& other) : root_(other.root_, boost::json::storage_ptr()) {}

JsonTable& JsonTable::operator=(const JsonTable& other) {
  // The copy is made in this table's own storage first, so the assignment that follows can take it
  // over instead of copying a second time.
  if (this != &other) root_ = boost::json::value(other.root_, root_.storage());
  return *this;
}

namespace {

// The memory of a frozen table: blocks taken from the heap and handed out in order, none
// given back before the table goes. Once sealed (the table built), what is asked of it
// (a value copied out of the table that keeps its resource) comes from the heap instead,
// so the readers of a table on several threads never share its block pointer.
class FrozenArena final : public boost::json::memory_resource {
 public:
  // self receives the arena's address: the shared resource that owns it keeps it inside.
  FrozenArena(std::size_t first, FrozenArena** self) : next_(std::clamp<std::size_t>(first, 256, kFirstLimit)) {
    *self = this;
  }
  // Call this once the value tree is complete and before other threads see the table. From then on
  // do_allocate no longer touches at_, left_ or blocks_, which have no lock.
  void seal() { sealed_ = true; }
  std::size_t reserved() const { return reserved_; }

 private:
  // Small tables take one block of about their size; a large one grows by blocks of at
  // most 64 KiB, so that little stays unused at its end.
  static constexpr std::size_t kFirstLimit = 1024 * 1024;
  // Size of the blocks after the first, unless a single request needs more.
  static constexpr std::size_t kLaterBlock = 64 * 1024;

  // Hands out the next aligned piece of the current block. When it doesn't fit, a new block is
  // started and the rest of the old one stays unused: with 60 bytes left, a request for 100 opens
  // a 64 KiB block. Asking for n + align leaves room for the padding, so the second std::align
  // succeeds; a request for 100000 bytes aligned to 8 gets a block of 100008.
  void* do_allocate(std::size_t n, std::size_t align) override {
    if (sealed_) return ::operator new(n, std::align_val_t(align));
    void* p = at_;
    if (at_ == nullptr || !std::align(align, n, p, left_)) {
      const std::size_t size = std::max(next_, n + align);
      // Left unfilled: every value built here writes what it takes.
      blocks_.push_back({std::make_unique_for_overwrite<std::byte[]>(size), size});
      reserved_ += size;
      next_ = kLaterBlock;
      p = blocks_.back().data.get();
      left_ = size;
      std::align(align, n, p, left_);
    }
    at_ = static_cast<std::byte*>(p) + n;
    left_ -= n;
    return p;
  }
  // Memory can come from a block or, after sealing, from the heap, and only the address tells
  // which. Pieces inside a block are left alone, because they go with the arena; the others are
  // released with the same alignment they were allocated with.
  void do_deallocate(void* p, std::size_t n, std::size_t align) override {
    const auto* at = static_cast<const std::byte*>(p);
    for (const Block& block : blocks_) {
      if (at >= block.data.get() && at < block.data.get() + block.size) return;
    }
    ::operator delete(p, n, std::align_val_t(align));
  }
  // Boost.JSON takes over memory between values only when their resources are equal. Two arenas
  // must therefore never compare equal, or a value could keep pointers into an arena that is
  // already gone.
  bool do_is_equal(const boost::json::memory_resource& other) const noexcept override { return this == &other; }

  struct Block {
    std::unique_ptr<std::byte[]> data;
    std::size_t size;
  };
  std::vector<Block> blocks_;
  // Next free byte of the newest block, with left_ bytes after it; null until the first request.
  void* at_ = nullptr;
  std::size_t left_ = 0;
  std::size_t next_;
  // Sum of the block sizes, including what is still unused in them.
  std::size_t reserved_ = 0;
  bool sealed_ = false;
};

using FrozenResource = boost::json::detail::shared_resource_impl<FrozenArena>;

// Where the arena sits inside the shared resource that owns it (the same for every one).
std::atomic<std::ptrdiff_t> g_arena_offset{-1};

// A new arena and the storage that owns it.
boost::json::storage_ptr make_arena(std::size_t first, FrozenArena*& arena) {
  // The arena's constructor writes its own address into arena. The raw pointer is valid only as
  // long as some storage_ptr keeps the shared resource alive.
  boost::json::storage_ptr storage = boost::json::make_shared_resource<FrozenArena>(first, &arena);
  g_arena_offset.store(reinterpret_cast<const std::byte*>(arena) - reinterpret_cast<const std::byte*>(storage.get()));
  return storage;
}

// Finds the arena behind a storage, or null when the storage is of another kind. The dynamic_cast
// must succeed before the offset is applied, since the pointer arithmetic would be meaningless on
// another resource; an offset of -1 means no arena was made yet.
const FrozenArena* arena_of(const boost::json::storage_ptr& storage) {
  const std::ptrdiff_t offset = g_arena_offset.load();
  if (offset < 0 || dynamic_cast<const FrozenResource*>(storage.get()) == nullptr) return nullptr;
  return reinterpret_cast<const FrozenArena*>(reinterpret_cast<const std::byte*>(storage.get()) + offset);
}

}  // namespace

// Makes a read-only deep copy packed into an arena. The estimate only sizes the first block,
// within 256 bytes to 1 MiB: an estimated text of 1000 bytes asks for a block of 4000, one of
// 300000 bytes gets the 1 MiB limit.
std::shared_ptr<const JsonTable> JsonTable::frozen(const JsonTable& table) {
  // Parsed, a document takes some three to five times its text.
  FrozenArena* built = nullptr;
  boost::json::storage_ptr arena = make_arena(size_estimate(table.root_) * 4, built);
  auto copy = std::make_shared<JsonTable>();
  // Built in place: assigning would copy it back to the heap.
  std::destroy_at(&copy->root_);
  // The value holds a reference to the arena's storage, so the arena lives exactly as long as
  // something built in it, even after the local storage_ptr is gone.
  std::construct_at(&copy->root_, table.root_, arena);
  built->seal();
  return copy;
}

// Parses straight into an arena, which spares the heap tree that frozen would copy from. Gives
// null for malformed text and for a root that isn't an object; the arena then goes with the local
// handles.
std::shared_ptr<const JsonTable> JsonTable::frozen_parse(std::string_view utf8) {
  FrozenArena* built = nullptr;
  boost::json::storage_ptr arena = make_arena(utf8.size() * 4, built);
  boost::system::error_code ec;
  boost::json::value v = boost::json::parse(utf8, ec, arena);
  if (ec || !v.is_object()) return nullptr;
  auto table = std::make_shared<JsonTable>();
  std::destroy_at(&table->root_);
  // Move construction takes the storage along with the contents, so the root stays in the arena.
  // It is the reason for destroying and rebuilding the root, as a value keeps its resource through
  // assignment.
  std::construct_at(&table->root_, std::move(v));
  built->seal();
  return table;
}

// Counts the blocks the arena reserved rather than the bytes in use. It is 0 for a table that
// isn't frozen, and also for an ordinary copy of a frozen one.
std::size_t JsonTable::frozen_bytes() const {
  const FrozenArena* arena = arena_of(root_.storage());
  return arena != nullptr ? arena->reserved() : 0;
}

// Succeeds only if the root is of the wanted kind, so "[1]" fails when an object is asked for. On
// failure the former contents are gone and the root is an empty list or object of the wanted kind.
bool JsonTable::parse(std::string_view utf8, bool want_list) {
  boost::system::error_code ec;
  boost::json::value v = boost::json::parse(utf8, ec);
  if (ec || (want_list ? !v.is_array() : !v.is_object())) {
    root_ = want_list ? boost::json::value(boost::json::array()) : boost::json::value(boost::json::object());
    return false;
  }
  root_ = std::move(v);
  return true;
}

namespace {

// Follows the parse, keeping only the scalars of the wanted top-level members.
struct MemberPicker {
  // basic_parser requires these four limits of its handler and reports an error for input that
  // exceeds them.
  static constexpr std::size_t max_object_size = boost::json::object::max_size();
  static constexpr std::size_t max_array_size = boost::json::array::max_size();
  static constexpr std::size_t max_key_size = boost::json::string::max_size();
  static constexpr std::size_t max_string_size = boost::json::string::max_size();

  std::span<const std::string_view> names;
  std::span<boost::json::value> values;
  // Number of open objects and lists. Members of the root object are read at depth 1; a key at
  // that depth can only belong to the root object, because an object inside a root list is already
  // at depth 2.
  int depth = 0;
  bool root_is_object = false;
  std::string key;     // the top-level key being read
  std::string text;    // the string value being read for a wanted member
  int wanted = -1;     // index of the member whose value comes next at depth 1, or -1

  // Stores a finished value if it belongs to a wanted top-level member, then clears wanted so the
  // next value needs a key of its own. Values deeper down change nothing.
  void take(boost::json::value v) {
    if (depth == 1 && wanted >= 0) values[static_cast<std::size_t>(wanted)] = std::move(v);
    if (depth == 1) wanted = -1;
  }
  bool on_document_begin(boost::json::error_code&) { return true; }
  bool on_document_end(boost::json::error_code&) { return true; }
  bool on_object_begin(boost::json::error_code&) {
    if (depth == 0) root_is_object = true;
    // Must come before the depth goes up: the object counts as the value of its member, which is
    // stored as null, and wanted is cleared so that nothing inside the object is taken for it.
    take(nullptr);
    ++depth;
    return true;
  }
  bool on_object_end(std::size_t, boost::json::error_code&) {
    --depth;
    return true;
  }
  bool on_array_begin(boost::json::error_code&) {
    take(nullptr);
    ++depth;
    return true;
  }
  bool on_array_end(std::size_t, boost::json::error_code&) {
    --depth;
    return true;
  }
  bool on_key_part(boost::json::string_view s, std::size_t, boost::json::error_code&) {
    if (depth == 1) key.append(s.data(), s.size());
    return true;
  }
  // Receives the last piece of a key, after any pieces given to on_key_part, so the comparison
  // needs the joined text. If names holds the same name twice, the later position gets the value;
  // if the document repeats a member, its later value replaces the earlier one.
  bool on_key(boost::json::string_view s, std::size_t, boost::json::error_code&) {
    if (depth != 1) return true;
    key.append(s.data(), s.size());
    wanted = -1;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == key) wanted = static_cast<int>(i);
    }
    key.clear();
    return true;
  }
  bool on_string_part(boost::json::string_view s, std::size_t, boost::json::error_code&) {
    if (depth == 1 && wanted >= 0) text.append(s.data(), s.size());
    return true;
  }
  // As with keys, this brings only the final piece; earlier ones are already in text. The buffer
  // is emptied after use so that the next wanted string starts fresh.
  bool on_string(boost::json::string_view s, std::size_t, boost::json::error_code&) {
    if (depth == 1 && wanted >= 0) {
      text.append(s.data(), s.size());
      take(boost::json::string(text));
      text.clear();
    } else {
      take(nullptr);
    }
    return true;
  }
  bool on_number_part(boost::json::string_view, boost::json::error_code&) { return true; }
  bool on_int64(std::int64_t i, boost::json::string_view, boost::json::error_code&) {
    take(i);
    return true;
  }
  bool on_uint64(std::uint64_t u, boost::json::string_view, boost::json::error_code&) {
    take(u);
    return true;
  }
  bool on_double(double d, boost::json::string_view, boost::json::error_code&) {
    take(d);
    return true;
  }
  bool on_bool(bool b, boost::json::error_code&) {
    take(b);
    return true;
  }
  bool on_null(boost::json::error_code&) {
    take(nullptr);
    return true;
  }
  bool on_comment_part(boost::json::string_view, boost::json::error_code&) { return true; }
  bool on_comment(boost::json::string_view, boost::json::error_code&) { return true; }
};

}  // namespace

// Fills values[i] with the scalar of names[i]. An absent member, an object or a list leaves null,
// the same as a JSON null. The values count only when true is returned, because members read
// before a syntax error have already been stored.
bool JsonTable::scalar_members(std::string_view utf8, std::span<const std::string_view> names,
                               std::span<boost::json::value> values) {
  if (values.size() < names.size()) return false;
  for (auto& v : values) v = nullptr;
  boost::json::basic_parser<MemberPicker> p(boost::json::parse_options{});
  p.handler().names = names;
  p.handler().values = values;
  boost::json::error_code ec;
  // The false says that no more text follows, so a document cut short is an error. The parser
  // stops after the root value and the space behind it: for "{} x" it consumes 3 of 4 bytes, and
  // the length check refuses the text.
  const std::size_t n = p.write_some(false, utf8.data(), utf8.size(), ec);
  return !ec && n == utf8.size() && p.done() && p.handler().root_is_object;
}

// A failed parse isn't reported here; the caller gets an empty table.
JsonTable JsonTable::from_text(std::string_view utf8) {
  JsonTable t;
  t.parse(utf8);
  return t;
}

// The pointer leads into this table and holds only until the table is changed or destroyed. Null
// means the path doesn't exist, which differs from a pointer to a JSON null.
const boost::json::value* JsonTable::find(std::string_view key) const {
  if (key.empty() || key == "//") return &root_;
  const boost::json::value* at = &root_;
  for (const Segment& seg : split_key(key)) {
    at = step(at, seg);
    if (!at) return nullptr;
  }
  return at;
}

// Gives scalars as plain text without quotes. Null, objects and lists give an empty string.
std::string JsonTable::value_text(const boost::json::value& v) {
  switch (v.kind()) {
    case boost::json::kind::string: return std::string(v.get_string());
    case boost::json::kind::int64: return std::to_string(v.get_int64());
    case boost::json::kind::uint64: return std::to_string(v.get_uint64());
    case boost::json::kind::double_: {
      double d = v.get_double();
      // Whole doubles are written as integers, so 12.0 reads "12". The bound 9e15 is below 2^53,
      // up to which a double holds every whole number exactly. Other values use the shortest text
      // that reads back the same, such as "0.1".
      if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9e15) {
        return std::to_string(static_cast<std::int64_t>(d));
      }
      char buf[32];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
      return ec == std::errc() ? std::string(buf, end) : std::string();
    }
    case boost::json::kind::bool_: return v.get_bool() ? "true" : "false";
    default: return std::string();
  }
}

// Converts a scalar to an integer and saturates instead of wrapping: a uint64 above the int64
// maximum becomes that maximum. Booleans give 1 or 0; null, objects and lists give 0.
std::int64_t JsonTable::value_integer64(const boost::json::value& v) {
  switch (v.kind()) {
    case boost::json::kind::int64: return v.get_int64();
    case boost::json::kind::uint64:
      return v.get_uint64() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                 ? std::numeric_limits<std::int64_t>::max()
                 : static_cast<std::int64_t>(v.get_uint64());
    case boost::json::kind::double_: return saturate_double(v.get_double());
    case boost::json::kind::string: return parse_digits(v.get_string());
    case boost::json::kind::bool_: return v.get_bool() ? 1 : 0;
    default: return 0;
  }
}

// Narrows the 64-bit result by clamping, so 3000000000 becomes 2147483647 and not a negative
// number.
std::int32_t JsonTable::value_integer(const boost::json::value& v) {
  std::int64_t x = value_integer64(v);
  if (x > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (x < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(x);
}

std::string JsonTable::text(std::string_view key) const {
  const auto* v = find(key);
  return v ? value_text(*v) : std::string();
}

std::int32_t JsonTable::integer(std::string_view key) const {
  const auto* v = find(key);
  return v ? value_integer(*v) : 0;
}

std::int64_t JsonTable::integer64(std::string_view key) const {
  const auto* v = find(key);
  return v ? value_integer64(*v) : 0;
}

// Doubles are returned directly, as the integer path would cut off their fraction. A string is
// read up to the end of its leading number, so "1.5kg" gives 1.5.
double JsonTable::number(std::string_view key) const {
  const auto* v = find(key);
  if (!v) return 0;
  if (v->is_double()) return v->get_double();
  if (v->is_string()) {
    double d = 0;
    std::string_view s = v->get_string();
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    (void)p;
    return ec == std::errc() ? d : 0;
  }
  return static_cast<double>(value_integer64(*v));
}

// True also for a member whose value is null, since only the path counts.
bool JsonTable::has(std::string_view key) const { return find(key) != nullptr; }

bool JsonTable::is_object(std::string_view key) const {
  const auto* v = find(key);
  return v && v->is_object();
}

// The result is an independent deep copy; changing it leaves this table as it was. Anything but an
// object gives an empty table.
JsonTable JsonTable::object(std::string_view key) const {
  const auto* v = find(key);
  if (v && v->is_object()) return JsonTable(*v);
  return JsonTable();
}

std::vector<std::string> JsonTable::member_names(std::string_view key) const {
  std::vector<std::string> names;
  const auto* v = find(key);
  if (v && v->is_object()) {
    names.reserve(v->get_object().size());
    for (const auto& kv : v->get_object()) names.emplace_back(kv.key());
  }
  return names;
}

std::size_t JsonTable::size(std::string_view key) const {
  const auto* v = find(key);
  if (!v) return 0;
  if (v->is_object()) return v->get_object().size();
  if (v->is_array()) return v->get_array().size();
  return 0;
}

// Like find, but builds what the path lacks. A null on the way turns into an object or list as the
// next part needs, while another value of the wrong kind is refused and never overwritten. What
// earlier segments added stays in place when a later one fails.
boost::json::value* JsonTable::find_or_create(std::string_view key) {
  if (key.empty() || key == "//") return &root_;
  boost::json::value* at = &root_;
  for (const Segment& seg : split_key(key)) {
    if (!seg.name.empty()) {
      if (!at->is_object()) {
        if (!at->is_null()) return nullptr;
        *at = boost::json::object();
      }
      // The [] operator inserts a null under a new name; the next segment or the setter then fills
      // it.
      at = &at->get_object()[seg.name];
    }
    for (std::size_t index : seg.indexes) {
      if (at->is_null()) *at = boost::json::array();
      auto* arr = at->if_array();
      // An index may be at most one past the end, which appends: a list of 2 accepts 3 but not 4,
      // so lists never get gaps.
      if (!arr || index < 1 || index > arr->size() + 1) return nullptr;
      if (index == arr->size() + 1) arr->emplace_back(nullptr);
      at = &(*arr)[index - 1];
    }
  }
  return at;
}

// With an empty key or "//" the root itself is replaced.
bool JsonTable::set_value(std::string_view key, boost::json::value value) {
  boost::json::value* at = find_or_create(key);
  if (!at) return false;
  *at = std::move(value);
  return true;
}

bool JsonTable::set_text(std::string_view key, std::string_view value) {
  return set_value(key, boost::json::string(value));
}

bool JsonTable::set_int(std::string_view key, std::int64_t value) { return set_value(key, value); }

bool JsonTable::set_number(std::string_view key, double value) { return set_value(key, value); }

// set_value takes its argument by value, so the source is copied before this table changes. A
// table can therefore be stored inside itself.
bool JsonTable::set_object(std::string_view key, const JsonTable& value) {
  return set_value(key, value.root());
}

// Walks to the parent of the last segment, then removes one list element or one member. Nothing is
// created, and a path that doesn't exist returns false. "//" has no last segment, so the root
// can't be removed.
bool JsonTable::remove(std::string_view key) {
  auto segs = split_key(key);
  if (segs.empty()) return false;
  Segment last = segs.back();
  segs.pop_back();
  const boost::json::value* parent = &root_;
  for (const Segment& seg : segs) {
    parent = step(parent, seg);
    if (!parent) return false;
  }
  // Dropping const is allowed here because the pointer was reached from this non-const table's own
  // root_; step is shared with the const lookups.
  auto* at = const_cast<boost::json::value*>(parent);
  if (!last.indexes.empty()) {
    // The same segment without its final index names the list to erase from: for "a[2][1]" the
    // holder is a[2], and its element 1 goes. The elements after it move down by one.
    Segment holder{last.name, {last.indexes.begin(), last.indexes.end() - 1}};
    const boost::json::value* list = step(at, holder);
    if (!list) return false;
    auto* arr = const_cast<boost::json::value*>(list)->if_array();
    std::size_t index = last.indexes.back();
    if (!arr || index < 1 || index > arr->size()) return false;
    arr->erase(arr->begin() + static_cast<std::ptrdiff_t>(index - 1));
    return true;
  }
  auto* obj = at->if_object();
  if (!obj) return false;
  auto it = obj->find(last.name);
  if (it == obj->end()) return false;
  // A plain erase would move the last member into the gap; stable_erase keeps the order of the
  // others, which member_names and dump follow.
  obj->stable_erase(it);
  return true;
}

std::string JsonTable::dump() const { return boost::json::serialize(root_); }

namespace {

// Bytes of a string as the serializer writes it, quotes included.
std::size_t quoted_size(std::string_view s) {
  std::size_t n = 2 + s.size();
  // The bytes must be unsigned: as signed chars, UTF-8 bytes from 0x80 up would be negative and
  // count as control bytes.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      n += 1;
    } else if (c < 0x20) {
      // \b \f \n \r \t take two bytes, the other control bytes \u00XX six.
      n += (c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t') ? 1 : 5;
    }
  }
  return n;
}

// Length of an integer as text, with its minus sign: -42 gives 3. The longest 64-bit value takes
// 20 characters, so the buffer suffices.
template <class T>
std::size_t digits(T v) {
  char buffer[24];
  return static_cast<std::size_t>(std::to_chars(buffer, buffer + sizeof buffer, v).ptr - buffer);
}

}  // namespace

namespace {

// Counts decimal digits by division, starting from 1 so that 0 counts as one digit.
std::size_t digits_of(std::uint64_t v) {
  std::size_t n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

}  // namespace

// Quick guess at the compact text length, without looking for characters that need escapes and
// with a fixed width for doubles. Per member the 3 covers two quotes and the colon:
// {"a":1,"b":-20} gives 2 + 1 + (1+3+1) + (1+3+3) = 15.
std::size_t JsonTable::size_estimate(const boost::json::value& v) {
  switch (v.kind()) {
    case boost::json::kind::object: {
      const auto& o = v.get_object();
      std::size_t n = 2 + (o.empty() ? 0 : o.size() - 1);
      for (const auto& member : o) n += member.key().size() + 3 + size_estimate(member.value());
      return n;
    }
    case boost::json::kind::array: {
      const auto& a = v.get_array();
      std::size_t n = 2 + (a.empty() ? 0 : a.size() - 1);
      for (const auto& element : a) n += size_estimate(element);
      return n;
    }
    case boost::json::kind::string: return v.get_string().size() + 2;
    case boost::json::kind::int64: {
      const std::int64_t i = v.get_int64();
      // The sign is removed in unsigned arithmetic, because negating the smallest int64 as a
      // signed number would overflow.
      return i < 0 ? 1 + digits_of(0 - static_cast<std::uint64_t>(i)) : digits_of(static_cast<std::uint64_t>(i));
    }
    case boost::json::kind::uint64: return digits_of(v.get_uint64());
    // The longest a double is written ("-1.2345678901234567E-308").
    case boost::json::kind::double_: return 25;
    case boost::json::kind::bool_: return v.get_bool() ? 4 : 5;
    case boost::json::kind::null: return 4;
  }
  return 0;
}

// Length of the text dump would write, found without building it. Unlike size_estimate it counts
// escapes, and it serializes each double to learn its length.
std::size_t JsonTable::compact_size(const boost::json::value& v) {
  switch (v.kind()) {
    case boost::json::kind::object: {
      const auto& o = v.get_object();
      std::size_t n = 2 + (o.empty() ? 0 : o.size() - 1);
      for (const auto& member : o) n += quoted_size(member.key()) + 1 + compact_size(member.value());
      return n;
    }
    case boost::json::kind::array: {
      const auto& a = v.get_array();
      std::size_t n = 2 + (a.empty() ? 0 : a.size() - 1);
      for (const auto& element : a) n += compact_size(element);
      return n;
    }
    case boost::json::kind::string: return quoted_size(v.get_string());
    case boost::json::kind::int64: return digits(v.get_int64());
    case boost::json::kind::uint64: return digits(v.get_uint64());
    case boost::json::kind::double_: return boost::json::serialize(v).size();
    case boost::json::kind::bool_: return v.get_bool() ? 4 : 5;
    case boost::json::kind::null: return 4;
  }
  return 0;
}

namespace {

// Writes a value with two spaces of indent per level. The caller has already placed the position
// of the first character, so only inner lines and the closing bracket are indented here. Scalars
// and empty containers go to the serializer, which keeps {} and [] on one line.
void write_formatted(const boost::json::value& v, int depth, std::string& out) {
  const auto indent = [&out](int level) { out.append(static_cast<std::size_t>(level) * 2, ' '); };
  if (v.is_object() && !v.get_object().empty()) {
    out += "{\n";
    bool first = true;
    for (const auto& member : v.get_object()) {
      if (!first) out += ",\n";
      first = false;
      indent(depth + 1);
      out += boost::json::serialize(boost::json::string_view(member.key()));
      out += ": ";
      write_formatted(member.value(), depth + 1, out);
    }
    out += '\n';
    indent(depth);
    out += '}';
  } else if (v.is_array() && !v.get_array().empty()) {
    out += "[\n";
    bool first = true;
    for (const boost::json::value& element : v.get_array()) {
      if (!first) out += ",\n";
      first = false;
      indent(depth + 1);
      write_formatted(element, depth + 1, out);
    }
    out += '\n';
    indent(depth);
    out += ']';
  } else {
    out += boost::json::serialize(v);
  }
}

}  // namespace

std::string JsonTable::dump_formatted() const {
  std::string out;
  write_formatted(root_, 0, out);
  out += '\n';
  return out;
}

// A root holding a number, text or boolean is never empty, even if it is 0 or "".
bool JsonTable::empty() const {
  if (root_.is_object()) return root_.get_object().empty();
  if (root_.is_array()) return root_.get_array().empty();
  return root_.is_null();
}

}  // namespace core
