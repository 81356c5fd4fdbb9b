/*
 * Ties the ranking handlers to their command numbers, two in the F908 sub-command table and one in
 * the main table.
 */
#include "rankings/commands.h"

#include "net/commands.h"
#include "net/f908.h"
#include "rankings/dao_boards.h"
#include "rankings/requests.h"

namespace rankings {

void register_commands() {
  命令表类& 二级 = 二级封包命令表();
  二级.注册(3, 排行_载入排行);
  二级.注册(30019, 查看排行榜装备, 配额类::看他人);
  封包命令表().注册(0x828E, 名人堂);
}

}  // namespace rankings
