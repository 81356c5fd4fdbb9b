/*
 * Holds one JSON document in memory and lets callers read, query and edit it through script-style
 * paths such as a.b[0]['x y']. Text enters through a recursive reader with a strict and a lenient
 * mode, and leaves through a writer that formats numbers and indents the way JSON.stringify does.
 * The methods that address an existing value split the path into steps and follow them from the
 * root, then work on the value reached. The created flag and the optional document are the shared
 * state: until 创建 is called nothing can be stored or found. A text that fails to parse leaves the
 * held document as it was.
 */
#include "console/json_script.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/string.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "console/windows.h"

namespace console {
namespace {

namespace json = boost::json;

// Deeper texts are refused rather than read by a recursion that could run out of stack.
constexpr int kMaxDepth = 512;
// JSON.stringify takes at most ten characters of indent.
constexpr std::size_t kMaxIndent = 10;

// Decides which bytes form an unquoted name, and also where a number or a literal word must have
// ended. Bytes from 0x80 up count as name bytes, so UTF-8 names such as 玩家 need no quotes in keys
// or paths.
bool name_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         u >= 0x80;
}

// The number of bytes follows from the size of the code point: 0x73A9 takes the three-byte branch
// and becomes E7 8E A9. Surrogate halves are not filtered here; escape replaces them before it
// calls.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// One pass over a text: strict JSON, or JSON plus the object-literal forms.
class Reader {
 public:
  // Only views the text, so the caller's buffer must outlive the reader.
  Reader(std::string_view text, bool lenient) : text_(text), lenient_(lenient) {}

  // The whole text has to be one value. Anything but blanks, or comments in lenient mode, after
  // that value makes the read fail, so "1 2" is refused.
  std::optional<json::value> document() {
    if (!skip()) return std::nullopt;
    std::optional<json::value> v = value(0);
    if (!v || !skip() || pos_ != text_.size()) return std::nullopt;
    return v;
  }

  // A quoted text at the reader's position (its quote is ' or ").
  std::optional<std::string> quoted() {
    // The caller must have seen a quote here, as the read is unchecked. On success the position is
    // just past the closing quote, which path_steps and indent_of use to find out how much was
    // consumed.
    const char quote = text_[pos_++];
    std::string out;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == quote) return out;
      if (c == '\\') {
        if (!escape(out)) return std::nullopt;
        continue;
      }
      // A line break ends no text; a tab stands in an object literal's text, not in JSON.
      if (static_cast<unsigned char>(c) < 0x20 && !(lenient_ && c == '\t')) return std::nullopt;
      out += c;
    }
    return std::nullopt;
  }

  std::size_t pos() const { return pos_; }

 private:
  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return text_[pos_]; }

  // Skips blanks and, leniently, comments; false on a comment that never ends.
  bool skip() {
    // Blanks and comments may alternate in any number, so the loop restarts after each piece. A
    // lone slash ends it without an error and is then refused by whoever expects a token there.
    while (!at_end()) {
      const char c = peek();
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || (lenient_ && (c == '\f' || c == '\v'))) {
        ++pos_;
        continue;
      }
      if (lenient_ && c == '/' && pos_ + 1 < text_.size()) {
        if (text_[pos_ + 1] == '/') {
          const std::size_t end = text_.find_first_of("\r\n", pos_);
          // Stops on the line break and not behind it; the next round takes the break as a blank.
          pos_ = end == std::string_view::npos ? text_.size() : end;
          continue;
        }
        if (text_[pos_ + 1] == '*') {
          const std::size_t end = text_.find("*/", pos_ + 2);
          if (end == std::string_view::npos) return false;
          pos_ = end + 2;
          continue;
        }
      }
      break;
    }
    return true;
  }

  // Needs exactly four hex digits. A wrong digit leaves the position in the middle of them, so a
  // caller that wants to go on must restore it.
  std::optional<std::uint32_t> hex4() {
    if (pos_ + 4 > text_.size()) return std::nullopt;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      v <<= 4;
      if (c >= '0' && c <= '9') {
        v |= static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        v |= static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        v |= static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return std::nullopt;
      }
    }
    return v;
  }

  // Entered with the backslash already consumed; appends the decoded character to the text. An
  // unknown escape fails the whole text, and \' is accepted only in lenient mode.
  bool escape(std::string& out) {
    if (at_end()) return false;
    const char c = text_[pos_++];
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case '\'':
        if (!lenient_) return false;
        out += '\'';
        return true;
      case 'u': break;
      default: return false;
    }
    std::optional<std::uint32_t> cp = hex4();
    if (!cp) return false;
    if (*cp >= 0xD800 && *cp <= 0xDBFF && pos_ + 1 < text_.size() && text_[pos_] == '\\' && text_[pos_ + 1] == 'u') {
      const std::size_t back = pos_;
      pos_ += 2;
      std::optional<std::uint32_t> low = hex4();
      if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00));
        return true;
      }
      // The second escape was no low half, so it is given back and read again as a character of
      // its own; the high half alone becomes U+FFFD.
      pos_ = back;
    }
    // A half of a pair alone has no UTF-8 form.
    append_utf8(out, *cp >= 0xD800 && *cp <= 0xDFFF ? 0xFFFD : *cp);
    return true;
  }

  std::optional<json::value> number() {
    const std::size_t start = pos_;
    auto digits = [&] {
      const std::size_t from = pos_;
      while (!at_end() && peek() >= '0' && peek() <= '9') ++pos_;
      return pos_ > from;
    };
    // The JSON grammar is checked by hand before any conversion, because from_chars is looser: it
    // would take "01" or "1." without complaint.
    if (!at_end() && peek() == '-') ++pos_;
    if (at_end()) return std::nullopt;
    // A leading zero stands alone. In "01" the 1 is left over and the name_char test below refuses
    // it.
    if (peek() == '0') {
      ++pos_;
    } else if (!digits()) {
      return std::nullopt;
    }
    bool integral = true;
    if (!at_end() && peek() == '.') {
      ++pos_;
      integral = false;
      if (!digits()) return std::nullopt;
    }
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
      ++pos_;
      integral = false;
      if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
      if (!digits()) return std::nullopt;
    }
    if (!at_end() && name_char(peek())) return std::nullopt;  // 1a, 0x10
    const char* first = text_.data() + start;
    const char* last = text_.data() + pos_;
    if (integral) {
      std::int64_t i = 0;
      const auto [end, ec] = std::from_chars(first, last, i);
      // A whole number outside int64 falls through to the double: 9223372036854775808 is kept as a
      // double, while 9223372036854775807 stays an exact integer.
      if (ec == std::errc() && end == last) return json::value(i);
    }
    double d = 0;
    const auto [end, ec] = std::from_chars(first, last, d);
    if (ec != std::errc() || end != last) return std::nullopt;  // out of a double's range
    return json::value(d);
  }

  // Consumes the word only when no name character follows, so "nullx" is not read as null with a
  // rest. On a mismatch the position does not move, which lets value try the next word.
  bool word(std::string_view w) {
    if (text_.substr(pos_, w.size()) != w) return false;
    if (pos_ + w.size() < text_.size() && name_char(text_[pos_ + w.size()])) return false;
    pos_ += w.size();
    return true;
  }

  // Strict mode wants double quotes. Lenient mode also takes single quotes or a bare run of name
  // characters, which may start with a digit, so {1:2} has the key "1".
  std::optional<std::string> key() {
    if (at_end()) return std::nullopt;
    if (peek() == '"' || (lenient_ && peek() == '\'')) return quoted();
    if (!lenient_) return std::nullopt;
    const std::size_t start = pos_;
    while (!at_end() && name_char(peek())) ++pos_;
    if (pos_ == start) return std::nullopt;
    return std::string(text_.substr(start, pos_ - start));
  }

  // Expects the position on the first character of the value, since it skips no blanks itself, and
  // leaves it just past the last one. The root has depth 0 and each container adds one, so a value
  // at depth 513 is refused.
  std::optional<json::value> value(int depth) {
    if (at_end() || depth > kMaxDepth) return std::nullopt;
    const char c = peek();
    if (c == '{') return object(depth);
    if (c == '[') return array(depth);
    if (c == '"' || (lenient_ && c == '\'')) {
      std::optional<std::string> s = quoted();
      if (!s) return std::nullopt;
      return json::value(json::string(*s));
    }
    if (c == '-' || (c >= '0' && c <= '9')) return number();
    if (word("true")) return json::value(true);
    if (word("false")) return json::value(false);
    if (word("null")) return json::value(nullptr);
    return std::nullopt;
  }

  std::optional<json::value> object(int depth) {
    ++pos_;
    json::object o;
    if (!skip()) return std::nullopt;
    if (!at_end() && peek() == '}') {
      ++pos_;
      return json::value(std::move(o));
    }
    for (;;) {
      std::optional<std::string> k = key();
      if (!k || !skip() || at_end() || peek() != ':') return std::nullopt;
      ++pos_;
      if (!skip()) return std::nullopt;
      std::optional<json::value> v = value(depth + 1);
      if (!v || !skip() || at_end()) return std::nullopt;
      // A name given twice keeps its first place and its last value.
      o[*k] = std::move(*v);
      if (peek() == '}') {
        ++pos_;
        return json::value(std::move(o));
      }
      if (peek() != ',') return std::nullopt;
      // After a comma another key must follow: the loop returns to key(), which fails on a closing
      // brace. A trailing comma is therefore refused in lenient mode too.
      ++pos_;
      if (!skip()) return std::nullopt;
    }
  }

  std::optional<json::value> array(int depth) {
    ++pos_;
    json::array a;
    if (!skip()) return std::nullopt;
    if (!at_end() && peek() == ']') {
      ++pos_;
      return json::value(std::move(a));
    }
    for (;;) {
      std::optional<json::value> v = value(depth + 1);
      if (!v || !skip() || at_end()) return std::nullopt;
      a.push_back(std::move(*v));
      if (peek() == ']') {
        ++pos_;
        return json::value(std::move(a));
      }
      if (peek() != ',') return std::nullopt;
      ++pos_;
      // As in object, a trailing comma is refused: value() finds "]" where an element must start.
      if (!skip()) return std::nullopt;
    }
  }

  std::string_view text_;
  bool lenient_;
  std::size_t pos_ = 0;
};

// A number as a script writes it: the shortest digits that read back as the same
// double, in plain form from 1e-6 to below 1e21, else with an exponent.
std::string number_text(double d) {
  // Also catches negative zero, which is written without its sign.
  if (d == 0) return "0";
  // Infinity minus infinity is NaN, and NaN differs from 0, so the second test finds both
  // infinities.
  if (d != d || d - d != 0) return "null";  // NaN, infinities
  char buf[64];
  // Without a precision, to_chars gives the shortest digits that read back as the same double.
  // Taking them in scientific form separates digits and exponent, which the branches below lay out
  // anew.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  if (ec != std::errc()) return "null";
  const std::string_view sci(buf, static_cast<std::size_t>(end - buf));
  const std::size_t e = sci.find('e');
  std::string_view mantissa = sci.substr(0, e);
  std::string out;
  if (mantissa.front() == '-') {
    out += '-';
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits += c;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exponent = 0;
  // from_chars accepts no leading plus, so the plus of "e+02" is stepped over; a minus is left for
  // it to read.
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
  const int k = static_cast<int>(digits.size());
  // n is the place of the decimal point counted from the first digit, and k the number of digits.
  // 123.5 comes as 1.235e+02, so k is 4 and n is 3: three digits, the point, then "5".
  const int n = exponent + 1;
  // A whole number is padded with zeros: 1500 has digits "15" and n 4, so two zeros follow. 1e21
  // has n 22 and goes to the exponent form.
  if (k <= n && n <= 21) {
    out += digits;
    out.append(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out += digits.substr(0, static_cast<std::size_t>(n));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    // 0.00001234 has digits "1234" and n -4, so four zeros stand between the point and the digits.
    // 1e-7 has n -6 and is written as "1e-7".
    out += "0.";
    out.append(static_cast<std::size_t>(-n), '0');
    out += digits;
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += n - 1 >= 0 ? "e+" : "e-";
    out += std::to_string(n - 1 >= 0 ? n - 1 : 1 - n);
  }
  return out;
}

// Escapes what JSON demands: the quote, the backslash and the control characters below 0x20. All
// other bytes pass unchanged, so UTF-8 text stays readable in the output.
void quote(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += esc;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// Recurses through the tree, appending to one output. pad holds the indent of the current level
// and is shared by all levels, so each call must hand it back at the length it found.
void write(std::string& out, const json::value& v, std::string_view indent, std::string& pad) {
  switch (v.kind()) {
    case json::kind::null: out += "null"; return;
    case json::kind::bool_: out += v.get_bool() ? "true" : "false"; return;
    case json::kind::int64: out += std::to_string(v.get_int64()); return;
    case json::kind::uint64: out += std::to_string(v.get_uint64()); return;
    case json::kind::double_: out += number_text(v.get_double()); return;
    case json::kind::string: quote(out, v.get_string()); return;
    case json::kind::array:
    case json::kind::object: break;
  }
  const bool is_object = v.is_object();
  const std::size_t count = is_object ? v.get_object().size() : v.get_array().size();
  // Empty containers return early, so they stay "{}" or "[]" even when indenting.
  if (count == 0) {
    out += is_object ? "{}" : "[]";
    return;
  }
  out += is_object ? '{' : '[';
  const std::size_t outer = pad.size();
  pad += indent;
  bool first = true;
  // Runs before each member: it places the comma for all but the first, then the line break and
  // the indent if there is one.
  auto next = [&] {
    if (!first) out += ',';
    first = false;
    if (!indent.empty()) {
      out += '\n';
      out += pad;
    }
  };
  if (is_object) {
    for (const auto& member : v.get_object()) {
      next();
      quote(out, member.key());
      out += indent.empty() ? ":" : ": ";
      write(out, member.value(), indent, pad);
    }
  } else {
    for (const json::value& element : v.get_array()) {
      next();
      write(out, element, indent, pad);
    }
  }
  // Back to the outer level before the closing bracket, so that it lines up with the line that
  // opened the container.
  pad.resize(outer);
  if (!indent.empty()) {
    out += '\n';
    out += pad;
  }
  out += is_object ? '}' : ']';
}

// The steps of a path; nullopt when it is not one.
std::optional<std::vector<std::string>> path_steps(std::string_view path) {
  // "a.b[0]['x y']" gives the steps a, b, 0 and "x y". An empty path gives no steps and so means
  // the document itself. Any other path that is accepted has at least one step, which 置值 relies on
  // when it takes the last one.
  std::vector<std::string> steps;
  std::size_t pos = 0;
  auto name = [&]() -> bool {
    const std::size_t start = pos;
    while (pos < path.size() && name_char(path[pos])) ++pos;
    if (pos == start) return false;
    steps.emplace_back(path.substr(start, pos - start));
    return true;
  };
  auto bracket = [&]() -> bool {
    ++pos;
    if (pos >= path.size()) return false;
    if (path[pos] == '\'' || path[pos] == '"') {
      // A lenient reader over the rest of the path handles either quote and the escapes; its
      // position then tells how far to move on.
      Reader r(path.substr(pos), true);
      std::optional<std::string> key = r.quoted();
      if (!key) return false;
      pos += r.pos();
      steps.push_back(std::move(*key));
    } else {
      const std::size_t start = pos;
      while (pos < path.size() && path[pos] >= '0' && path[pos] <= '9') ++pos;
      if (pos == start) return false;
      steps.emplace_back(path.substr(start, pos - start));
    }
    if (pos >= path.size() || path[pos] != ']') return false;
    ++pos;
    return true;
  };
  if (path.empty()) return steps;
  // The first step has no dot before it, so ".a" is refused.
  if (path[0] == '[' ? !bracket() : !name()) return std::nullopt;
  while (pos < path.size()) {
    if (path[pos] == '[') {
      if (!bracket()) return std::nullopt;
    } else if (path[pos] == '.') {
      ++pos;
      if (!name()) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return steps;
}

// A step as a list index: decimal digits without a leading zero, within an int.
std::optional<std::size_t> index_of(const std::string& step) {
  // Nine digits at most, so the result is no more than 999999999 and cannot overflow. "0" is an
  // index, "01" is not.
  if (step.empty() || step.size() > 9 || (step.size() > 1 && step[0] == '0')) return std::nullopt;
  std::size_t i = 0;
  for (char c : step) {
    if (c < '0' || c > '9') return std::nullopt;
    i = i * 10 + static_cast<std::size_t>(c - '0');
  }
  return i;
}

// Tells apart a path that ends at nothing and a path that cannot be followed; 取类型 answers "Null"
// for the first and an empty text for the second.
enum class Reach { value, missing, error };

struct Found {
  Reach reach = Reach::error;
  json::value* value = nullptr;
};

// Follows the steps from the document: a step under null or under nothing is an error,
// as it is for a script; a step that an object or a list does not have reaches nothing.
Found follow(json::value* at, const std::vector<std::string>& steps, std::size_t count) {
  if (at == nullptr) return {};
  for (std::size_t i = 0; i < count; ++i) {
    // Only the last step may come up empty. With {"a":null}, "x" is missing, while "x.y" and "a.b"
    // are errors; "a" itself reaches the null as a value.
    if (at == nullptr || at->is_null()) return {};
    json::value* next = nullptr;
    // A text, number or boolean has no members here, so a step under one leaves next null and
    // counts as missing.
    if (at->is_object()) {
      next = at->get_object().if_contains(steps[i]);
    } else if (at->is_array()) {
      const std::optional<std::size_t> index = index_of(steps[i]);
      if (index && *index < at->get_array().size()) next = &at->get_array()[*index];
    }
    at = next;
  }
  return at == nullptr ? Found{Reach::missing, nullptr} : Found{Reach::value, at};
}

// The indent JSON.stringify takes: a number of spaces, or a quoted text; nullopt else.
std::optional<std::string> indent_of(std::string_view indent) {
  if (indent.empty()) return std::string();
  if (indent.front() == '\'' || indent.front() == '"') {
    Reader r(indent, true);
    std::optional<std::string> text = r.quoted();
    // Nothing may follow the closing quote.
    if (!text || r.pos() != indent.size()) return std::nullopt;
    if (text->size() > kMaxIndent) text->resize(kMaxIndent);
    return text;
  }
  std::size_t spaces = 0;
  for (char c : indent) {
    if (c < '0' || c > '9') return std::nullopt;
    // The cap is applied at every digit, so a long row of digits cannot overflow: "25" becomes 10
    // spaces.
    spaces = std::min<std::size_t>(spaces * 10 + static_cast<std::size_t>(c - '0'), kMaxIndent);
  }
  return std::string(spaces, ' ');
}

// Counts UTF-8 code points by leaving out continuation bytes, which have the form 10xxxxxx: "玩家"
// is six bytes and counts as 2.
std::size_t characters(std::string_view s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::optional<json::value> read_lenient_json(std::string_view text) { return Reader(text, true).document(); }

std::optional<json::value> read_strict_json(std::string_view text) { return Reader(text, false).document(); }

std::string write_json(const json::value& value, std::string_view indent) {
  std::string out;
  std::string pad;
  write(out, value, indent, pad);
  return out;
}

namespace {

// What the path reaches in a document, read-only.
Found reach(const std::optional<json::value>& doc, bool ready, std::string_view path) {
  if (!ready || !doc) return {};
  const std::optional<std::vector<std::string>> steps = path_steps(path);
  if (!steps) return {};
  // The cast lets reading and editing share follow. list_at edits through the result, which is
  // allowed because its callers pass a document that is not const. The pointer lasts only until
  // the document changes.
  return follow(const_cast<json::value*>(&*doc), *steps, steps->size());
}

}  // namespace

bool JSON脚本类::创建() {
  已创建_ = true;
  return true;
}

void JSON脚本类::清除() {
  已创建_ = false;
  文档_.reset();
}

// Drops the document but stays created, so a new text can be loaded without another 创建.
void JSON脚本类::重置() { 文档_.reset(); }

bool JSON脚本类::赋值(std::string_view 文本) {
  // An empty text stands for an empty object. Without 创建 the result is nullopt and takes the same
  // failure path as a text that cannot be read, message box included.
  std::optional<json::value> v = 已创建_ ? (文本.empty() ? json::value(json::object()) : read_lenient_json(文本))
                                         : std::nullopt;
  if (!v) {
    message_box("代码出错啦", "墨川1.0");
    return false;
  }
  文档_ = std::move(*v);
  return true;
}

bool JSON脚本类::解析(std::string_view 文本) {
  if (!已创建_) return false;
  // The text stood between single quotes in the script: a quote or a line break ended it.
  if (文本.find_first_of("'\r\n") != std::string_view::npos) return false;
  // Strict JSON here, unlike 赋值: no comments, bare keys or single quotes, and a failure is only
  // returned, not shown.
  std::optional<json::value> v = 文本.empty() ? json::value(json::object()) : read_strict_json(文本);
  if (!v) return false;
  文档_ = std::move(*v);
  return true;
}

// The returned count does not depend on whether a list is passed for the names. That list is
// cleared first, so it is empty after a failure. Objects give their keys in stored order, arrays
// their indexes as text; other values count 0.
int JSON脚本类::取成员名(std::string_view 路径, std::vector<std::string>* 名字) const {
  if (名字 != nullptr) 名字->clear();
  const Found f = reach(文档_, 已创建_, 路径);
  if (f.reach != Reach::value) return 0;
  if (f.value->is_object()) {
    const json::object& o = f.value->get_object();
    if (名字 != nullptr) {
      for (const auto& member : o) 名字->emplace_back(member.key());
    }
    return static_cast<int>(o.size());
  }
  if (f.value->is_array()) {
    const std::size_t n = f.value->get_array().size();
    if (名字 != nullptr) {
      for (std::size_t i = 0; i < n; ++i) 名字->push_back(std::to_string(i));
    }
    return static_cast<int>(n);
  }
  return 0;
}

// Gives the JSON form, so a text keeps its quotes and a null is "null". An unusable indent yields
// an empty text, just as a path that reaches nothing does.
std::string JSON脚本类::到文本(std::string_view 路径, std::string_view 缩进) const {
  const Found f = reach(文档_, 已创建_, 路径);
  const std::optional<std::string> indent = indent_of(缩进);
  if (f.reach != Reach::value || !indent) return {};
  return write_json(*f.value, *indent);
}

// Unlike 到文本, a text comes back bare and a null as an empty text; everything else is compact JSON.
std::string JSON脚本类::取文本(std::string_view 路径) const {
  const Found f = reach(文档_, 已创建_, 路径);
  if (f.reach != Reach::value || f.value->is_null()) return {};
  if (f.value->is_string()) return std::string(f.value->get_string());
  return write_json(*f.value);
}

double JSON脚本类::取数值(std::string_view 路径) const {
  const Found f = reach(文档_, 已创建_, 路径);
  if (f.reach != Reach::value) return 0;
  const json::value& v = *f.value;
  if (v.is_int64()) return static_cast<double>(v.get_int64());
  if (v.is_uint64()) return static_cast<double>(v.get_uint64());
  if (v.is_double()) return v.get_double();
  if (v.is_bool()) return v.get_bool() ? 1 : 0;
  // A text counts only if all of it is one strict JSON number: "12" gives 12, "1a" and "0x10" give
  // 0.
  if (v.is_string()) {
    std::optional<json::value> n = read_strict_json(v.get_string());
    if (n && n->is_number()) return n->to_number<double>();
  }
  return 0;
}

bool JSON脚本类::取逻辑值(std::string_view 路径) const {
  const Found f = reach(文档_, 已创建_, 路径);
  if (f.reach != Reach::value) return false;
  const json::value& v = *f.value;
  if (v.is_bool()) return v.get_bool();
  if (v.is_number()) return v.to_number<double>() != 0;
  if (v.is_string()) {
    // Only the exact text "true" or a text holding a number other than zero is true: "1" is true,
    // "0" and "yes" are false.
    const std::string_view s = v.get_string();
    if (s == "true") return true;
    std::optional<json::value> n = read_strict_json(s);
    return n && n->is_number() && n->to_number<double>() != 0;
  }
  return false;
}

bool JSON脚本类::置值(std::string_view 路径, std::string_view 值) {
  if (!已创建_) return false;
  if (路径.empty()) {
    // An empty path replaces the whole document, which works even when none is loaded yet. Only an
    // object or array is taken, and its bracket must be the very first character.
    if (值.empty() || (值.front() != '[' && 值.front() != '{')) return false;
    std::optional<json::value> v = read_lenient_json(值);
    if (!v) return false;
    文档_ = std::move(*v);
    return true;
  }
  const std::optional<std::vector<std::string>> steps = path_steps(路径);
  std::optional<json::value> v = read_lenient_json(值);
  if (!文档_ || !steps || !v) return false;
  // Walks to the parent only, which must already exist. On {"a":{}} the path "a.b" can be set, but
  // "a.b.c" cannot, because levels in between are not created.
  const Found parent = follow(&*文档_, *steps, steps->size() - 1);
  if (parent.reach != Reach::value) return false;
  // Taken before the value is moved into the document, since a moved-from json::value is itself
  // null.
  const bool is_null = v->is_null();
  const std::string& last = steps->back();
  if (parent.value->is_object()) {
    parent.value->get_object()[last] = std::move(*v);
  } else if (parent.value->is_array()) {
    json::array& a = parent.value->get_array();
    const std::optional<std::size_t> index = index_of(last);
    // An index equal to the size appends, so a list grows by one element at a time; a higher one
    // would leave a gap and is refused.
    if (!index || *index > a.size()) return false;
    if (*index == a.size()) {
      a.push_back(std::move(*v));
    } else {
      a[*index] = std::move(*v);
    }
  } else {
    return false;
  }
  return 值 == "null" ? is_null : !is_null;
}

std::string JSON脚本类::取类型(std::string_view 路径) const {
  const Found f = reach(文档_, 已创建_, 路径);
  if (f.reach == Reach::error) return {};
  if (f.reach == Reach::missing) return "Null";
  switch (f.value->kind()) {
    case json::kind::null: return "Null";
    case json::kind::bool_: return "Boolean";
    case json::kind::int64:
    case json::kind::uint64:
    case json::kind::double_: return "Number";
    case json::kind::string: return "String";
    case json::kind::array: return "Array";
    case json::kind::object: return "Object";
  }
  return {};
}

// Arrays give their element count and texts their character count. An object gives 0; its members
// are counted by 取成员名.
int JSON脚本类::取成员数(std::string_view 路径) const {
  const Found f = reach(文档_, 已创建_, 路径);
  if (f.reach != Reach::value) return 0;
  if (f.value->is_array()) return static_cast<int>(f.value->get_array().size());
  if (f.value->is_string()) return static_cast<int>(characters(f.value->get_string()));
  return 0;
}

int JSON脚本类::取数组成员数(std::string_view 路径) const { return 取成员数(路径); }

namespace {

// Gives the editing methods below one check: a bad path, a missing value and a value that is no
// array all come back as nullptr.
json::array* list_at(std::optional<json::value>& doc, bool ready, std::string_view path) {
  const Found f = reach(doc, ready, path);
  return f.reach == Reach::value && f.value->is_array() ? &f.value->get_array() : nullptr;
}

}  // namespace

// Returns the new length, so 0 can only mean that nothing was inserted.
int JSON脚本类::插入首成员(std::string_view 路径, std::string_view 值) {
  json::array* a = list_at(文档_, 已创建_, 路径);
  std::optional<json::value> v = read_lenient_json(值);
  if (a == nullptr || !v) return 0;
  a->insert(a->begin(), std::move(*v));
  return static_cast<int>(a->size());
}

int JSON脚本类::加入尾成员(std::string_view 路径, std::string_view 值) {
  json::array* a = list_at(文档_, 已创建_, 路径);
  std::optional<json::value> v = read_lenient_json(值);
  if (a == nullptr || !v) return 0;
  a->push_back(std::move(*v));
  return static_cast<int>(a->size());
}

std::string JSON脚本类::取出首成员(std::string_view 路径) {
  json::array* a = list_at(文档_, 已创建_, 路径);
  if (a == nullptr || a->empty()) return {};
  // Written out before the erase destroys the element. The result is JSON, so a text element keeps
  // its quotes, and an empty result means there was nothing to take.
  std::string text = write_json(a->front());
  a->erase(a->begin());
  return text;
}

std::string JSON脚本类::取出尾成员(std::string_view 路径) {
  json::array* a = list_at(文档_, 已创建_, 路径);
  if (a == nullptr || a->empty()) return {};
  std::string text = write_json(a->back());
  a->pop_back();
  return text;
}

int JSON脚本类::替换成员(std::string_view 路径, int 起点, int 数量, std::string_view 值) {
  json::array* a = list_at(文档_, 已创建_, 路径);
  std::optional<json::value> v = read_lenient_json(值);
  if (a == nullptr || !v) return 0;
  const auto size = static_cast<std::int64_t>(a->size());
  // A negative start counts from the end and stops at 0; a start past the end becomes the end.
  // With five elements, start -2 and count 10 give start 3 and count 2: the last two go, one value
  // comes in, and 4 is returned.
  std::int64_t start = 起点 < 0 ? std::max<std::int64_t>(size + 起点, 0) : std::min<std::int64_t>(起点, size);
  const std::int64_t count = std::clamp<std::int64_t>(数量, 0, size - start);
  a->erase(a->begin() + start, a->begin() + start + count);
  // The value goes in as a single element even when it is an array itself. With a count of 0
  // nothing is removed and this is a plain insert.
  a->insert(a->begin() + start, std::move(*v));
  return static_cast<int>(a->size());
}

}  // namespace console
