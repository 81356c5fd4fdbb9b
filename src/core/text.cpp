#include "core/text.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>

namespace core {
namespace {

// iconv descriptors keep shift state, so each thread gets its own pair.
struct Converter {
  iconv_t cd;
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
};

// Length in bytes of the UTF-8 sequence starting with lead, 0 when lead cannot start one.
std::size_t utf8_sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return lead >= 0xC2 ? 2 : 0;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return lead <= 0xF4 ? 4 : 0;
  return 0;
}

// UTF-8 -> GBK through iconv; a malformed or unmappable UTF-8 sequence becomes replacement.
std::string convert(iconv_t cd, std::string_view in, std::string_view replacement) {
  std::string out;
  out.reserve(in.size() * 2 + 4);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  char buffer[512];
  while (src_left > 0) {
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    std::size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (rc == static_cast<std::size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: skip the whole malformed or unmappable sequence and mark the spot.
      std::size_t skip = utf8_sequence_length(static_cast<unsigned char>(*src));
      if (skip == 0 || skip > src_left) skip = 1;
      src += skip;
      src_left -= skip;
      out.append(replacement);
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// A GBK pair: lead 0x81-0xFE, trail 0x40-0x7E or 0x80-0xFE. These ranges are also what
// MariaDB's gbk takes as one character.
bool gbk_lead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool gbk_trail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// The UTF-8 form of every two-byte GBK character and the GBK form of every character
// such a pair reads as, both read once from iconv itself, so that the common case (a
// whole text of ASCII and such characters) needs no iconv call per text.
//
// The decoding table decides alone: iconv drops only the lead byte of a pair it has no
// character for (the 2,149 user-defined and unassigned pairs) and then reads the trail
// byte on its own, so "A1 5C" would end in a backslash that escapes the closing quote of
// a JSON string. Here such a pair is one U+FFFD, and a byte that starts no pair (0x80,
// 0xFF, a lead before a byte that cannot trail) is one U+FFFD while the byte after it is
// read on its own.
class GbkPairs {
 public:
  GbkPairs() {
    Converter from_gbk("UTF-8", "GBK");
    Converter to_gbk("GBK", "UTF-8");
    if (from_gbk.cd == reinterpret_cast<iconv_t>(-1) || to_gbk.cd == reinterpret_cast<iconv_t>(-1)) return;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        char out[8];
        char* src = in;
        std::size_t src_left = 2;
        char* dst = out;
        std::size_t dst_left = sizeof out;
        iconv(from_gbk.cd, nullptr, nullptr, nullptr, nullptr);
        std::size_t rc = iconv(from_gbk.cd, &src, &src_left, &dst, &dst_left);
        const auto length = static_cast<std::size_t>(dst - out);
        if (rc == static_cast<std::size_t>(-1) || src_left != 0 || length == 0 || length > 3) continue;
        Entry& e = entries_[index(lead, trail)];
        for (std::size_t k = 0; k < length; ++k) e.bytes[k] = out[k];
        e.length = static_cast<unsigned char>(length);
        learn_encoding(to_gbk.cd, std::string_view(out, length));
      }
    }
  }
  std::string decode(std::string_view gbk) const {
    // A pair or a lone byte takes at most three bytes in UTF-8.
    std::string out(gbk.size() * 3, '\0');
    char* dst = out.data();
    const auto* src = reinterpret_cast<const unsigned char*>(gbk.data());
    const unsigned char* const end = src + gbk.size();
    while (src < end) {
      const unsigned char lead = *src;
      if (lead < 0x80) {
        *dst++ = static_cast<char>(lead);
        ++src;
        continue;
      }
      if (!gbk_lead(lead) || end - src < 2 || !gbk_trail(src[1])) {
        std::memcpy(dst, kReplacement, 3);
        dst += 3;
        ++src;
        continue;
      }
      const Entry& e = entries_[index(lead, src[1])];
      if (e.length == 0) {
        std::memcpy(dst, kReplacement, 3);
        dst += 3;
      } else {
        std::memcpy(dst, e.bytes, 3);  // the spare bytes are overwritten next
        dst += e.length;
      }
      src += 2;
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return out;
  }

  // Writes the text's GBK form into out; false (out then meaningless) when it holds a
  // character this table has not learnt, or bytes that are no UTF-8.
  bool encode(std::string_view utf8, std::string& out) const {
    out.resize(utf8.size());  // GBK never takes more bytes than UTF-8
    char* dst = out.data();
    const auto* src = reinterpret_cast<const unsigned char*>(utf8.data());
    const unsigned char* const end = src + utf8.size();
    while (src < end) {
      const unsigned char lead = *src;
      if (lead < 0x80) {
        *dst++ = static_cast<char>(lead);
        ++src;
        continue;
      }
      const std::size_t length = utf8_sequence_length(lead);
      if (length < 2 || length > 3 || static_cast<std::size_t>(end - src) < length) return false;
      const std::optional<char32_t> code = decode_bmp(std::string_view(reinterpret_cast<const char*>(src), length));
      if (!code) return false;
      const Encoding& e = encodings_[*code];
      if (e.length == 0) return false;
      std::memcpy(dst, e.bytes, 2);  // a spare byte is overwritten next
      dst += e.length;
      src += length;
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return true;
  }

 private:
  struct Entry {
    char bytes[3] = {};
    unsigned char length = 0;
  };
  struct Encoding {
    char bytes[2] = {};
    unsigned char length = 0;
  };

  // The code point of a two- or three-byte UTF-8 sequence; nothing for a malformed one.
  static std::optional<char32_t> decode_bmp(std::string_view seq) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(seq[i]); };
    for (std::size_t i = 1; i < seq.size(); ++i) {
      if ((b(i) & 0xC0) != 0x80) return std::nullopt;
    }
    if (seq.size() == 2) return static_cast<char32_t>((b(0) & 0x1F) << 6 | (b(1) & 0x3F));
    const char32_t code = static_cast<char32_t>((b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F));
    // Overlong forms and surrogates are no characters.
    if (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    return code;
  }

  // Stores what iconv makes of the character, when that is one or two bytes.
  void learn_encoding(iconv_t cd, std::string_view utf8) {
    const std::optional<char32_t> code = decode_bmp(utf8);
    if (!code || encodings_[*code].length != 0) return;
    char* src = const_cast<char*>(utf8.data());
    std::size_t src_left = utf8.size();
    char out[4];
    char* dst = out;
    std::size_t dst_left = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
    const auto length = static_cast<std::size_t>(dst - out);
    if (rc == static_cast<std::size_t>(-1) || src_left != 0 || length == 0 || length > 2) return;
    Encoding& e = encodings_[*code];
    for (std::size_t k = 0; k < length; ++k) e.bytes[k] = out[k];
    e.length = static_cast<unsigned char>(length);
  }

  static std::size_t index(unsigned lead, unsigned trail) { return (lead - 0x81) * 0xBF + (trail - 0x40); }
  Entry entries_[0x7E * 0xBF];
  Encoding encodings_[0x10000];
};

const GbkPairs& gbk_pairs() {
  static const GbkPairs* const pairs = new GbkPairs;
  return *pairs;
}

}  // namespace

std::string utf8_to_gbk(std::string_view utf8) {
  bool ascii = true;
  for (unsigned char c : utf8) {
    if (c >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return std::string(utf8);
  std::string out;
  if (gbk_pairs().encode(utf8, out)) return out;
  // A character GBK has no pair for, or bytes that are no UTF-8: iconv marks each spot.
  thread_local Converter to_gbk("GBK", "UTF-8");
  // iconv writes the euro sign as the single byte 0x80, which MariaDB's gbk refuses: every
  // later write of a document holding it would fail. It is written as '?', like any
  // character GBK cannot hold.
  constexpr std::string_view kEuro = "\xE2\x82\xAC";
  if (utf8.find(kEuro) == std::string_view::npos) return convert(to_gbk.cd, utf8, "?");
  std::string without;
  without.reserve(utf8.size());
  std::size_t from = 0;
  for (std::size_t at = utf8.find(kEuro); at != std::string_view::npos; at = utf8.find(kEuro, from)) {
    without.append(utf8.substr(from, at - from));
    without += '?';
    from = at + kEuro.size();
  }
  without.append(utf8.substr(from));
  return convert(to_gbk.cd, without, "?");
}

std::string gbk_to_utf8(std::string_view gbk) {
  bool ascii = true;
  for (unsigned char c : gbk) {
    if (c >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return std::string(gbk);
  return gbk_pairs().decode(gbk);
}

std::size_t gbk_length(std::string_view utf8) {
  return utf8_to_gbk(utf8).size();
}

std::string gbk_prefix(std::string_view utf8, std::size_t max_bytes) {
  std::size_t gbk_bytes = 0;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    std::size_t len = utf8_sequence_length(static_cast<unsigned char>(utf8[pos]));
    if (len == 0 || pos + len > utf8.size()) len = 1;
    // ASCII is one GBK byte; every other character that GBK holds is two, and an
    // unmappable one is written as the single byte '?'.
    std::size_t cost = len == 1 ? 1 : gbk_length(utf8.substr(pos, len));
    if (gbk_bytes + cost > max_bytes) break;
    gbk_bytes += cost;
    pos += len;
  }
  return std::string(utf8.substr(0, pos));
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t len = utf8_sequence_length(lead);
    if (len == 0 || i + len > bytes.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    if (len == 3) {
      auto b1 = static_cast<unsigned char>(bytes[i + 1]);
      if (lead == 0xE0 && b1 < 0xA0) return false;   // overlong
      if (lead == 0xED && b1 >= 0xA0) return false;  // surrogates
    } else if (len == 4) {
      auto b1 = static_cast<unsigned char>(bytes[i + 1]);
      if (lead == 0xF0 && b1 < 0x90) return false;
      if (lead == 0xF4 && b1 >= 0x90) return false;
    }
    i += len;
  }
  return true;
}

namespace {
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
}  // namespace

std::string decode_data_file(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  if (is_valid_utf8(bytes)) return std::string(bytes);
  return gbk_to_utf8(bytes);
}

DataFileEncoding data_file_encoding(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) return DataFileEncoding::utf8_bom;
  return is_valid_utf8(bytes) ? DataFileEncoding::utf8 : DataFileEncoding::gbk;
}

std::string encode_data_file(std::string_view utf8, DataFileEncoding encoding) {
  switch (encoding) {
    case DataFileEncoding::utf8: return std::string(utf8);
    case DataFileEncoding::utf8_bom: return std::string(kUtf8Bom) + std::string(utf8);
    case DataFileEncoding::gbk: return utf8_to_gbk(utf8);
  }
  return std::string(utf8);
}

bool read_text_file(const std::string& path, std::string& utf8_out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  utf8_out = decode_data_file(bytes);
  return true;
}

}  // namespace core
