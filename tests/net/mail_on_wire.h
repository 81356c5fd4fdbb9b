// A single-mail packet (A0 01) read back from the wire, for the tests of whatever mails.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "net/packet_reader.h"

namespace net_test {

struct MailOnWire {
  std::int32_t command = 0;
  std::int32_t count = 0;
  std::string id, sender, title, msg, attachment;
  std::int32_t created = 0, expires = 0, status = 0;
};

inline MailOnWire read_mail(const 字节集& packet) {
  封包读取类 r(packet);
  r.跳过(10);
  MailOnWire m;
  m.command = r.读短整数();
  m.count = r.读短整数();
  m.id = r.读文本();
  r.读短整数();
  m.sender = r.读文本();
  m.title = r.读文本();
  m.msg = r.读文本_短长度();
  m.attachment = r.读文本_短长度();
  m.created = r.读整数();
  m.expires = r.读整数();
  m.status = r.读短整数();
  EXPECT_EQ(r.取剩余长度(), 0) << "bytes after the mail";
  return m;
}

}  // namespace net_test
