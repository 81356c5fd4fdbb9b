// Applications to join a gang: a gangless player names a gang (10 3C "party_remote") and
// lands in the gang's 帮派申请列表, where its leader finds it. The list is a JSON object
// keyed by the applicant's character id (decimal text), each entry {"name", "道行",
// "门派", "等级", "性别"} from the applicant's document.
#pragma once

#include <string_view>

#include "net/connection_id.h"
#include "net/send_buffer.h"

// Files the sender's application with the gang of that name: its entry is added to the
// list, or replaces its earlier one there, and the gang's leader, when in the game, is
// told of a new one (an entry the list held already, not yet answered, tells it nothing
// again). A sender already in a gang is refused; an unknown gang name gets no reply.
void 提交帮派申请(net::ConnectionId 连接, std::string_view 帮派名);

// The gang's leader or deputy answers an applicant listed in the gang's list by its name
// (10 24 / 10 26 "party"). Accepted, the applicant becomes a 帮众 with the gang's title;
// refused, it is told. Either way its entry leaves the list; so it does when it joined
// another gang meanwhile, and when it no longer exists. Anyone else, or a name not
// listed, changes nothing. An applicant out of the game is read and written on a worker
// with the answerer's session held.
void 同意帮派申请(net::ConnectionId 连接, std::string_view 名字);
void 拒绝帮派申请(net::ConnectionId 连接, std::string_view 名字);

// F0 97 "party" 00 01 <name>: the client drops the applicant from its list.
void 取帮派申请清理包(发送缓冲& 缓冲, std::string_view 名字);
