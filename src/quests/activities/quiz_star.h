// The quiz of the quiz star (文曲星): a player who picks "文曲星答题" at the star answers
// three stages of three questions drawn from the outline "答题提纲"; each passed stage
// multiplies the reward, and the settlement pays it as 道行 with a few 积分. The quiz lives
// in the session's slot (question, stage asked, progress, reward, right answers) and ends
// with the settlement or the logout; the character's 文曲星ID and 文曲星活跃度 keep one quiz
// per star and three settlements a day.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"
#include "net/packet_reader.h"

// Question 题号 of the stage 标签 (51 F0). 星ID is the star's NPC id for the first question
// of "stage_1" (the star's option), else 0.
void 文曲星_问题信息(net::ConnectionId 连接, std::string_view 标签, std::int32_t 题号, std::int32_t 星ID);
// 51 F5: the first question of the next stage, once, right after a passed stage 1 or 2.
void 文曲星_下一阶段(net::ConnectionId 连接, 封包读取类& 读取);
// 51 F1: one answer; the next question, or the stage's result (51 F6) after the third.
void 文曲星_答题结果(net::ConnectionId 连接, 封包读取类& 读取);
// 51 F3: pays the stored reward once and empties the quiz.
void 文曲星_结算奖励(net::ConnectionId 连接, 封包读取类& 读取);
