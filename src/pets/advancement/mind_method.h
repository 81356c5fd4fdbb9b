// The mind method (心法): the fighting pet's growths raised in up to 31 steps, each paid
// with 积分 and copies of "宠物心法秘籍". The costs of the step from each layer count and
// the five growth increments come from the table "宠物心法" ("/墨川配置/宠物心法.json").
// The NPC option "宠物进阶" asks in a confirm box; a yes runs the step. A pet that stepped
// is named its 原名 + "★进阶<layer>★", the layer shown being 心法层数 − 1.
#pragma once

#include "net/connection_id.h"

// The NPC option: the confirm box with the cost and the gains (countdown 60, empty key)
// and the pending confirmation "修炼心法"; "请将宠物参战在来进阶" without a fighting pet.
void 修炼心法(net::ConnectionId 连接);

// The yes to that box. The fighting pet and the costs are read again: the pet must be
// fully enchanted (当前点化 400,000), eclosed (最大羽化 300,000), ascended and below 31
// layers, the character must hold more 积分 than the cost and the bag the books. Each
// refusal is its tip and takes nothing; a step takes the books and the points, raises the
// growths, renames the pet, and is told to the player and shouted on channels 7, 30, 19.
void 宠物进阶(net::ConnectionId 连接);

// The NPC option "回收宠物": a fixed answer the client shows as it stands.
void 宠物兑换(net::ConnectionId 连接);
