// 好友类: the character's friend list, cached under the character id + "hy" and keyed by
// the friend's character id. It keeps the owner's id rather than a key and saves
// whatever it holds. Friend lists of other characters are opened and saved too (the
// online notices), so two characters may write one list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_table.h"

// One friend as the friend handlers see it; stored as an entry of HY_ keys.
struct 好友记录 {
  std::string 名称;
  std::int32_t ssid = 0;
  std::int32_t fzid = 0;  // friend group
  std::int32_t 在线 = 0;
  std::string 门派;
  std::string 帮派;
  std::int32_t id = 0;  // the friend's character id
  std::int32_t 外观 = 0;
  std::int32_t 等级 = 0;
  std::int32_t 友好度 = 0;
};

using 好友文档 = 配置表;

// Fills every field of the record from a stored entry; a missing key gives 0 or the
// empty text. 在线 is the stored HY_zx only while the friend is in the game, else 0: it
// asks the client table, so logic executor only.
void json映射好友(const 配置表& 条目, 好友记录& 记录);
// The same for a worker, with 在线 as stored; the logic executor settles it afterwards
// (校正好友在线: 0 for a friend out of the game).
void json映射好友_存储(const 配置表& 条目, 好友记录& 记录);
void 校正好友在线(好友记录& 记录);

class 好友类 {
 public:
  // True when the cache holds a text for the list, even one that is no JSON (the list
  // is then empty).
  bool 打开好友(std::int32_t 角色ID);
  // The list of the character as given (a text read beforehand), to change and save.
  void 打开_置(std::int32_t 角色ID, std::string_view 文本);
  bool 是否存在(std::int32_t 好友ID) const;
  void 删除好友(std::int32_t 好友ID);
  void 取好友(std::int32_t 好友ID, 好友记录& 记录) const;
  // The online flag (HY_zx) the list holds for the friend, whether or not it is online.
  std::int32_t 取在线标记(std::int32_t 好友ID) const;
  bool 清空();
  // Every friend id in list order.
  std::vector<std::string>& 取全部好友ID(std::vector<std::string>& 输出) const;
  void 置键值表(std::int32_t 好友ID, const 好友记录& 记录);
  // False when the cache refused the write (logged there).
  bool 保存好友() const;

 private:
  static 配置表 好友映射json(const 好友记录& 记录);

  std::int32_t 主人_ = 0;
  好友文档 文档_;
};
