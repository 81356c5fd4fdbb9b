#include "battle/challenges/statue_info.h"

#include <array>
#include <memory>
#include <string>

#include "character/document.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "world/figure_table.h"

namespace {

constexpr std::array<std::string_view, 5> k证道殿名{"金系证道殿", "木系证道殿", "水系证道殿", "火系证道殿",
                                                 "土系证道殿"};
constexpr std::array<std::string_view, 5> k五行雕像列{"金", "木", "水", "火", "土"};

// A fixed text of the champion's card (field 00 5A).
constexpr std::string_view k雕像卡片文本 = "烟花三月";

// The champion stored in the column of the statue; false when the statue is not in the
// table or the column holds no character.
bool 读雕像人物(std::int32_t NPC, std::string_view 列, 角色文档& 人物) {
  const std::shared_ptr<const 人物快照> 快照 = 人物表().取();
  const 人物行* 行 = 快照->找雕像(NPC);
  return 行 != nullptr && 人物.parse(行->列(列));
}

void 写文本字段(封包写入类& 写入, std::int32_t 字段, std::string_view 文本) {
  写入.写短整数(字段, true);
  写入.写字节(4);
  写入.写文本(文本);
}

// The card: the champion's id, the zero bytes the command takes (one for 50 D3 and 50 D1,
// two for F0 AD), then ten panel fields; the client reads them in this order.
void 发送雕像信息(net::ConnectionId 连接, std::string_view 命令, std::int32_t 零字节, const 角色文档& 人物) {
  封包写入类 写入;
  写入.写十六进制(命令);
  写入.写整数(人物.integer("ID"), true);
  写入.写空白(零字节);
  写入.写短整数(10, true);
  写文本字段(写入, 0x0001, 人物.text("名字"));
  写文本字段(写入, 0x0024, 人物.text("称谓"));
  写入.写十六进制("00 1F 02");
  写入.写短整数(人物.integer("等级"), true);
  写文本字段(写入, 0x00C4, 人物.text("帮派名称"));
  const std::int32_t 套装 = 人物.integer("套装");
  写入.写十六进制("01 23 03");
  写入.写整数(套装 != 0 ? 套装 : 人物.integer("头像"), true);
  写入.写十六进制("01 22 03");
  写入.写整数(人物.integer("武器"), true);
  写入.写十六进制("01 55 01");
  写入.写字节(人物.integer("元婴类型"));
  写文本字段(写入, 0x005A, k雕像卡片文本);
  写入.写十六进制("03 70 02");
  写入.写短整数(1, true);
  写入.写十六进制("00 1D 01");
  写入.写字节(人物.integer("性别"));
  发送缓冲 批;
  写入.追加封包到(批);
  服务_Send_快速(连接, 批);
}

}  // namespace

std::int32_t 证道殿序号(std::string_view 殿) {
  for (std::size_t i = 0; i < k证道殿名.size(); ++i) {
    if (k证道殿名[i] == 殿) return static_cast<std::int32_t>(i) + 1;
  }
  return 0;
}

std::string_view 门派雕像列(std::int32_t 门派) {
  if (门派 < 1 || 门派 > static_cast<std::int32_t>(k五行雕像列.size())) return {};
  return k五行雕像列[static_cast<std::size_t>(门派 - 1)];
}

void 读官府信息(net::ConnectionId 连接, std::int32_t NPC) {
  TRACE_ROUTINE("读官府信息");
  角色文档 人物;
  if (读雕像人物(NPC, "角色", 人物)) 发送雕像信息(连接, "50 D3", 1, 人物);
}

void 读证道信息(net::ConnectionId 连接, std::int32_t NPC) {
  TRACE_ROUTINE("读证道信息");
  const std::int32_t 序号 = 证道殿序号(客户表().取正道殿ID(连接));
  if (序号 == 0 || 客户表().取坐标(连接).地图 != k证道殿地图) return;
  角色文档 人物;
  if (读雕像人物(NPC, 门派雕像列(序号), 人物)) 发送雕像信息(连接, "50 D1", 1, 人物);
}

void 读掌门信息(net::ConnectionId 连接, std::int32_t NPC) {
  TRACE_ROUTINE("读掌门信息");
  角色文档 人物;
  if (读雕像人物(NPC, "角色", 人物)) 发送雕像信息(连接, "F0 AD", 2, 人物);
}
