/*
 * Builds the packets that redraw one store or bag position, and adds names to the stores. The
 * updates by name differ only in their record function and meet in 按名字组合; custom pieces reach the
 * same 组合条目 by their own check for emptiness. An addition saves the store first and then appends
 * that same update. Packets only go into the caller's buffer, which the caller sends.
 */
#include "fashion/store_updates.h"

#include "fashion/item_records.h"
#include "fashion/stores.h"
#include "net/packet_writer.h"

namespace fashion {
namespace {

using 记录函数 = 字节集 (*)(std::string_view, std::int32_t);

// A null 记录 means an emptied position: the occupied byte is 0 and the packet ends after 位置.
void 组合条目(发送缓冲& 缓冲, std::string_view 标签, std::int32_t 位置, const 字节集* 记录) {
  封包写入类 写入;
  写入.写十六进制("F0 ED");
  写入.写文本(标签);
  写入.写十六进制("00 00 00 00 01 00");
  写入.写字节(记录 == nullptr ? 0 : 1);
  写入.写短整数(位置, true);
  if (记录 != nullptr) 写入.写字节集(*记录);
  写入.追加封包到(缓冲);
}

void 按名字组合(发送缓冲& 缓冲, std::string_view 标签, std::int32_t 位置, std::string_view 名字, 记录函数 记录) {
  if (名字.empty()) {
    组合条目(缓冲, 标签, 位置, nullptr);
    return;
  }
  const 字节集 字节 = 记录(名字, 0);
  组合条目(缓冲, 标签, 位置, &字节);
}

template <class 仓库类>
bool 增加(发送缓冲& 缓冲, std::int32_t 角色ID, std::string_view 名字, std::string_view 标签, 记录函数 记录) {
  仓库类 仓库;
  仓库.打开(角色ID);
  const std::int32_t 位置 = 仓库.搜寻空位(标签);
  // Stores that are not held open as empty, so the search alone would offer a position that 保存
  // could not fill.
  if (位置 == 0 || !外观已载入(角色ID)) return false;
  仓库.置时装(位置, 名字);
  // The next addition opens the saved state: in an empty effect store the first name takes 4501
  // and the second 4502.
  仓库.保存();
  按名字组合(缓冲, 标签, 位置, 名字, 记录);
  return true;
}

}  // namespace

void 快速_组合时装(发送缓冲& 缓冲, std::string_view 标签, std::int32_t 位置, std::string_view 名字) {
  按名字组合(缓冲, 标签, 位置, 名字, 取时装包);
}
void 快速_组合特效(发送缓冲& 缓冲, std::string_view 标签, std::int32_t 位置, std::string_view 名字) {
  按名字组合(缓冲, 标签, 位置, 名字, 取特效包);
}
void 快速_组合跟宠(发送缓冲& 缓冲, std::string_view 标签, std::int32_t 位置, std::string_view 名字) {
  按名字组合(缓冲, 标签, 位置, 名字, 取跟宠包);
}
void 快速_组合队标(发送缓冲& 缓冲, std::string_view 标签, std::int32_t 位置, std::string_view 名字) {
  按名字组合(缓冲, 标签, 位置, 名字, 取队标包);
}

void 快速_组合时装2(发送缓冲& 缓冲, std::string_view 标签, std::int32_t 位置, const core::JsonTable& 部件) {
  if (部件.text("名称").empty()) {
    组合条目(缓冲, 标签, 位置, nullptr);
    return;
  }
  const 字节集 字节 = 取时装包2(部件, false);
  组合条目(缓冲, 标签, 位置, &字节);
}

void 快速_组合背包1(发送缓冲& 缓冲, std::int32_t 数量, std::span<const std::uint8_t> 物品, std::int32_t 背包位置) {
  封包写入类 写入;
  写入.写十六进制("FF F5");
  写入.写短整数(数量, true);
  // A nonzero 背包位置 wins, and 物品 is then not written at all.
  if (背包位置 != 0) {
    写入.写字节(背包位置);
  } else {
    写入.写字节集(物品);
  }
  写入.追加封包到(缓冲);
}

bool 增加时装(发送缓冲& 缓冲, std::int32_t 角色ID, std::string_view 名字, std::string_view 标签) {
  return 增加<时装类>(缓冲, 角色ID, 名字, 标签, 取时装包);
}
bool 增加特效(发送缓冲& 缓冲, std::int32_t 角色ID, std::string_view 名字, std::string_view 标签) {
  return 增加<特效类>(缓冲, 角色ID, 名字, 标签, 取特效包);
}
bool 增加跟宠(发送缓冲& 缓冲, std::int32_t 角色ID, std::string_view 名字, std::string_view 标签) {
  return 增加<跟宠类>(缓冲, 角色ID, 名字, 标签, 取跟宠包);
}
bool 增加队标(发送缓冲& 缓冲, std::int32_t 角色ID, std::string_view 名字, std::string_view 标签) {
  return 增加<队标类>(缓冲, 角色ID, 名字, 标签, 取队标包);
}

}  // namespace fashion
