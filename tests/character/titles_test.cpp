// Adding a title: the document the caller holds, and the tips its owner gets when online.
#include "character/titles.h"

#include <gtest/gtest.h>

#include "grant_fixture.h"

namespace {

class AddTitle : public character_test::GrantTest {};

TEST_F(AddTitle, AnOnlineOwnerIsToldTwiceAndNothingIsStored) {
  stored_row(id(0));
  character(id(0), R"("所有称谓":{"无显示":""})");
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  角色文档 d = cached(id(0), "角色");
  const auto packets = packets_of(client, c, [&] { 角色_增加称谓(d, "一代宗师", "一代宗师"); });
  EXPECT_EQ(described(packets),
            (std::vector<std::string>{"1FE5 你获得了称号#Y一代宗师", "5000 你获得了称号#Y一代宗师"}));
  EXPECT_EQ(d.object("所有称谓").dump(), R"({"无显示":"","一代宗师":"一代宗师"})");
  // The caller stores it.
  EXPECT_FALSE(cached(id(0), "角色").has("//所有称谓.一代宗师"));
}

TEST_F(AddTitle, ATitleOfTheSameKeyReplacesTheFirstInItsPlace) {
  角色文档 d = character(id(1), R"("所有称谓":{"帮派":"甲帮帮众","无显示":""})");
  logic([&] { 角色_增加称谓(d, "乙帮帮主", "帮派"); });
  EXPECT_EQ(d.object("所有称谓").dump(), R"({"帮派":"乙帮帮主","无显示":""})");
}

TEST_F(AddTitle, AnOfflineOwnerOnlyHasItsDocumentChanged) {
  stored_row(id(2));
  角色文档 d = character(id(2));
  // Someone else is online; nobody may hear of the title.
  test_support::ProtocolClient& other = online(id(3));
  logic([&] { 角色_增加称谓(d, "独行侠", "独行侠"); });
  EXPECT_EQ(d.text("//所有称谓.独行侠"), "独行侠");
  EXPECT_TRUE(other.no_reply_within());
}

TEST_F(AddTitle, AKeyThatLooksLikeAPathIsOneMember) {
  角色文档 d = character(id(4));
  logic([&] { 角色_增加称谓(d, "奇名", "//甲.乙"); });
  EXPECT_EQ(d.object("所有称谓").member_names(), std::vector<std::string>{"//甲.乙"});
}

}  // namespace
