// A0 00: the player claims a mail's attachment or deletes a mail.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

// A0 00: 3 bytes (skipped), text8 the mail id, int16 action: 1 claims, 2 deletes, any
// other does nothing.
//
// Mails that lapse within the minute are dropped first (and stay dropped once the
// mailbox is saved). A claim of a mail missing or claimed already gets no reply. A claim
// marks the mail claimed and saves the mailbox before anything is granted, and only once
// the whole attachment can be granted (可领取邮件奖励): a refused claim or a failed save
// leaves the mail unclaimed and grants nothing. After the grants the mail goes back to
// the client with status 2.
//
// A deletion needs no claim first. It sends the removed mail with status 3; a mail id the
// mailbox does not hold gets an empty record with status 3. A mailbox that did not open
// is never saved: it would write an empty mailbox over the player's mail.
void 领取邮件(net::ConnectionId 连接, 封包读取类& 读取);
