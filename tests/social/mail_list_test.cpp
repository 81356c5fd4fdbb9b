// The mail list and deletion packets: both A0 01, with the record the single mail uses.
#include "social/mail/mail_list.h"

#include <gtest/gtest.h>

#include "net/bytes_text.h"

namespace {

using net_test::hex;

TEST(MailList, EveryMailInMailboxOrderWithItsOwnStatus) {
  const 配置表 mailbox = 配置表::from_text(
      R"({"9":{"id":9,"sender":"A","title":"t","msg":"m","attachment":"x","create_time":1,"expired_time":2,"status":2},)"
      R"("3":{"id":3,"status":0},"4":7})");
  发送缓冲 buffer;
  初始化邮件_快速_Vey(buffer, mailbox);
  EXPECT_EQ(hex(buffer.取内容()),
            "4D 5A 00 00 00 00 00 00 00 43 "
            "A0 01 00 03 "
            "01 39 00 00 01 41 01 74 00 01 6D 00 01 78 00 00 00 01 00 00 00 02 00 02 "
            "01 33 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
            // A member that is no mail still fills its place: the count is out already.
            "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
}

TEST(MailList, AnEmptyMailboxSendsNothing) {
  for (const char* text : {"{}", "[]"}) {
    发送缓冲 buffer;
    初始化邮件_快速_Vey(buffer, 配置表::from_text(text));
    EXPECT_EQ(buffer.取长度(), 0) << text;
  }
}

TEST(MailList, ADeletedMailGoesBackWithStatus3) {
  发送缓冲 buffer;
  邮件删除包_单一_快速_Vey(buffer, 配置表::from_text(R"({"id":9,"title":"t","status":0})"));
  EXPECT_EQ(hex(buffer.取内容()),
            "4D 5A 00 00 00 00 00 00 00 19 A0 01 00 01 01 39 00 00 00 01 74 00 00 00 00 00 00 00 00 00 00 00 00 00 03");
}

}  // namespace
