// Heavenly books (天书) of a pet: at most three, under their names in the pet's "天书"
// object, each {灵气, 限制, 不启用}. A book is learnt from the bag, charged with more
// 灵气 by further book items, switched on or off, and taken out again.
#pragma once

#include <string_view>

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "pets/care/feeding_request.h"

// Whether the name is one of the fifteen heavenly books.
bool 是否天书(std::string_view 名字);

namespace pets {

// 204E with a book item. An empty operation word learns the book: its 灵气 (item "118")
// and binding ("270") go into the pet under the book's name, a book the pet has being
// overwritten; 50,000 亲密 come with it, and the tip. A pet with three books learns none.
// Any other operation word names a book of the pet, which the item's "118" charges; a
// book the pet lacks takes nothing.
void 用天书(喂养请求& 请求);

}  // namespace pets

// D0FA: position (byte), book name (text8), switch (byte: 1 off, 0 on). A book the pet
// lacks is not created.
void 宠物_开关天书(net::ConnectionId 连接, 封包读取类& 读取);

// F908 5: position (decimal text), book name (text8). The book goes back into the bag as
// an item limited to ten days, for 50,000 of the pet's 亲密 (which may fall below 0); a
// bag without room keeps the book in the pet.
void 宠物_取出天书(net::ConnectionId 连接, 封包读取类& 读取);
