// Role creation (205C) and the random names the creation screen proposes (B011).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/json_table.h"
#include "net/connection_id.h"

class 封包读取类;

// 205C: name, 性别, 门派. Answers a refusal with a text tip and a new character with the
// refreshed role list.
void 角色_创建角色(net::ConnectionId 连接, 封包读取类& 读取);
// True when every character of the name is a hanzi of GB2312 or GBK or an ASCII letter
// or digit. A name shows in every broadcast, log line and file: control characters,
// blanks, symbols and the mark-up's "#" have no place in it.
bool 名字字符合法(std::string_view 名字);
// The word test every new name passes (role creation, rename): true when the name may not
// be shown (是否敏感: a digit run, an advertiser's syllable in its spelling, a listed word).
bool 名字敏感(std::string_view 名字);
// B011 -> B010: a name of 3 to 6 random characters, neither reserved nor checked.
void 角色_随机名字(net::ConnectionId 连接);
// 数量 characters whose two GBK bytes each lie in B0..DA; with 同字 all repeat the first.
std::string 文本_取随机汉字串(std::int32_t 数量, bool 同字 = false);

enum class 建角结果 { 成功, 名字已用, 失败 };
// Stores a new character of the sid. The database's unique index on the name is what
// finally decides between two creations of one name: the one it refuses gets 名字已用.
建角结果 插入角色(const std::string& sid, const std::string& 名字, const core::JsonTable& 文档,
                 const core::JsonTable& 新手);
