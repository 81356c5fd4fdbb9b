// The daily ranking titles' jobs, started by the once-a-second clock job. They live here
// because they reach the mail routine of the GM tools, which the rankings stay below.
#pragma once

// 00:01:00: reads "排行第一.json" and the ranking configuration on the worker pool, then
// mails every first place of the five character boards its board's reward. The mails go
// one after another, in the list's order, so a character's mails arrive in board order
// and no two writes of one mailbox overlap. Logic executor.
void 称号发送_排行第一();
