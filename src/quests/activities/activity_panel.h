// The daily activity panel: for each of 44 daily and weekly activities the runs counted
// today and the points they earned, and the five rewards at 20 to 100 points; a claim
// takes one reached reward. Reaching 100 points earns the day's activity lottery draw.
#pragma once

#include <string>

#include "character/document.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

// F908 32: the panel (90 13); the reward states it worked out are stored.
void 简单_活动查询(net::ConnectionId 连接, 封包读取类& 读取);
// F908 33, text8 "20" … "100": the reward of a reached, unclaimed tier; the panel again.
void 简单_活动奖励(net::ConnectionId 连接, 封包读取类& 读取);
// Appends the panel of the document and answers the five states joined by "|"; stores
// nothing.
std::string 活跃封包(发送缓冲& 批, const 角色文档& 文档);
// The day's activity total, in hundredths of a point.
std::int32_t 活跃总值(const 角色文档& 文档);
