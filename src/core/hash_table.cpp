/*
 * A chained hash table whose keys and values are integers, texts or byte sets, one kind for each
 * side, with a flat byte form for saving. Public methods check the variant against the table's
 * kinds, turn texts into the stored form and then work on the Handle; texts are turned back on the
 * way out. Copies of an object share one Handle, so a change made through one shows in the others,
 * and the last reference frees it. Only the reference count is atomic: access to buckets and
 * entries must be kept apart by the callers.
 */
#include "core/hash_table.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <new>

#include "core/text.h"

namespace {

using 键值 = 哈希表类::键值;
using 字节集 = 哈希表类::字节集;

// Loading uses this too, because the saved form carries no load factor.
constexpr float kDefaultLoadFactor = 0.75f;
constexpr std::int32_t kDefaultBuckets = 11;

// Takes a plain number so that words read from saved bytes can be checked before they are cast to
// the enum.
bool valid_kind(std::int32_t kind) {
  return kind == 哈希表类::整数型 || kind == 哈希表类::文本型 || kind == 哈希表类::字节集型;
}

// Variant index of each kind.
std::size_t index_of(哈希表类::类型 kind) {
  return kind == 哈希表类::整数型 ? 0 : kind == 哈希表类::文本型 ? 1 : 2;
}

// h = d[0] + 31 d[1] + 31^2 d[2] + ... mod 2^32, computed from the last byte back.
std::uint32_t hash_bytes(const std::uint8_t* data, std::size_t n) {
  std::uint32_t h = 0;
  // For the bytes 1, 2 the hash goes 2, then 2 * 31 + 1 = 63. Unsigned arithmetic makes the wrap
  // well defined.
  for (std::size_t i = n; i-- > 0;) h = h * 31u + data[i];
  return h;
}

// Expects the stored form, so a text is hashed by its GBK bytes. An integer is its own hash, bit
// for bit.
std::uint32_t hash_of(const 键值& key) {
  switch (key.index()) {
    case 0: return static_cast<std::uint32_t>(std::get<0>(key));
    case 1: {
      const std::string& text = std::get<1>(key);
      return hash_bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    default: {
      const 字节集& bytes = std::get<2>(key);
      return hash_bytes(bytes.data(), bytes.size());
    }
  }
}

// Rounds down: 11 buckets at 0.75 give 8. One bucket gives 0, which only means that the first
// insertion grows the table.
std::int32_t threshold_of(std::int32_t buckets, float load_factor) {
  return static_cast<std::int32_t>(static_cast<double>(buckets) * static_cast<double>(load_factor));
}

// A text as the table keeps it: GBK, ending at its first zero byte like the platform's
// zero-terminated texts, so hashing, saving and loading agree.
std::string stored_text(const std::string& utf8) {
  std::string gbk = core::utf8_to_gbk(utf8);
  gbk.resize(std::strlen(gbk.c_str()));
  return gbk;
}

// Each entry owns the one after it. The hash is kept so that growing need not hash the keys again
// and a look-up can pass over most strangers without comparing keys.
struct Entry {
  std::uint32_t hash = 0;
  键值 key;
  键值 value;
  std::unique_ptr<Entry> next;
};

// Unlinks a chain one entry at a time, so a long chain never recurses in destructors.
void free_chain(std::unique_ptr<Entry>& head) {
  while (head) head = std::move(head->next);
}

}  // namespace

// The shared table itself. It is born with one reference, which belongs to the object that adopts
// it.
struct 哈希表类::Handle {
  std::atomic<std::int32_t> refs{1};
  std::vector<std::unique_ptr<Entry>> buckets;
  std::int32_t count = 0;
  std::int32_t threshold = 0;
  float load_factor = kDefaultLoadFactor;
  类型 key_kind = 整数型;
  类型 value_kind = 整数型;

  // Goes through clear because destroying the bucket vector directly would free long chains
  // recursively.
  ~Handle() { clear(); }

  // Buckets and threshold stay as they are, so an emptied table keeps the size it had grown to.
  void clear() {
    for (auto& head : buckets) free_chain(head);
    count = 0;
  }

  // Dropping the top bit keeps the number within the positive 32-bit range: key -1 hashes to
  // 0xFFFFFFFF, becomes 2147483647 and lands in bucket 1 of 11. There must be at least one bucket.
  std::size_t bucket_of(std::uint32_t hash) const { return (hash & 0x7FFFFFFFu) % buckets.size(); }

  // Only texts change form. Keys and values are compared in the stored form, so whatever is
  // searched for must pass through here first.
  static 键值 to_stored(const 键值& v) { return v.index() == 1 ? 键值(stored_text(std::get<1>(v))) : v; }

  static 键值 to_caller(const 键值& v) {
    if (v.index() != 1) return v;
    return core::gbk_to_utf8(std::get<1>(v));
  }

  Entry* find(const 键值& stored_key, std::uint32_t hash) const {
    for (Entry* e = buckets[bucket_of(hash)].get(); e; e = e->next.get()) {
      if (e->hash == hash && e->key == stored_key) return e;
    }
    return nullptr;
  }

  // Every entry moves, bucket by bucket and along each chain from its head, to the front
  // of its new chain: this reverses chains that stay together, as saved tables show.
  void grow() {
    // 11 buckets become 23, and the threshold goes from 8 to 17.
    std::int32_t new_count = static_cast<std::int32_t>(2 * buckets.size() + 1);
    std::vector<std::unique_ptr<Entry>> old = std::move(buckets);
    // The new array must be in place before the loop, since bucket_of divides by its size.
    buckets = std::vector<std::unique_ptr<Entry>>(static_cast<std::size_t>(new_count));
    threshold = threshold_of(new_count, load_factor);
    for (auto& head : old) {
      while (head) {
        std::unique_ptr<Entry> e = std::move(head);
        // The rest of the old chain is taken off first, because e->next is about to be overwritten
        // with the new chain.
        head = std::move(e->next);
        auto& target = buckets[bucket_of(e->hash)];
        e->next = std::move(target);
        target = std::move(e);
      }
    }
  }

  // Both already in the stored form.
  std::int32_t put(键值 key, 键值 value) {
    // Hashed before the key is moved into its entry. The result is 1 when an existing key got a
    // new value, 0 when an entry was added.
    std::uint32_t hash = hash_of(key);
    if (Entry* e = find(key, hash)) {
      e->value = std::move(value);
      return 1;
    }
    // Only a new key can grow the table, and it must do so before the bucket is picked, as growing
    // changes where the hash lands. With 11 buckets at 0.75, the ninth key triggers it.
    if (count >= threshold) grow();
    auto& head = buckets[bucket_of(hash)];
    auto e = std::make_unique<Entry>();
    e->hash = hash;
    e->key = std::move(key);
    e->value = std::move(value);
    e->next = std::move(head);
    head = std::move(e);
    ++count;
    return 0;
  }

  template <class F>
  void each(F&& f) const {
    // Visits buckets in order and each chain from its head, which fixes the order of saved slots
    // and listed keys. The callback must not add or remove entries.
    for (const auto& head : buckets) {
      for (const Entry* e = head.get(); e; e = e->next.get()) f(*e);
    }
  }
};

namespace {

// Hands back a table holding one reference, or null when the buckets cannot be allocated. The
// caller has checked the kinds and that buckets is positive.
哈希表类::Handle* make_table(哈希表类::类型 key_kind, 哈希表类::类型 value_kind, std::int32_t buckets,
                         float load_factor) {
  auto handle = std::make_unique<哈希表类::Handle>();
  try {
    handle->buckets.resize(static_cast<std::size_t>(buckets));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  handle->threshold = threshold_of(buckets, load_factor);
  handle->load_factor = load_factor;
  handle->key_kind = key_kind;
  handle->value_kind = value_kind;
  return handle.release();
}

// Lowest byte first, whatever the machine: 258 is written as 2, 1, 0, 0.
void put_word(字节集& out, std::size_t at, std::int32_t v) {
  std::uint32_t u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u >> (8 * i));
}

void append_word(字节集& out, std::int32_t v) {
  out.resize(out.size() + 4);
  put_word(out, out.size() - 4, v);
}

// Reverses put_word. The caller must make sure that four bytes lie at this position.
std::int32_t word_at(std::span<const std::uint8_t> data, std::size_t at) {
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | data[at + static_cast<std::size_t>(i)];
  return static_cast<std::int32_t>(u);
}

// The slot word of one key or value; its data (texts and byte sets) goes to the data area.
std::int32_t save_item(const 键值& v, 字节集& data_area, std::size_t data_start) {
  // An integer is stored in the slot itself; the other kinds leave an offset there, counted from
  // the start of the whole saved form and taken before their data is appended.
  if (v.index() == 0) return std::get<0>(v);
  auto offset = static_cast<std::int32_t>(data_start + data_area.size());
  if (v.index() == 1) {
    const std::string& text = std::get<1>(v);
    data_area.insert(data_area.end(), text.begin(), text.end());
    // The closing zero is how load_item finds the end of the text.
    data_area.push_back(0);
  } else {
    const 字节集& bytes = std::get<2>(v);
    // Two words precede the bytes; load_item reads only the second, the length.
    append_word(data_area, 1);
    append_word(data_area, static_cast<std::int32_t>(bytes.size()));
    data_area.insert(data_area.end(), bytes.begin(), bytes.end());
  }
  return offset;
}

// Reads one key or value of a saved form; false when its data does not lie inside the bytes.
bool load_item(std::span<const std::uint8_t> data, 哈希表类::类型 kind, std::int32_t word, 键值& out) {
  if (kind == 哈希表类::整数型) {
    out = word;
    return true;
  }
  if (word < 0) return false;
  auto at = static_cast<std::size_t>(word);
  if (kind == 哈希表类::文本型) {
    // Without this check the subtraction below would wrap, and memchr would search past the end.
    if (at >= data.size()) return false;
    const auto* begin = data.data() + at;
    const auto* zero = static_cast<const std::uint8_t*>(std::memchr(begin, 0, data.size() - at));
    if (!zero) return false;
    out = std::string(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(zero - begin));
    return true;
  }
  // Testing the position first keeps the subtraction from wrapping; the 8 bytes are the two words
  // before the data.
  if (at > data.size() || data.size() - at < 8) return false;
  std::int32_t n = word_at(data, at + 4);
  if (n < 0 || data.size() - at - 8 < static_cast<std::size_t>(n)) return false;
  out = 字节集(data.begin() + static_cast<std::ptrdiff_t>(at + 8),
              data.begin() + static_cast<std::ptrdiff_t>(at + 8 + static_cast<std::size_t>(n)));
  return true;
}

}  // namespace

// Shares the table instead of copying entries. One reference is added, however many extra ones the
// other object holds.
哈希表类::哈希表类(const 哈希表类& other) : handle_(other.handle_) {
  if (handle_) handle_->refs.fetch_add(1);
}

哈希表类& 哈希表类::operator=(const 哈希表类& other) {
  // Two objects on the same table already hold their references, so nothing changes, and this one
  // keeps its extra ones.
  if (this != &other && handle_ != other.handle_) {
    if (other.handle_) other.handle_->refs.fetch_add(1);
    drop();
    handle_ = other.handle_;
  }
  return *this;
}

// The references move along with the pointer, so the shared count stays the same and the source is
// left empty.
哈希表类::哈希表类(哈希表类&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), extra_refs_(std::exchange(other.extra_refs_, 0)) {}

哈希表类& 哈希表类::operator=(哈希表类&& other) noexcept {
  if (this != &other) {
    drop();
    handle_ = std::exchange(other.handle_, nullptr);
    extra_refs_ = std::exchange(other.extra_refs_, 0);
  }
  return *this;
}

哈希表类::~哈希表类() { drop(); }

void 哈希表类::drop() {
  if (!handle_) return;
  // Gives back the object's own reference and those from 增加引用 in one step. fetch_sub returns the
  // count before the subtraction, so equality means that nobody else holds the table.
  std::int32_t mine = 1 + extra_refs_;
  if (handle_->refs.fetch_sub(mine) == mine) delete handle_;
  handle_ = nullptr;
  extra_refs_ = 0;
}

// Takes over the reference the handle already carries, without adding one.
void 哈希表类::adopt(Handle* handle) {
  drop();
  handle_ = handle;
}

// The pointer comes without a reference of its own, so it is good only while some holder keeps the
// table.
std::pair<const void*, bool> 哈希表类::查询接口() const { return {handle_, handle_ != nullptr}; }

std::int32_t 哈希表类::增加引用() {
  if (!handle_) return 0;
  // Noted per object so that drop can return it later.
  ++extra_refs_;
  return handle_->refs.fetch_add(1) + 1;
}

std::int32_t 哈希表类::释放引用() {
  if (!handle_) return 0;
  // Extra references go first, and the object keeps its table meanwhile. After 创建 and one 增加引用,
  // the first call returns 1 and the second returns 0, frees the table and leaves the object
  // empty.
  if (extra_refs_ > 0) {
    --extra_refs_;
    return handle_->refs.fetch_sub(1) - 1;
  }
  std::int32_t left = handle_->refs.fetch_sub(1) - 1;
  if (left == 0) delete handle_;
  handle_ = nullptr;
  return left;
}

void 哈希表类::释放() { drop(); }

// The negated comparison also turns away a load factor that is not a number. On false the object
// keeps the table it had.
bool 哈希表类::创建(类型 键类型, 类型 值类型, std::int32_t 桶数, float 负载因子) {
  // A table without buckets would divide by zero on its first look-up.
  if (桶数 < 1 || !(负载因子 > 0.0000001f) || !valid_kind(键类型) || !valid_kind(值类型)) return false;
  Handle* handle = make_table(键类型, 值类型, 桶数, 负载因子);
  if (!handle) return false;
  adopt(handle);
  return true;
}

// The form is a 16-byte head (mark, key kind, value kind, count), then 8 bytes per entry, then the
// data area. The new table is built aside and adopted only when all entries have loaded, so false
// leaves the current one in place.
bool 哈希表类::载入字节集(std::span<const std::uint8_t> 数据) {
  if (数据.size() < 16 || std::memcmp(数据.data(), "hash", 4) != 0) return false;
  std::int32_t key_kind = word_at(数据, 4);
  std::int32_t value_kind = word_at(数据, 8);
  std::int32_t count = word_at(数据, 12);
  if (!valid_kind(key_kind) || !valid_kind(value_kind)) return false;
  // Bounds the count by the slots that fit before anything is allocated for it: 40 bytes leave 24
  // after the head, so at most 3 entries.
  if (count < 0 || (数据.size() - 16) / 8 < static_cast<std::size_t>(count)) return false;
  // The added 11 give even an empty table its buckets. Loading may still grow it: 100 entries
  // start with 111 buckets and a threshold of 83, so the 84th distinct key grows them to 223.
  std::unique_ptr<Handle> handle(
      make_table(static_cast<类型>(key_kind), static_cast<类型>(value_kind), count + kDefaultBuckets, kDefaultLoadFactor));
  if (!handle) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    std::size_t slot = 16 + 8 * static_cast<std::size_t>(i);
    键值 key;
    键值 value;
    if (!load_item(数据, handle->key_kind, word_at(数据, slot), key) ||
        !load_item(数据, handle->value_kind, word_at(数据, slot + 4), value)) {
      return false;
    }
    // Saved texts are in the stored form already, so they go in unconverted. A repeated key keeps
    // its last value.
    handle->put(std::move(key), std::move(value));
  }
  adopt(handle.release());
  return true;
}

std::int32_t 哈希表类::取数量() const { return handle_ ? handle_->count : 0; }

// Returns -1 without a table or when either kind does not match, otherwise what put returns.
std::int32_t 哈希表类::置值(const 键值& 键, const 键值& 值) {
  if (!handle_ || 键.index() != index_of(handle_->key_kind) || 值.index() != index_of(handle_->value_kind)) {
    return -1;
  }
  return handle_->put(Handle::to_stored(键), Handle::to_stored(值));
}

// A key that is absent or of the wrong kind gives 0 or an empty value of the table's value kind,
// so only 是否存在 can tell it from a stored one.
哈希表类::键值 哈希表类::取值(const 键值& 键) const {
  if (!handle_) return 0;
  if (键.index() == index_of(handle_->key_kind)) {
    键值 stored = Handle::to_stored(键);
    if (const Entry* e = handle_->find(stored, hash_of(stored))) return Handle::to_caller(e->value);
  }
  switch (handle_->value_kind) {
    case 文本型: return std::string();
    case 字节集型: return 字节集();
    default: return 0;
  }
}

bool 哈希表类::是否存在值(const 键值& 值) const {
  if (!handle_ || 值.index() != index_of(handle_->value_kind)) return false;
  键值 stored = Handle::to_stored(值);
  bool found = false;
  // Values have no index: this looks through the whole table, even after a match.
  handle_->each([&](const Entry& e) { found = found || e.value == stored; });
  return found;
}

bool 哈希表类::是否存在(const 键值& 键) const {
  if (!handle_ || 键.index() != index_of(handle_->key_kind)) return false;
  键值 stored = Handle::to_stored(键);
  return handle_->find(stored, hash_of(stored)) != nullptr;
}

bool 哈希表类::删除(const 键值& 键) {
  if (!handle_ || 键.index() != index_of(handle_->key_kind)) return false;
  键值 stored = Handle::to_stored(键);
  std::uint32_t hash = hash_of(stored);
  // link points at the pointer that owns the entry, be it the bucket head or the next of the entry
  // before, so both are unlinked the same way.
  for (std::unique_ptr<Entry>* link = &handle_->buckets[handle_->bucket_of(hash)]; *link;
       link = &(*link)->next) {
    if ((*link)->hash == hash && (*link)->key == stored) {
      // Holds the removed entry until its successor has taken its place.
      std::unique_ptr<Entry> gone = std::move(*link);
      *link = std::move(gone->next);
      --handle_->count;
      return true;
    }
  }
  return false;
}

std::int32_t 哈希表类::取所有键(std::vector<键值>& 键表) const {
  键表.clear();
  if (!handle_) return 0;
  handle_->each([&](const Entry& e) { 键表.push_back(Handle::to_caller(e.key)); });
  return static_cast<std::int32_t>(键表.size());
}

// Several keys may hold the same value, so all matches are collected, in table order.
std::int32_t 哈希表类::取值对应键(const 键值& 值, std::vector<键值>& 键表) const {
  键表.clear();
  if (!handle_ || 值.index() != index_of(handle_->value_kind)) return 0;
  键值 stored = Handle::to_stored(值);
  handle_->each([&](const Entry& e) {
    if (e.value == stored) 键表.push_back(Handle::to_caller(e.key));
  });
  return static_cast<std::int32_t>(键表.size());
}

std::int32_t 哈希表类::取所有值(std::vector<键值>& 值表) const {
  值表.clear();
  if (!handle_) return 0;
  handle_->each([&](const Entry& e) { 值表.push_back(Handle::to_caller(e.value)); });
  return static_cast<std::int32_t>(值表.size());
}

// Empties the table for every object that shares it.
void 哈希表类::清空() {
  if (handle_) handle_->clear();
}

// No table gives no bytes, while an empty table gives the 16-byte head. Integer key 5 with the
// text "ab" gives 27 bytes: the slot at 16 holds 5 and 24, and the text with its zero starts at
// 24.
哈希表类::字节集 哈希表类::到字节集() const {
  字节集 out;
  if (!handle_) return out;
  std::size_t data_start = 16 + 8 * static_cast<std::size_t>(handle_->count);
  out.resize(data_start);
  std::memcpy(out.data(), "hash", 4);
  put_word(out, 4, handle_->key_kind);
  put_word(out, 8, handle_->value_kind);
  put_word(out, 12, handle_->count);
  字节集 data_area;
  std::size_t slot = 16;
  // Each key's data goes before its value's, and the offsets hold because the slot area was sized
  // from count beforehand.
  handle_->each([&](const Entry& e) {
    put_word(out, slot, save_item(e.key, data_area, data_start));
    put_word(out, slot + 4, save_item(e.value, data_area, data_start));
    slot += 8;
  });
  out.insert(out.end(), data_area.begin(), data_area.end());
  return out;
}

std::uint32_t 哈希表类::取哈希值(const 键值& 键) {
  // Converted first, so a text gives the same hash that the table uses for it.
  return hash_of(Handle::to_stored(键));
}

std::int32_t 哈希表类::bucket_count() const {
  return handle_ ? static_cast<std::int32_t>(handle_->buckets.size()) : 0;
}

// The number of entries at which the next new key makes the table grow.
std::int32_t 哈希表类::growth_threshold() const { return handle_ ? handle_->threshold : 0; }
