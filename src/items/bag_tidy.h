// The bag tidy. The client sorts the bag itself and sends the result as a plan of moves;
// the server checks the plan, moves the items in the bag document and answers with the
// slots that changed. It never merges stacks: a client that still sees stacks to merge
// is told to merge them first.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

// 2036: int16 ignored, the plan (text behind an int16 length), the mode (int16).
//
// The plan is "<unstacked>|<moves>". <unstacked> lists pairs of slots "a-b" joined by
// ","; when it is not empty the tidy is refused with the tip "背包内包含#Y<name of the item
// in the first a>#n,未叠加!暂时不可整理!". <moves> lists "from-to" pairs of bag slots
// (41-165) joined by ","; a pair of another shape or with a slot outside the bag is
// skipped. The pairs left must move items as a permutation: every from slot holds an
// item and appears once, every to slot appears once and is empty or a from slot of the
// plan. A plan that is not answers like a malformed one and nothing moves.
//
// The answer starts and ends with the notice 2039; a refused or malformed plan gets the
// two notices alone (the unstacked refusal only the first, after its tip). Between them
// an emptied-slot packet per slot left empty, an item packet per slot filled, and with
// mode 1 the bag range packet FFB5.
void 背包_整理背包(net::ConnectionId 连接, 封包读取类& 读取);
