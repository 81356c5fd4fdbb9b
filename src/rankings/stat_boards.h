// The boards of the combat stats (物伤, 法伤, 速度, 防御, each recording its first place)
// and of 元婴, and the recharge top-three notice, from the rebuild's sorted lists.
#pragma once

#include <memory>
#include <string>

#include "net/hex_bytes.h"
#include "rankings/sort.h"

namespace rankings {

void 组物伤排行(const 排行列表& 列表);
void 组法伤排行(const 排行列表& 列表);
void 组速度排行(const 排行列表& 列表);
void 组防御排行(const 排行列表& 列表);
void 组元婴排行(const 排行列表& 列表);

// An entry of the four stat boards: the id as eight hex digits, name, level, 门派, the
// stat (32 bits) and the look; of the 元婴 board: the id, gang, name, 元婴等级, 门派 and look.
字节集 子物伤排行榜(const std::string& 文本);
字节集 子法伤排行榜(const std::string& 文本);
字节集 子速度排行榜(const std::string& 文本);
字节集 子防御排行榜(const std::string& 文本);
字节集 子元婴排行榜(const std::string& 文本);

// Composes the recharge notice from the list sorted by 累计 (its first three); an empty
// list makes it empty.
void 组累充排行(const 排行列表& 列表);
// The notice the system notice job shouts; empty until the first rebuild. Any thread.
std::shared_ptr<const std::string> 累充排行文本();

}  // namespace rankings
