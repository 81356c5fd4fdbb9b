// 储备消减: what each player's HP and MP bars last showed in battle, so that the battle's
// settlement can charge the missing HP and MP to the character's reserves. Every bar
// update of a player's fighter (更新血蓝条) replaces its entry; the settlement reads the
// entry against the character's full values and removes it.
//
// Only players have entries: pets and monsters have no reserves, and their ids would pile
// up for the life of the process. The full values are the document's and are taken when
// the settlement reads the entry: a round never waits for a document.
//
// Round state of the logic executor, like the battle manager: no lock.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "character/document.h"

struct 储备消减值 {
  std::int32_t 血 = 0;  // full 气血 minus the 气血 last shown
  std::int32_t 蓝 = 0;  // full 法力 minus the 法力 last shown
};

class 储备消减表 {
 public:
  // What the bar of the player's fighter shows now.
  void 记录(std::int32_t 角色ID, std::int32_t 气血, std::int32_t 法力);
  bool 有(std::int32_t 角色ID) const { return 显示_.contains(角色ID); }
  // The missing HP and MP: the document's full values (最大, 附加, 悟道 and 附加…1 summed)
  // minus what the bar last showed. Nothing when the player has no entry. A document
  // without the values gives negative amounts.
  std::optional<储备消减值> 取(std::int32_t 角色ID, const 角色文档& 文档) const;
  void 删除(std::int32_t 角色ID) { 显示_.erase(角色ID); }
  std::size_t size() const { return 显示_.size(); }
  void 清空() { 显示_.clear(); }

 private:
  struct 显示值 {
    std::int32_t 气血 = 0;
    std::int32_t 法力 = 0;
  };
  std::unordered_map<std::int32_t, 显示值> 显示_;
};

// The one table of the process.
储备消减表& 储备消减();

// A character's full 气血 and 法力 as the battle counts them: the four layers of each.
std::int32_t 取满气血(const 角色文档& 文档);
std::int32_t 取满法力(const 角色文档& 文档);
