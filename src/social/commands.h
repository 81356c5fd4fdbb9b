// The commands of the social subsystem: teams, chat, gangs, friends and mail.
#pragma once

namespace social {

void register_commands();

}  // namespace social
