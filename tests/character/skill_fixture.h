// Characters in the game with skills: the grant fixture with the skill store cleared as
// well, the sample skill table loaded, and a reader for the skill list packet (7F EB).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config.h"
#include "grant_fixture.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "support/sample_data.h"

namespace character_test {

// One block of 7F EB, every field in its order.
struct SkillBlock {
  int id, kind, level, bonus, mana, constant6000, zero, targets, targets_again, one;
  std::string material;
  int next_price, last;
  bool operator==(const SkillBlock&) const = default;
};

struct SkillList {
  int owner = 0;
  std::vector<SkillBlock> blocks;
  bool consumed_exactly = false;
};

inline SkillList read_skill_list(const 字节集& packet) {
  封包读取类 r(packet);
  r.跳过(10);
  EXPECT_EQ(r.读短整数(), 0x7FEB);
  SkillList list;
  list.owner = r.读整数();
  const int count = r.读短整数();
  for (int i = 0; i < count; ++i) {
    SkillBlock b{};
    b.id = r.读短整数();
    b.kind = r.读短整数();
    b.level = r.读短整数();
    b.bonus = r.读短整数();
    b.mana = r.读短整数();
    b.constant6000 = r.读整数();
    b.zero = r.读字节();
    b.targets = r.读短整数();
    b.targets_again = r.读短整数();
    b.one = r.读短整数();
    b.material = r.读文本();
    b.next_price = r.读整数();
    b.last = r.读字节();
    list.blocks.push_back(b);
  }
  list.consumed_exactly = r.取剩余长度() == 0;
  return list;
}

class SkillTest : public GrantTest {
 protected:
  void SetUp() override {
    GrantTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("技能配置"));
  }
  void TearDown() override {
    test_support::unload_table("技能配置");
    core::replace_main_config(core::JsonTable());
    GrantTest::TearDown();
  }
  void clear() override {
    GrantTest::clear();
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "技能"));
  }

  // The fields of a request, as the handler's reader sees them behind the command.
  static 封包读取类 fields(const 封包写入类& w) { return 封包读取类(w.取字节集()); }

  static std::vector<字节集> only(const std::vector<字节集>& packets, std::uint16_t command) {
    std::vector<字节集> out;
    for (const auto& p : packets) {
      if (p.size() >= 12 && (p[10] << 8 | p[11]) == command) out.push_back(p);
    }
    return out;
  }
};

}  // namespace character_test
