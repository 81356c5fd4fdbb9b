// Treasure maps and the bonus-book tasks that request 5006 of the bag window serves. With
// the kind "经验心得" or "道武心得" it spends one "无量心经" for a 心得 task (one a kind, four
// a day); with "auto" it switches automatic digging on and starts a dig with the map in
// the slot, with any other kind it switches it off and starts one dig. A dig is a task
// ("超级宝藏", "特级宝藏") that sends the player to a random place of the place files
// "/data/地图/挖宝无障碍/<map>.txt"; each finished dig (任务_完成挖宝) spends the next map
// while automatic digging is on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/connection_id.h"

class 封包读取类;

// A place to dig: the map named by its file, and the place text ("天墉城(109,75)").
struct 挖宝地点 {
  std::string 地图;
  std::string 地点;
};

// Reads the place files again: blank lines and places on a map the map cache does not
// know are left out, and a file with no place left with them (start-up, after the map
// cache exists, and the operator's reload).
void 载入挖宝地点();
// A file, then one of its places, each with equal chance; nullopt when there is none.
std::optional<挖宝地点> 抽挖宝地点();

// Only the two maps dig.
bool 是藏宝图(std::string_view 名字);

// Gives the dig task of the map at the place: stored first, then its task line and the
// walk packet (B007), and the place becomes a walk target of the connection.
bool 增加_挖宝任务(net::ConnectionId 连接, std::string_view 名字, const 挖宝地点& 地点);

// One map of that name from the bag, when it is a map and a place can be drawn; then its
// dig. Nothing happens otherwise.
void 自动挖宝(net::ConnectionId 连接, std::string_view 名字);

// The 心得 task of the kind ("经验心得" or "道武心得"), the day's count lowered; sent.
void 生成心得任务(net::ConnectionId 连接, std::string_view 种类);

// 5006: uint8 bag slot, uint16 (unused), text8 kind.
void 连续挖宝(net::ConnectionId 连接, 封包读取类& 读取);
