// The main quest: "主线—浮生若梦" from the first entering of the game up to the sect's
// mountain, then "主线—拜入师门" at the sect. Each step is a record template in the step
// file "/data/任务/<name>.json" (read at every use), whose "奖励内容" is paid when the step
// is reported done; a few steps take the texts of the character's sect. The newbie guide
// (F908 20004/20005) hands out the starter gear, the starter pet and divine-beast chests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/json_table.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

inline constexpr std::string_view k浮生若梦 = "主线—浮生若梦";
inline constexpr std::string_view k拜入师门 = "主线—拜入师门";

// Gives "主线—浮生若梦" at that step (the first entering of the game gives step 1).
void 增加_主线任务(net::ConnectionId 连接, std::int32_t 角色ID, std::int32_t 步);

// The step of a main-quest task is done: pays it and gives the next step. A name that is
// not one of the two chains, a task not held, or a step other than the task's 进度
// changes and sends nothing.
void 更新_主线任务(net::ConnectionId 连接, std::string_view 名字, std::int32_t 步);

// Pays a step's "奖励内容", member by member in order.
void 任务_处理奖励(net::ConnectionId 连接, const 配置表& 奖励);

// The sect's starter weapon: the guide's gear stage 1.
void 获得新手武器(net::ConnectionId 连接);

// Appends the pet reward panel (23A9): the client answers with 20005 and the reward.
void 领取宠物界面(发送缓冲& 缓冲);

// The sect's home as its maps name it: the mountain and the cave where its master
// teaches ("凤凰山斗阙宫"); any other sect number gives the first sect's.
std::string 师门全名(std::int32_t 门派);

// The sect's own texts of three steps (门派 1 to 5; any other sect changes nothing).
void 处理特殊任务(std::int32_t 门派, std::int32_t 步, std::string_view 名字, 配置表& 记录);

// The story's "学习力法": the client's window for the attack type (力 or 法), whose
// answer comes back as the confirmation "学习力法"; then step 1 of "主线—拜入师门" is
// reported done.
void 任务_学习力法(net::ConnectionId 连接);

// F908 20004 and 20005: text8, what the guide hands out.
void 任务_完成指引(net::ConnectionId 连接, 封包读取类& 读取);
