// Text conversion at the edges of the process. Inside, every text is UTF-8; the wire,
// the cache, the databases and the operators' data files speak GBK. This module is the
// only place that converts between the two.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// UTF-8 -> GBK, only as MariaDB's gbk stores it. A character GBK cannot hold becomes '?',
// so a send never fails; so does the euro sign, which GBK would write as the lone byte
// 0x80.
std::string utf8_to_gbk(std::string_view utf8);
// GBK -> UTF-8. A pair (lead 0x81-0xFE, trail 0x40-0x7E or 0x80-0xFE) that names no
// character is one U+FFFD; any other byte above 0x7F that starts no pair is one U+FFFD
// and the byte after it is read on its own.
std::string gbk_to_utf8(std::string_view gbk);

// How many bytes the text takes in GBK.
std::size_t gbk_length(std::string_view utf8);
// The longest prefix of the text whose GBK form fits in max_bytes, cut between characters.
std::string gbk_prefix(std::string_view utf8, std::size_t max_bytes);

bool is_valid_utf8(std::string_view bytes);

// A data file's bytes as UTF-8: a UTF-8 BOM is skipped; bytes that are not valid UTF-8
// are read as GBK.
std::string decode_data_file(std::string_view bytes);

// Reads a whole file and decodes it as above. False when the file cannot be read.
bool read_text_file(const std::string& path, std::string& utf8_out);

// How a data file is written, told from its bytes the way decode_data_file reads them,
// so that a file the server writes back keeps the encoding the operator gave it.
enum class DataFileEncoding { utf8, utf8_bom, gbk };
DataFileEncoding data_file_encoding(std::string_view bytes);
std::string encode_data_file(std::string_view utf8, DataFileEncoding encoding);

}  // namespace core
