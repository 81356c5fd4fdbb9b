#include "net/command_table.h"

#include <cstdio>
#include <string>

#include "core/log.h"

bool 命令表类::注册(std::uint16_t 命令, 封包处理 处理) {
  if (!处理) return false;
  if (!表_.try_emplace(命令, std::move(处理)).second) {
    // Two subsystems claiming one command is a fault of the build, shown at start-up.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", 命令);
    输出系统日志(std::string("命令重复注册:") + hex);
    return false;
  }
  return true;
}

const 封包处理* 命令表类::查找(std::uint16_t 命令) const {
  auto it = 表_.find(命令);
  return it == 表_.end() ? nullptr : &it->second;
}
