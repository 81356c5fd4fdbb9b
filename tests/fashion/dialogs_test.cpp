// A20F over a real session: the three steps of one request, each dialog's answer, and a
// character without rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fashion_fixture.h"

namespace fashion_test {
namespace {

class DialogsTest : public FashionTest {
 protected:
  void SetUp() override {
    FashionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    character(id(0));
    client_ = &online(id(0));
  }
  // One fashion worn and two stored; one custom piece stored and two worn.
  void dressed() {
    row("时装", id(0), R"({"4002":"龙吟水","4001":"千秋梦"})", "千秋梦");
    row("自定义时装", id(0), R"({"5001":{"名称":"云容丝·红","装备位置":33,"性别":2,"图标":7}})",
        R"({"34":{"名称":"云容衣·白","装备位置":34,"性别":2,"图标":8},"33":{"名称":"云容丝·黄","装备位置":33,"性别":2,"图标":9}})");
  }
  std::vector<std::string> open(const std::string& dialog) {
    return sent(*client_, "A2 0F" + (dialog.empty() ? std::string() : " " + text8(dialog)));
  }
  test_support::ProtocolClient* client_ = nullptr;
};

const std::vector<std::string> kLists = {
    "F0ED fasion_store 0032 4002:龙吟水 4001:千秋梦", "FFF5 31:千秋梦", "F0ED custom_store 0001 5001:云容丝·红",
    "FFF5 34:云容衣·白", "FFF5 33:云容丝·黄"};
const std::vector<std::string> kPetList = {"F0ED PetDressDlg 0032 4002:龙吟水 4001:千秋梦", "FFF5 31:千秋梦"};

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST_F(DialogsTest, EachDialogNameAnswersInTheOrderOfTheThreeSteps) {
  dressed();
  row("队标", id(0), R"({"5425":"吉祥结","5401":"墟海情","5426":"吉祥结"})", "吉祥结");
  const struct {
    const char* dialog;
    std::vector<std::string> want;
  } cases[] = {
      {"CustomDressDlg", join({kLists, {"A210", "5106"}, kLists, kPetList})},
      {"PetDressDlg", join({kLists, {"5106", "5106"}, kLists, kPetList})},
      {"team_icon", join({kLists,
                          {"5270", "F0ED team_icon_store 0001 5401:墟海情", "F0ED team_icon_store 0001 5425:吉祥结",
                           "FFF5 39:吉祥结", "A221 fasion_effect_view", "5106"},
                          kLists, kPetList})},
      {"other", join({kLists, kPetList, {"5106"}, kLists, kPetList})},
      {"", join({kLists, kPetList, {"5106"}, kLists, kPetList})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    EXPECT_EQ(open(c.dialog), c.want);
  }
}

TEST_F(DialogsTest, TheSecondNameOfOneRequestOpensTheThirdStep) {
  dressed();
  // The first step reads "CustomDressDlg", the pet list one text, the third step "PetDressDlg";
  // a first "PetDressDlg" reads one text more itself.
  EXPECT_EQ(sent(*client_, "A2 0F " + text8("CustomDressDlg") + " " + text8("x") + " " + text8("PetDressDlg")),
            join({kLists, {"A210", "5106"}, kLists, {"5106"}}));
  EXPECT_EQ(sent(*client_, "A2 0F " + text8("PetDressDlg") + " " + text8("x") + " " + text8("y") + " " +
                               text8("CustomDressDlg")),
            join({kLists, {"5106", "5106"}, kLists, {"A210"}}));
}

TEST_F(DialogsTest, ACharacterWithoutRowsSeesEmptyLists) {
  EXPECT_EQ(open("team_icon"),
            (std::vector<std::string>{"F0ED fasion_store 0032", "F0ED custom_store 0000", "5270",
                                      "A221 fasion_effect_view", "5106", "F0ED fasion_store 0032",
                                      "F0ED custom_store 0000", "F0ED PetDressDlg 0032"}));
  // The views read nothing back into the rows.
  settle();
  EXPECT_TRUE(stored("时装", id(0)).empty());
}

}  // namespace
}  // namespace fashion_test
