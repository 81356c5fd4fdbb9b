#include "life/role_creation.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "battle/portrait.h"
#include "core/config.h"
#include "core/db_pool.h"
#include "core/random.h"
#include "core/text.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "life/login.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/chat/sensitive.h"

namespace {

// A name is 3 to 6 Chinese characters or 6 to 12 single-byte ones: the client's name
// plate and the 角色 table's column hold no more.
constexpr std::size_t kShortestName = 6;
constexpr std::size_t kLongestName = 12;
constexpr std::int32_t kMostRoles = 4;

// The new character's document: these keys, in this order; every other key is written
// when the character first enters the game or a feature first needs it.
core::JsonTable 新角色文档(const std::string& 名字, std::int32_t 门派, std::int32_t 性别) {
  const core::TableSnapshot 配置 = core::主配置();
  core::JsonTable 文档;
  文档.set_int("造化次数", 2);
  文档.set_int("无限挑战层数", 1);
  文档.set_number("竞技场排名", 1.0);
  文档.set_int("x", 22);
  文档.set_int("y", 108);
  文档.set_int("z", 6);
  文档.set_int("map", 1000);
  文档.set_text("名字", 名字);
  文档.set_int("门派", 门派);
  文档.set_int("性别", 性别);
  文档.set_int("头像", 取头像(门派, 性别));
  文档.set_int("等级", 1);
  for (const char* 货币 : {"金元宝", "银元宝", "游戏币", "抽奖", "积分"}) {
    文档.set_int(货币, 配置->integer(std::string("//cs.") + 货币));
  }
  return 文档;
}

// The double-byte hanzi blocks: GB2312's levels 1 and 2, and GBK's two extensions.
bool 是汉字(std::uint8_t 高, std::uint8_t 低) {
  if (高 >= 0xB0 && 高 <= 0xF7 && 低 >= 0xA1 && 低 <= 0xFE) return true;
  if (低 == 0x7F) return false;
  if (高 >= 0x81 && 高 <= 0xA0) return 低 >= 0x40 && 低 <= 0xFE;
  return 高 >= 0xAA && 高 <= 0xFE && 低 >= 0x40 && 低 <= 0xA0;
}

bool 是字母数字(std::uint8_t 字节) {
  return (字节 >= '0' && 字节 <= '9') || (字节 >= 'A' && 字节 <= 'Z') || (字节 >= 'a' && 字节 <= 'z');
}

}  // namespace

bool 名字敏感(std::string_view 名字) { return 是否敏感(名字) != 0; }

bool 名字字符合法(std::string_view 名字) {
  // Judged on the GBK form the client and the table see; a character GBK cannot hold
  // turns into "?" there and is refused with the rest.
  const std::string 字节 = core::utf8_to_gbk(名字);
  for (std::size_t i = 0; i < 字节.size();) {
    const auto 高 = static_cast<std::uint8_t>(字节[i]);
    if (高 < 0x80) {
      if (!是字母数字(高)) return false;
      ++i;
    } else {
      if (i + 1 >= 字节.size() || !是汉字(高, static_cast<std::uint8_t>(字节[i + 1]))) return false;
      i += 2;
    }
  }
  return true;
}

建角结果 插入角色(const std::string& sid, const std::string& 名字, const core::JsonTable& 文档,
                 const core::JsonTable& 新手) {
  const core::DbResult 插入 =
      游戏库连接池().run(core::GameSql::insert_character, {文档.dump(), 名字, sid, 新手.dump()});
  if (插入.ok) return 建角结果::成功;
  // The failure is the unique index exactly when the name is there now.
  const core::DbResult 查名 = 游戏库连接池().run(core::GameSql::select_character_id_by_name, {名字});
  return 查名.has_row() ? 建角结果::名字已用 : 建角结果::失败;
}

void 角色_创建角色(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("角色_创建角色");
  std::string 名字 = 读取.读文本();
  const std::int32_t 性别 = 读取.读短整数();
  const std::int32_t 门派 = 读取.读短整数();
  std::erase(名字, ' ');

  if (!名字字符合法(名字)) {
    文本提示(连接, "角色中包含非法字符");
    return;
  }
  const std::size_t 长度 = core::gbk_length(名字);
  if (长度 > kLongestName || 长度 < kShortestName) {
    文本提示(连接, "名字长度不符");
    return;
  }
  if (名字敏感(名字)) {
    文本提示(连接, "角色中包含非法字符");
    return;
  }
  if ((性别 != 1 && 性别 != 2) || 门派 < 1 || 门派 > 5) return;
  // Without a session there is no account to create for.
  if (!已登录(连接)) return;
  std::string sid;
  客户表().取SID(连接, sid);

  // The checks against the table and the insert run on a worker; the session's later
  // packets wait for the answer.
  struct 建角请求 {
    std::string sid;
    std::string 名字;
    core::JsonTable 文档;
    core::JsonTable 新手;
    std::optional<建角结果> 结果;  // empty: refused for the count of roles
    core::DbResult 角色源;
  };
  auto 请求 = std::make_shared<建角请求>();
  请求->sid = sid;
  请求->名字 = 名字;
  请求->文档 = 新角色文档(名字, 门派, 性别);
  请求->新手.set_int("门派", 门派);
  请求->新手.set_int("性别", 性别);
  net::读库后回复(
      连接,
      [请求] {
        // A failed count counts as fewer: the creation goes on.
        const core::DbResult 数量 = 游戏库连接池().run(core::GameSql::count_roles_of_sid, {请求->sid});
        if (数量.has_row() && core::text_to_int32(数量.text(0, std::size_t{0})) >= kMostRoles) return;
        if (游戏库连接池().run(core::GameSql::select_character_id_by_name, {请求->名字}).row_count() != 0) {
          请求->结果 = 建角结果::名字已用;
          return;
        }
        请求->结果 = 插入角色(请求->sid, 请求->名字, 请求->文档, 请求->新手);
        if (请求->结果 == 建角结果::成功) 请求->角色源 = 读角色源(请求->sid);
      },
      [连接, 请求] {
        // The account may have been taken over by a login elsewhere meanwhile: the
        // character is made, the list goes to nobody.
        std::string 现在sid;
        if (已登录(连接)) 客户表().取SID(连接, 现在sid);
        if (现在sid != 请求->sid) return;
        if (!请求->结果) {
          文本提示(连接, "#R角色数量上限");
          return;
        }
        switch (*请求->结果) {
          case 建角结果::成功:
            发送角色源(连接, 请求->角色源);
            return;
          case 建角结果::名字已用:
            文本提示(连接, "角色名已被使用");
            return;
          case 建角结果::失败:
            文本提示(连接, "数据库繁忙");
            return;
        }
      },
      {core::WorkKind::login});
}

std::string 文本_取随机汉字串(std::int32_t 数量, bool 同字) {
  置基本随机种子();
  std::string 字节;
  for (std::int32_t i = 0; i < 数量; ++i) {
    if (同字 && i > 0) {
      字节.append(字节, 0, 2);
      continue;
    }
    字节 += static_cast<char>(256 - 取基本随机数(38, 80));
    字节 += static_cast<char>(256 - 取基本随机数(38, 80));
  }
  return core::gbk_to_utf8(字节);
}

void 角色_随机名字(net::ConnectionId 连接) {
  TRACE_ROUTINE("角色_随机名字");
  封包写入类 写入;
  写入.写短整数(0xB010, true);
  写入.写文本(文本_取随机汉字串(外部_取随机数(3, 6)));
  服务_Send(连接, 写入.取封包());
}
