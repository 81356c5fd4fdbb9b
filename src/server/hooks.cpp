#include "server/hooks.h"

#include "life/leave.h"
#include "net/network_events.h"
#include "session/client_table.h"
#include "session/login_guard.h"

namespace server {

void 挂接钩子() {
  // A connection's time to log in starts when it is accepted. Its close logs the session
  // out (the leave sequence below runs inside), then the login guard forgets it.
  net::set_connection_hooks({
      .accepted = net::note_accepted,
      .closed =
          [](net::ConnectionId 连接) {
            客户表().客户下线(连接);
            net::forget_connection(连接);
          },
  });
  // Every logout, whatever its cause: the features let go of the session before the
  // session table frees its slot.
  客户类::置下线步骤(离开游戏);
}

}  // namespace server
