// The GM service commands: taking a player out of his battle, kicking a player, a warning
// mail, and raising or granting to the sender's own character. Character ids travel as
// hexadecimal text.
#pragma once

#include "net/connection_id.h"

class 封包读取类;

namespace console {

// D074 (character id): the player's battle marks go and the player sees the fight end;
// the battle itself goes on for the others. Nothing answers for a player in no battle.
void GM强制结算战斗(net::ConnectionId 连接, 封包读取类& 读取);
// 1AEC (name): the player in the game under that name gets the kick notice B054 and is
// disconnected; the close event logs him out and saves him. The sender hears nothing.
void GM强踢下线(net::ConnectionId 连接, 封包读取类& 读取);
// D03C (not used, character id, title, text, days): a mail from "GM" without attachment.
// It goes into the cached mailbox while the character's documents are cached (and shows
// at once to a player in the game), else straight into the stored mailbox.
void GM警告邮件(net::ConnectionId 连接, 封包读取类& 读取);
// D0BC ("a|b|c|d|e|f|g|h|i"): adds the first eight numbers to the sender's 潜能, 道行,
// 附加气血, 附加法力, 附加物伤, 附加法伤, 附加防御 and 附加速度, all or none, and sends both
// panels.
void GM设置属性(net::ConnectionId 连接, 封包读取类& 读取);
// D0C4 (kind, int32 amount): a currency, points or draws by their name, any other text
// the item of that name, granted to the sender.
void GM生成道具(net::ConnectionId 连接, 封包读取类& 读取);

}  // namespace console
