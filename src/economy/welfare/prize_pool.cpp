#include "economy/welfare/prize_pool.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include "core/config.h"
#include "core/executor.h"
#include "core/file_replace.h"
#include "core/live_table.h"
#include "core/log.h"
#include "core/text.h"
#include "core/trace.h"
#include "quests/confirm_box.h"

namespace economy {
namespace {

constexpr std::string_view k奖池文件 = "/墨川配置/奖池.json";

// The pool as the logic executor holds it. 已发 counts the writes asked for, 已落 the
// writes the worker finished: while they differ the file on disk is older than 快照.
struct 池状态 {
  奖池快照 快照;
  bool 读过 = false;
  core::FileStamp 印记;  // the file 快照 was read from, or that our last write left
  core::DataFileEncoding 编码 = core::DataFileEncoding::utf8;
  std::uint64_t 已发 = 0;
  std::uint64_t 已落 = 0;
};
池状态& 池() {
  static 池状态 状态;
  return 状态;
}

// What the one writer on the worker pool shares with the logic executor: the newest text
// asked for, and what the last finished write left on disk.
struct 写回状态 {
  std::mutex 锁;
  std::string 路径;
  std::string 字节;
  std::uint64_t 序 = 0;
  bool 在写 = false;
  std::uint64_t 已写序 = 0;
  core::FileStamp 已写印记;
};
写回状态& 写回() {
  static auto* 状态 = new 写回状态;  // never destroyed: a worker may still write at exit
  return *状态;
}

// On the worker: writes the newest text until none newer is waiting, so the file always
// ends with the last change whatever order the requests came in.
void 写回循环() {
  写回状态& 写 = 写回();
  for (;;) {
    std::string 路径;
    std::string 字节;
    std::uint64_t 序 = 0;
    {
      std::lock_guard lock(写.锁);
      if (写.序 == 写.已写序) {
        写.在写 = false;
        return;
      }
      路径 = 写.路径;
      字节 = 写.字节;
      序 = 写.序;
    }
    if (!core::replace_file(路径, 字节)) 记录日志("奖池: 写入 " + 路径 + " 失败");
    core::FileStamp 印记 = core::file_stamp(路径);
    std::lock_guard lock(写.锁);
    写.已写序 = 序;
    写.已写印记 = std::move(印记);
  }
}

// On the logic executor after a write: once the last change asked for is on disk, the
// file as it stands now is ours, and only a later change of it is someone else's edit.
void 写回完成() {
  池状态& 状态 = 池();
  写回状态& 写 = 写回();
  std::lock_guard lock(写.锁);
  状态.已落 = 写.已写序;
  if (状态.已落 == 状态.已发 && 写.已写印记.path == 状态.印记.path) 状态.印记 = 写.已写印记;
}

void 请求写回(const std::string& 路径, std::string 字节, std::uint64_t 序) {
  写回状态& 写 = 写回();
  {
    std::lock_guard lock(写.锁);
    写.路径 = 路径;
    写.字节 = std::move(字节);
    写.序 = 序;
    if (写.在写) return;
    写.在写 = true;
  }
  core::post_worker_then_logic(写回循环, 写回完成);
}

void 读文件(池状态& 状态, core::FileStamp 印记) {
  状态.快照 = {};
  状态.读过 = true;
  if (印记.exists) {
    std::ifstream 文件(印记.path, std::ios::binary);
    const std::string 字节((std::istreambuf_iterator<char>(文件)), std::istreambuf_iterator<char>());
    if (文件.good() || 文件.eof()) {
      状态.编码 = core::data_file_encoding(字节);
      状态.快照.已读 = 状态.快照.文档.parse(core::decode_data_file(字节));
    }
  }
  状态.印记 = std::move(印记);
}

}  // namespace

std::int32_t 奖池快照::剩余(std::string_view 组, std::string_view 键) const {
  return 文档.integer("//" + std::string(组) + "." + std::string(键));
}

const 奖池快照& 奖池_读取() {
  池状态& 状态 = 池();
  const std::string 路径 = core::run_path(k奖池文件);
  // Our own change is on its way to the file: what the file holds now is older.
  if (状态.读过 && 状态.已发 != 状态.已落 && 状态.印记.path == 路径) return 状态.快照;
  core::FileStamp 印记 = core::file_stamp(路径);
  if (!状态.读过 || !(印记 == 状态.印记)) 读文件(状态, std::move(印记));
  return 状态.快照;
}

void 奖池_扣减(std::string_view 组, std::string_view 键) {
  池状态& 状态 = 池();
  if (!状态.快照.已读) return;
  状态.快照.文档.set_int("//" + std::string(组) + "." + std::string(键), 状态.快照.剩余(组, 键) - 1);
  请求写回(状态.印记.path, core::encode_data_file(状态.快照.文档.dump_formatted(), 状态.编码), ++状态.已发);
}

std::uint64_t 奖池写入序号() { return 池().已发; }

void 周年献花轮播(net::ConnectionId 连接) {
  TRACE_ROUTINE("周年献花轮播");
  const 奖池快照& 快照 = 奖池_读取();
  const core::TableSnapshot 设置 = core::取数据表("奖池");
  auto 奖 = [&](std::string_view 键) { return std::to_string(快照.剩余("奖池奖励", 键)); };
  auto 宠物名 = [&](int 号) { return 设置->text("//宠物组奖励.自定义宠物奖励" + std::to_string(号) + "宠物"); };
  auto 宠物数 = [&](int 号) {
    return std::to_string(快照.剩余("宠物组奖励", "自定义宠物奖励" + std::to_string(号) + "剩余"));
  };
  const std::string 文本 =
      "\r\n       #Y当前奖池剩余奖品信息公示#n：   \r\n\r\n 蓝色数字代表奖品剩余数量\r\n【24级土斗/#B" + 奖("24级土斗") +
      "#n】\r\n【24级金印/#B" + 奖("24级金印") + "#n】【24级火珠/#B" + 奖("24级火珠") + "#n】\r\n【24级火镜/#B" +
      奖("24级火镜") + "#n】\r\n【18级土斗/#B" + 奖("18级土斗") + "#n】【18级金印/#B" + 奖("18级金印") +
      "#n】\r\n【18级火珠/#B" + 奖("18级火珠") + "#n】【18级火镜/#B" + 奖("18级火镜") + "#n】\r\n【" + 宠物名(1) + "#B" +
      宠物数(1) + "#n】【" + 宠物名(2) + "#B" + 宠物数(2) + "#n】\r\n【" + 宠物名(3) + "#B" + 宠物数(3) + "#n】【" +
      宠物名(4) + "#B" + 宠物数(4) + "#n】【" + 宠物名(5) + "#B" + 宠物数(5) +
      "#n】\r\n\r\n未抽中奖池奖励，可以随机获得道具奖励以及阴德奖励，经验奖励\r\n\r\n奖池奖品数量每天更新，如奖池某个奖品数量为0则"
      "无法抽中\r\n";
  确定提示(连接, 文本, "周年献花", 60);
}

}  // namespace economy
