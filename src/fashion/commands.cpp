#include "fashion/commands.h"

#include "fashion/fashion_purchase.h"
#include "fashion/shops.h"
#include "fashion/store_views.h"
#include "fashion/wear.h"
#include "net/commands.h"

namespace fashion {

void register_commands() {
  命令表类& 表 = 封包命令表();

  // The appearance dialogs and their store views.
  表.注册(0xA20F, 时装_时装初始);
  表.注册(0xB227, 时装_所有特效);
  表.注册(0xD1D2, 时装_所有跟宠);
  // Purchases of effects, follow pets and team icons.
  表.注册(0xB226, 时装_购买特效);
  表.注册(0xD1D0, 时装_购买跟宠);
  表.注册(0xA213, 时装_购买队标);
  // The fashion shop's tabs; fashions and custom pieces bought, pieces put on.
  表.注册(0xA211, 时装_打开时装);
  表.注册(0x8226, 时装_购买时装);
  // Wearing and taking off.
  表.注册(0xA212, 时装_穿戴时装);
  表.注册(0xA21D, 时装_卸下时装);
}

}  // namespace fashion
