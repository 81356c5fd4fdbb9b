/*
 * Turns treasure maps into dig tasks and bonus books into 心得 tasks. 载入挖宝地点 builds the list of
 * places and publishes it whole; 抽挖宝地点 draws from whichever list is current. 连续挖宝 answers the bag
 * request: it either spends a book and calls 生成心得任务, or records the automatic mode and calls 自动挖宝,
 * which draws a place, spends a map and passes both to 增加_挖宝任务. The bag is saved before the task
 * is given, so a failed save gives no task.
 */
#include "quests/treasure_maps.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <vector>

#include "character/bag_store.h"
#include "character/bonus_task.h"
#include "character/document.h"
#include "character/growth.h"
#include "character/task_store.h"
#include "core/config.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "net/hex_bytes.h"
#include "net/packet_reader.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/task_line.h"
#include "quests/treasure_digging.h"
#include "session/client_table.h"
#include "world/dialog_packets.h"
#include "world/point_files.h"

namespace {

constexpr std::string_view k地点目录 = "/data/地图/挖宝无障碍/";
constexpr std::string_view k心经 = "无量心经";
constexpr std::string_view k挖宝奖励 = "#I金钱|金钱#I#I首饰|20级首饰#I#I物品|道具奖励=F#I";
// The client's effect A0 05 with code 40, after a bonus book was read.
constexpr std::string_view k心得特效 = "4D 5A 00 00 00 00 00 00 00 04 A0 05 00 28";
// Uses of each bonus book a day; a character without the count has all of them.
constexpr std::int32_t k每日心得数 = 4;
constexpr std::int32_t k道武总和 = 18250;

struct 地点文件 {
  std::string 地图;
  std::vector<std::string> 地点;
};
using 地点表 = std::vector<地点文件>;

// The slot starts with an empty list, so a load before start-up has read the files does not give
// null. A reload swaps the pointer, and a draw under way keeps the list it loaded.
std::atomic<std::shared_ptr<const 地点表>>& 地点槽() {
  static std::atomic<std::shared_ptr<const 地点表>> 槽{std::make_shared<const 地点表>()};
  return 槽;
}

// 数 must be at least 1, as std::clamp needs its lower bound not above the upper. 抽挖宝地点 sees to
// that: it leaves on an empty table, and files without places are not stored. Three entries give
// 0, 1 or 2.
std::int32_t 抽序(std::size_t 数) {
  const auto n = static_cast<std::int32_t>(数);
  return std::clamp(外部_取随机数(1, n), 1, n) - 1;
}

// The prefix decides: "特级藏宝图" gives 特级宝藏, and any other name gives 超级宝藏.
std::string 宝藏名(std::string_view 地图名) { return std::string(地图名.starts_with("特级") ? k特级宝藏 : k超级宝藏); }

}  // namespace

void 载入挖宝地点() {
  TRACE_ROUTINE("载入挖宝地点");
  std::vector<std::string> 文件名;
  std::error_code 错误;
  // Errors go to 错误 instead of being thrown. A missing folder ends the loop at once and publishes
  // an empty list, after which no map is spent.
  for (std::filesystem::directory_iterator 项(core::run_path(k地点目录), 错误), 尾; !错误 && 项 != 尾;
       项.increment(错误)) {
    if (项->is_regular_file(错误) && 项->path().extension() == ".txt") 文件名.push_back(项->path().filename().string());
  }
  // Directory order is unspecified; sorting gives the table the same order on each load.
  std::sort(文件名.begin(), 文件名.end());
  auto 表 = std::make_shared<地点表>();
  for (const std::string& 名 : 文件名) {
    地点文件 文件{名.substr(0, 名.find('.')), {}};
    for (std::string& 行 : 读位置行(std::string(k地点目录) + 名)) {
      if (文本到坐标(行).地图 != 0) 文件.地点.push_back(std::move(行));
    }
    if (!文件.地点.empty()) 表->push_back(std::move(文件));
  }
  地点槽().store(std::move(表));
}

std::optional<挖宝地点> 抽挖宝地点() {
  const std::shared_ptr<const 地点表> 表 = 地点槽().load();
  if (表->empty()) return std::nullopt;
  const 地点文件& 文件 = (*表)[static_cast<std::size_t>(抽序(表->size()))];
  // Because the file is drawn first, places in short files come up more often: with two files of 2
  // and 20 places, a place has a chance of 1 in 4 or 1 in 40.
  return 挖宝地点{文件.地图, 文件.地点[static_cast<std::size_t>(抽序(文件.地点.size()))]};
}

bool 是藏宝图(std::string_view 名字) { return 名字 == "超级藏宝图" || 名字 == "特级藏宝图"; }

bool 增加_挖宝任务(net::ConnectionId 连接, std::string_view 名字, const 挖宝地点& 地点) {
  TRACE_ROUTINE("增加_挖宝任务");
  任务记录 记录;
  记录.set_text("名字", 宝藏名(名字));
  记录.set_text("介绍", "按照藏宝图的指引寻找宝藏\r\n" + 地点.地点);
  记录.set_text("窗口", "前往#Z" + 地点.地图 + "|" + 地点.地点 + "#Z寻宝");
  记录.set_text("奖励", k挖宝奖励);
  // 任务_完成挖宝 needs this text to accept the dig and to remove the walk target set below.
  记录.set_text("寻路", 地点.地点);
  任务类 任务;
  任务.打开(客户表().取ID(连接));
  发送缓冲 批;
  if (!存入任务(任务, 记录, 批)) return false;
  取自动寻路(批, 记录.text("窗口"), 记录.text("名字"));
  服务_Send_快速(连接, 批);
  客户表().置寻路(连接, 文本到坐标(地点.地点));
  return true;
}

void 自动挖宝(net::ConnectionId 连接, std::string_view 名字) {
  TRACE_ROUTINE("自动挖宝");
  if (!是藏宝图(名字)) return;
  // The place is drawn before the map is taken, so the map stays in the bag when there is nowhere
  // to dig.
  const std::optional<挖宝地点> 地点 = 抽挖宝地点();
  if (!地点) return;
  背包类 背包;
  if (!背包.打开背包(客户表().取ID(连接))) return;
  发送缓冲 批;
  if (!背包.名字删除物品(名字, 1, true, 批) || !背包.保存()) return;
  服务_Send_快速(连接, 批);
  增加_挖宝任务(连接, 名字, *地点);
}

void 生成心得任务(net::ConnectionId 连接, std::string_view 种类) {
  TRACE_ROUTINE("生成心得任务");
  const 心得任务种类& 类 = 种类 == k道武心得任务.名字 ? k道武心得任务 : k经验心得任务;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  // The field holds the uses left after this one. The first book of a character without the field
  // stores 3 and the fourth stores 0, at which 连续挖宝 refuses the next.
  const std::int32_t 次数 = (文档.has(类.次数键) ? 文档.integer(类.次数键) : k每日心得数) - 1;
  文档.set_int(类.次数键, 次数);
  // 类 is a reference to one of the two constants, so its address tells the kind.
  const bool 经验 = &类 == &k经验心得任务;
  const std::string 总和 =
      经验 ? std::to_string(取满经验(文档.integer("等级")) / 4) : std::to_string(k道武总和) + "天";
  const std::string 进度 = std::string(经验 ? "当前经验：#Y0#R/#Y" : "当前道行：#Y0#R/#Y") + 总和;
  任务记录 记录;
  记录.set_text("名字", 类.名字);
  记录.set_text("介绍", "今日还可使用：#Y" + std::string(类.名字) + "#R/#G" + std::to_string(次数) + "次\r\n#n" + 进度);
  记录.set_int(类.当前键, 0);
  记录.set_text("窗口", 进度);
  记录.set_text("奖励", 经验 ? "#I经验|经验#I" : "#I道行|道行#I#I武学|武学#I");
  if (经验) {
    // The same quarter, rounded down, as in the text above; the two must change together or the
    // line would show another goal than the record holds.
    记录.set_int(类.总和键, 取满经验(文档.integer("等级")) / 4);
  } else {
    记录.set_int(类.总和键, k道武总和);
  }
  置角色(文档);
  任务类 任务;
  任务.打开(角色ID);
  发送缓冲 批;
  if (存入任务(任务, 记录, 批)) 服务_Send_快速(连接, 批);
}

void 连续挖宝(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("连续挖宝");
  const std::int32_t 格 = 读取.读字节();
  // The value is dropped, but it has to be read so that the kind's text is next.
  读取.读短整数();
  const std::string 种类 = 读取.读文本();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  // Only a bag slot counts: what is worn is no map.
  const std::string 名字 = 格 >= 41 && 格 <= 165 ? 背包.取物品(格).text("//0.1") : std::string();
  const bool 有物品 = !名字.empty();

  // An experience book is accepted whatever the slot holds, a 道武 one only with an item in it.
  // Without one, the request falls to the digging part below, where it switches automatic digging
  // off and digs nothing.
  if (种类 == k经验心得任务.名字 || (种类 == k道武心得任务.名字 && 有物品)) {
    const 心得任务种类& 类 = 种类 == k经验心得任务.名字 ? k经验心得任务 : k道武心得任务;
    任务类 任务;
    任务.打开(角色ID);
    // Both refusals come before the book is taken, so a refused request costs nothing.
    if (任务.是否存在(类.名字)) {
      return 文本提示(连接, "您身上已经存在#R" + std::string(类.名字) + "#n，无法重复使用");
    }
    const 角色文档 文档 = 取角色(角色ID);
    if (文档.has(类.次数键) && 文档.integer(类.次数键) <= 0) {
      return 文本提示(连接, "今日#R" + std::string(类.名字) + "#n使用次数已用完");
    }
    发送缓冲 批;
    // An unbound book goes first.
    if (!背包.名字删除物品(k心经, 1, false, 批) && !背包.名字删除物品(k心经, 1, true, 批)) return;
    if (!背包.保存()) return;
    服务_Send_快速(连接, 批);
    生成心得任务(连接, 类.名字);
    服务_Send(连接, 十六进制到字节集(k心得特效));
    return;
  }
  const bool 自动 = 种类 == "auto";
  客户表().置自动挖宝(连接, 自动 ? 1 : 0);
  // The name is stored without a check that it is a map; 自动挖宝 makes that check each time it runs,
  // so another item's name starts no dig.
  客户表().置挖宝类型(连接, 自动 ? 名字 : std::string());
  if (有物品) 自动挖宝(连接, 名字);
}
