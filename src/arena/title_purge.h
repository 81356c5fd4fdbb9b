// Registration opens with the tournament titles of the last tournament taken away:
// "试道王者", "试道强者" and "试道勇者" leave every character that holds one, online or not.
#pragma once

// Online holders are changed at once, offline ones on the worker pool (收回称谓).
void 清除试道称谓();
