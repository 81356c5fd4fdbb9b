// A stand-in for the round actions, keeping their contract: it takes the battle's record,
// plays the pending members by speed (side 1 first on a tie, then list order), clears
// their 待出手, adds 1 to the round and gives the record back. Each step leaves a mark of
// its own so a test can read a side's script:
//   回合初始: AA 00 into the common part, AA 01 / AA 02 into each side's openings,
//             AA 11 / AA 12 into each side's reserve packets;
//   正在出手: 开始出手 (actor, target, kind, skill, round) and 结束出手 into the part both
//             sides see, AA 21 + actor into the actor's side's own part;
//   回合结束: AA 03 into the common part.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "battle/round_resolution.h"
#include "net/packet_writer.h"

namespace battle_test {

inline void mark(发送缓冲& buffer, const std::string& hex) {
  封包写入类 w;
  w.写十六进制(hex);
  w.追加封包到(buffer);
}

class ScriptedRound : public 战斗动作接口 {
 public:
  void 回合初始(战斗记录& record, 发送缓冲& common, 发送缓冲& side1, 发送缓冲& side2, 发送缓冲& reserve1,
            发送缓冲& reserve2) override {
    std::swap(record_, record);
    mark(common, "AA 00");
    mark(side1, "AA 01");
    mark(side2, "AA 02");
    mark(reserve1, "AA 11");
    mark(reserve2, "AA 12");
  }

  bool 正在出手(发送缓冲& both, 发送缓冲& side1, 发送缓冲& side2) override {
    阵容成员记录* chosen = nullptr;
    int chosen_side = 0;
    std::int32_t best = 0;
    for (int s : {1, 2}) {
      for (阵容成员记录& m : record_.阵营(s)) {
        const std::int32_t speed = m.属性.速度 + m.附加属性.速度;
        if (m.待出手 != 0 && speed > best) {
          chosen = &m;
          chosen_side = s;
          best = speed;
        }
      }
    }
    if (chosen == nullptr) return false;
    chosen->待出手 = 0;
    开始出手(both, chosen->成员ID, chosen->目标ID, chosen->动作类型, chosen->动作参数, record_.回合);
    结束出手(both, chosen->成员ID);
    封包写入类 w;
    w.写十六进制("AA 21");
    w.写整数(chosen->成员ID, true);
    w.追加封包到(chosen_side == 1 ? side1 : side2);
    return true;
  }

  void 回合结束(std::int32_t& ended, 发送缓冲& common, 战斗记录& record) override {
    mark(common, "AA 03");
    ended = 0;
    ++record_.回合;
    std::swap(record_, record);
  }

 private:
  战斗记录 record_;
};

// Installs the stand-in for as long as the object lives.
class ScriptedRounds {
 public:
  ScriptedRounds() {
    battle::set_round_actions([] { return std::make_unique<ScriptedRound>(); });
  }
  ~ScriptedRounds() { battle::set_round_actions({}); }
  ScriptedRounds(const ScriptedRounds&) = delete;
  ScriptedRounds& operator=(const ScriptedRounds&) = delete;
};

}  // namespace battle_test
