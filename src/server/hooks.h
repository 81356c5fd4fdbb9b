// The hooks through which a lower floor sets off work of the floors above it: the
// transport when a connection comes and goes, the session table when a session logs out.
#pragma once

namespace server {

// Installs every hook, in one place. Start-up runs it from 初始化通讯; running it again
// changes nothing.
void 挂接钩子();

}  // namespace server
