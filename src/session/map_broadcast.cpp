// The deliveries that walk the client table: everything that concerns a map (a character
// appearing, moving, changing its looks or its state) goes to each session standing on
// it.
#include <string>
#include <vector>

#include "character/document.h"
#include "core/number_helpers.h"
#include "core/trace.h"
#include "net/send.h"
#include "net/tcp_server.h"
#include "session/client_table.h"

namespace {

// Sessions on the map closer than this to a given position count as nearby.
constexpr float k附近距离 = 80.0f;
// The map whose crowd is split by level tens.
constexpr std::int32_t k世道地图 = 38004;

// A map's traffic to the chosen sessions: every recipient's queue shares one copy of the
// bytes, made only when there is a recipient (most maps are empty most of the time), and
// it leaves at the broadcast tick (net/tcp_server.h).
void 发往地图连接(std::span<const net::ConnectionId> 连接表, std::span<const std::uint8_t> 字节) {
  if (!连接表.empty()) net::tcp_server().send_to_each_at_tick(连接表, net::share_bytes(字节));
}

}  // namespace

template <class 发送>
void 客户类::遍历地图(std::int32_t 地图, const 坐标记录& 坐标, bool 附近, 发送 send) {
  for (const 客户槽记录& 槽 : 槽_) {
    if (槽.连接 == 0 || 槽.坐标.地图 != 地图) continue;
    if (附近 && !(外部_取坐标距离(坐标, 槽.坐标) < k附近距离)) continue;
    send(槽);
  }
}

void 客户类::地图_send(std::int32_t 地图, const 发送缓冲& 缓冲, const 坐标记录& 坐标, bool 附近) {
  TRACE_ROUTINE("客户类.地图_send");
  地图_send2(地图, 缓冲.取内容(), 坐标, 附近);
}

void 客户类::地图_send2(std::int32_t 地图, std::span<const std::uint8_t> 字节, const 坐标记录& 坐标, bool 附近) {
  TRACE_ROUTINE("客户类.地图_send2");
  if (字节.empty()) return;
  // The whole map is the map's group in the server (客户上线, 置坐标, 下线 keep it): one
  // copy of the bytes, whatever the crowd.
  if (!附近) {
    net::tcp_server().send_to_group_at_tick(地图, 字节);
    return;
  }
  std::vector<net::ConnectionId> 连接表;
  遍历地图(地图, 坐标, 附近, [&](const 客户槽记录& 槽) { 连接表.push_back(槽.连接); });
  发往地图连接(连接表, 字节);
}

void 客户类::地图_send除外(std::int32_t 地图, std::span<const std::uint8_t> 字节,
                        std::span<const net::ConnectionId> 除外) {
  TRACE_ROUTINE("客户类.地图_send除外");
  if (!字节.empty()) net::tcp_server().send_to_group_at_tick(地图, 字节, 除外);
}

void 客户类::地图_send假人(std::int32_t 地图, std::span<const std::uint8_t> 字节, const 坐标记录& 坐标,
                        bool 附近) {
  TRACE_ROUTINE("客户类.地图_send假人");
  地图_send2(地图, 字节, 坐标, 附近);
}

void 客户类::妖塔_send(std::int32_t 地图, const 发送缓冲& 缓冲, std::string_view 妖塔) {
  TRACE_ROUTINE("客户类.妖塔_send");
  if (缓冲.取长度() == 0) return;
  std::vector<net::ConnectionId> 连接表;
  // The map is tested first: a document read costs a cache round trip.
  遍历地图(地图, 坐标记录{}, false, [&](const 客户槽记录& 槽) {
    if (取角色(槽.角色ID).text("当前妖塔") == 妖塔) 连接表.push_back(槽.连接);
  });
  发往地图连接(连接表, 缓冲.取内容());
}

void 客户类::世道地图_send(std::int32_t 地图, const 发送缓冲& 缓冲, std::int32_t 等级) {
  TRACE_ROUTINE("客户类.世道地图_send");
  if (地图 != k世道地图 || 缓冲.取长度() == 0) return;
  const std::int32_t 等级段 = 外部_取绝对整(等级);
  std::vector<net::ConnectionId> 连接表;
  遍历地图(k世道地图, 坐标记录{}, false, [&](const 客户槽记录& 槽) {
    if (外部_取绝对整(取角色(槽.角色ID).integer("等级")) == 等级段) 连接表.push_back(槽.连接);
  });
  发往地图连接(连接表, 缓冲.取内容());
}

void 群发_地图(std::int32_t 地图, const 发送缓冲& 缓冲) {
  TRACE_ROUTINE("群发_地图");
  客户表().地图_send(地图, 缓冲, 坐标记录{}, false);
}
