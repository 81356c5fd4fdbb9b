// The looks a request shows a whole map: a character's look update or appearance, its
// redraw (with its state), its state alone (the team marks of founding, ending, joining and
// leading a team), its team's flight looks, its pets and their vanishing. A client can
// repeat the requests behind them (stepping away and back, changing clothes, riding, a
// pet that follows) as fast as its link goes, and each used to reach everybody on the
// map: one client's burst of a thousand gave each neighbour thousands of frames and slowed
// everyone's replies. Here each session's requests reach the map at most once a second:
// the first goes at once; what comes after within the second waits, and when the second
// is over the map gets the latest of each look, built from the state as it is then. The
// looks of one request keep their order, and a look asked for again moves behind the
// others, as it would have come.
//
// A look waits for its subject: it is dropped when the subject's character has left the
// game or its map, or has entered a map again (the entry drew it as it is). The vanishing
// of a pet is never dropped: the map saw that pet, and only the first of the second is
// kept (the pets that came after it were never shown there).
//
// While its look waits, the client of the character it shows gets it at once, and so does
// the requester's when it stands on that map, as the map's copy used to bring it to both:
// a player sees its own change, and the change it asked for, without delay.
//
// Logic executor only. The waits of all sessions end by one sweep (session/pace_sweep.h);
// without a running executor (a handler driven by hand) everything goes at once.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "core/clock.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"
#include "session/pace_sweep.h"

// What a look shows; the latest of one kind for one subject replaces the one waiting.
enum class 外观项 : std::uint8_t {
  外观更新,  // F0 DD of the character
  外观,      // FF F9 of the character
  当前,      // FF F9, F0 E7 and the pets, as 角色_更新当前 draws them
  状态,      // F0 E7 of the character: its team and battle marks
  飞行,      // the flight looks of the character's team (or of itself), for a vehicle
  跟宠,      // FF F9 of the worn follow pet
  跟宠消失,  // 2F FD of the follow pet the map saw
  跟随消失,  // 2F FD of the following pet the map saw
};

class 地图外观类 {
 public:
  地图外观类();

  // Appends the packets to the buffer, from the state as it is when they leave.
  using 生成器 = std::function<void(发送缓冲&)>;

  // The look of 主体's character to the map it stands on, on 请求's request (whose pace
  // it is). Nothing for a subject without a character.
  void 送出(net::ConnectionId 请求, net::ConnectionId 主体, 外观项 项, 生成器 生成);
  // The same for a request that has not stored its change yet: 现在 is the look as the
  // request has it, for the map now (and for the subject and the requester while the
  // map's copy waits); 生成 builds it later from what has been stored by then. With
  // 本人已有 the requester, being the subject, has its own copy in its reply already and
  // gets none while the map's waits.
  void 送出(net::ConnectionId 请求, net::ConnectionId 主体, 外观项 项, const 发送缓冲& 现在, 生成器 生成,
            bool 本人已有 = false);
  // Whether a look of the session's requests waits.
  bool 有待发(net::ConnectionId 请求) const;
  // The end of the wait armed with that number.
  void 到期(net::ConnectionId 请求, std::uint64_t 代);

 private:
  struct 待发项 {
    net::ConnectionId 主体 = 0;
    std::int32_t 角色ID = 0;
    外观项 项 = 外观项::外观更新;
    std::int32_t 地图 = 0;
    core::clock::time_point 入图时间{};
    生成器 生成;
  };
  struct 已发键 {
    net::ConnectionId 主体 = 0;
    外观项 项 = 外观项::外观更新;
    bool operator==(const 已发键&) const = default;
  };
  struct 节奏 {
    core::clock::time_point 上次{};  // when the map last got a look of these requests
    std::uint64_t 开窗任务 = 0;       // the logic task that sent it
    bool 即发 = false;                // that task's further looks still go at once
    std::vector<已发键> 已发;         // what that task sent
    std::uint64_t 代 = 0;             // of the armed wait; 0: none armed
    std::vector<待发项> 待发;         // in the order they are to leave
  };

  static bool 是消失(外观项 项) { return 项 == 外观项::跟宠消失 || 项 == 外观项::跟随消失; }
  void 发出(const 待发项& 项);
  void 发出待发(节奏& 记录);
  void 排队(节奏& 记录, 待发项 项);
  void 定时(net::ConnectionId 请求, 节奏& 记录);
  void 清理(core::clock::time_point 现在);

  std::unordered_map<net::ConnectionId, 节奏> 表_;
  std::size_t 上次大小_ = 64;
  节奏清扫类 清扫_;
};

// 客户表().地图外观().送出(...).
void 群发_地图外观(net::ConnectionId 请求, net::ConnectionId 主体, 外观项 项, 地图外观类::生成器 生成);
void 群发_地图外观(net::ConnectionId 请求, net::ConnectionId 主体, 外观项 项, const 发送缓冲& 现在,
                 地图外观类::生成器 生成, bool 本人已有 = false);
