// The shape every whole grant of a generated item shares: the bag of the character on the
// connection is opened, a bag without a free slot is told "背包不足!", the piece goes on
// the view and its packets into one batch, then the bag is saved and the batch sent.
#pragma once

#include <functional>
#include <string_view>

#include "character/bag_store.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

// False when the connection has no character or bag, the bag is full (told 满包提示), 放置
// placed nothing (it tells the player itself, or not at all) or the cache refused the save
// (the client is then told nothing).
bool 整件发放(net::ConnectionId 连接, const std::function<bool(背包类&, 发送缓冲&)>& 放置,
          std::string_view 满包提示 = "背包不足!");
