// Applications to join a gang: a gangless player names a gang (10 3C "party_remote") and
// lands in the gang's 帮派申请列表, where its leader finds it. The list is a JSON object
// keyed by the applicant's character id (decimal text), each entry {"name", "道行",
// "门派", "等级", "性别"} from the applicant's document.
#pragma once

#include <string_view>

#include "net/connection_id.h"

// Files the sender's application with the gang of that name: its entry is added to the
// list, or replaces its earlier one there, and the gang's leader, when in the game, is
// told. A sender already in a gang is refused; an unknown gang name gets no reply.
void 提交帮派申请(net::ConnectionId 连接, std::string_view 帮派名);
