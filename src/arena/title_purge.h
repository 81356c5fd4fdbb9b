// Registration opens with the tournament titles of the last tournament taken away:
// "试道王者", "试道强者" and "试道勇者" leave every character that holds one, online or not.
#pragma once

// Online holders are found in their memory copies and changed at once (title list, the
// worn title's panel field, the look on the map). Offline holders are found by a query
// on the worker pool and their rows rewritten there, each only while it still holds the
// text read. Nobody else is touched.
void 清除试道称谓();
