// Point files: text files of positions that the operators keep under "/data/", one
// position text a line ("天墉城(109,75)"), the lines ended by CR LF. The mercenaries' town
// places and the world monsters' walkable points are kept this way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of the file at a run-directory path ("/data/假人/揽仙镇.txt"); empty when the
// file is missing or holds no line. Blank lines (the one after the last CR LF, say) are
// no positions and are left out.
std::vector<std::string> 读位置行(std::string_view 路径);

// One of the lines drawn with 取快速随机数; the empty text when there is none.
std::string 抽一行(const std::vector<std::string>& 行);
