// The custom look: which piece and colour the client draws in each of the five slots
// (head, top, bottom, weapon, wings), composed from piece names such as "云容丝·红" (the
// piece, the middle dot, the colour). Female and male pieces share slots and numbers; the
// base look in 时装 (by 性别) tells the two sets apart.
//
// The code: "03", nine two-character fields ("0" and the number) of the piece numbers of
// the slots wings, head, top, bottom, top, top, head, wings, weapon, then ":0000" and the
// colour numbers of the same nine slots: 43 characters.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fashion {

// Piece and colour numbers (1-6, 0 none) of head, top, bottom, weapon and wings, in that
// order: piece, colour, piece, colour, ...
using 外观记录 = std::array<std::int32_t, 10>;

std::int32_t 取自定义基础外观(std::int32_t 性别);
std::string 自定义时装_外观编码(const 外观记录& 记录);
// Elements that are empty, do not split at "·" into two parts, or name no piece change
// nothing; a colour the piece does not have keeps the slot's colour; a later element of
// the same slot wins.
std::string 自定义时装_组合外观(std::span<const std::string> 名字);

// The names of the piece catalogue, in its order: every piece in its six colours as the
// shop sells them, then "了无尘".
const std::vector<std::string>& 部件目录();

}  // namespace fashion
