// Items used on pets (204E): one item of the bag on one carried pet. The item's name, then
// the operation word sent with it, then the name again choose what happens: the
// experience and martial books, demon stones set into the pet (pets/care/demon_stones.h),
// heavenly books learnt or charged (pets/care/heavenly_books.h), the wind pill, the skill
// manuals, the double-flight soul, and the words of growth washing and strengthening.
// Each path uses one unit of the item, and only once its effect is certain.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

// 204E: the pet's position (byte, 1 to 8), the bag slot (byte, 41 to 165), the operation
// word (text8). A position or slot out of range, a position without a pet, a pet without
// 原名, a bag or pet store that does not open, and an item no path takes answer nothing.
void 宠物_宠物喂养(net::ConnectionId 连接, 封包读取类& 读取);
