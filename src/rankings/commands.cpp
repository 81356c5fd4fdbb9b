#include "rankings/commands.h"

namespace rankings {

void register_commands() {
  // TODO(rankings): F908 3 排行_载入排行, F908 30019 查看排行榜装备, 828E 名人堂
}

}  // namespace rankings
