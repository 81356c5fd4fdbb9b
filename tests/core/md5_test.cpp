/*
 * Compares core::md5_hex with known lowercase hex digests for texts of 0 to 80 bytes.
 */
#include "core/md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Md5, KnownDigests) {
  struct Case {
    std::string text;
    const char* digest;
  };
  // Padding adds one byte and an 8-byte length: 55 + 9 = 64 fills one block, 56 + 9 = 65 needs a
  // second.
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      // 55 and 56 bytes: the length still fits the last block, and no longer does.
      {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
      {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) EXPECT_EQ(core::md5_hex(c.text), c.digest) << c.text.size();
}

}  // namespace
