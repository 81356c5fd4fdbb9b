// The demon-stone merge (command 70 A8): three stones of one kind and level become one of
// the next level, once or as often as one stack allows. The client names the stones by a
// code (kind and level).
#pragma once

#include <cstdint>
#include <string>

#include "net/connection_id.h"

class 封包读取类;

struct 妖石编码 {
  std::string 种类;
  std::int32_t 等级 = 0;
};

// The kind and level of a stone code; a code outside the table leaves the record as it
// was.
void 背包_编码取妖石(std::int32_t 编码, 妖石编码& 记录);

// 70 A8: the code (int32) and the mode (byte: 2 merge once, 4 merge a whole stack; any
// other mode is ignored). Level 12 answers "妖石已达巅峰". The stack used is the first bag
// stack of the kind and level holding three or more; when the bag, as the merge leaves
// it, cannot take the new stones, "背包不足" and nothing changes.
void 背包_合成妖石(net::ConnectionId 连接, 封包读取类& 读取);
