#include "core/memory.h"

#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>

#include "core/trace.h"

std::int32_t 取自身进程ID() { return static_cast<std::int32_t>(getpid()); }

double 取进程内存(std::int32_t 进程ID, std::int32_t 单位) {
  if (进程ID <= 0) return 0;
  // statm: total program size, then resident pages.
  std::ifstream statm("/proc/" + std::to_string(进程ID) + "/statm");
  long long total = 0, resident = 0;
  if (!(statm >> total >> resident)) return 0;
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) return 0;
  if (单位 < 0) 单位 = 1;
  return static_cast<double>(resident) * static_cast<double>(page) / std::pow(1024.0, 单位);
}

void keep_large_blocks_in_heap() {
  // Fixed values also stop the allocator's own adjustment of both, which a block growing
  // from one arrival to the next outruns every time.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

bool 清空工作集(std::int32_t 进程ID) {
  if (进程ID != 0 && 进程ID != 取自身进程ID()) return false;
  malloc_trim(0);
  return true;
}

void 内存_整理() {
  TRACE_ROUTINE("内存_整理");
  清空工作集(取自身进程ID());
}

void 内存_优化() {
  TRACE_ROUTINE("内存_优化");
  清空工作集(0);
}
