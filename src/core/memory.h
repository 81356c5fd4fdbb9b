// The process's resident memory and its trims. The resident size is what the operating
// system counts for the process; a trim hands the heap's free pages back to the system
// (the pages still in use stay where they are).
#pragma once

#include <cstdint>

std::int32_t 取自身进程ID();

// The resident size of a process divided by 1024 to the power of the unit (unit 1,
// kilobytes, when it is left out or negative; 0 gives bytes). 0 when the process cannot
// be read.
double 取进程内存(std::int32_t 进程ID, std::int32_t 单位 = 1);

// Gives the heap's free pages back to the system. Only the server's own heap can be
// trimmed: false for another process (0 names the server itself).
bool 清空工作集(std::int32_t 进程ID);

// Large blocks (what an arrival on a crowded map is shown: some hundreds of KB, a little
// more for each arrival) are taken from the heap and given back to it, not mapped afresh
// each time, whose every page then faults in on its first write. Freed pages stay in
// the heap until a trim below gives them back. Once, at start-up.
void keep_large_blocks_in_heap();

// The two trims of the memory timers and of the clock job's threshold. On this system
// both come to the same heap trim.
void 内存_整理();
void 内存_优化();
