// Building and framing a typical packet of about 200 bytes: a command, a run of
// big-endian numbers, a name and a longer text, appended to a send buffer as the
// builders do. The writer's buffer is allocated once per packet and never grows.
#include <benchmark/benchmark.h>

#include "net/packet_reader.h"
#include "net/packet_writer.h"

namespace {

void build_typical(发送缓冲& buffer) {
  封包写入类 写入;
  写入.写十六进制("F0 10");
  写入.写整数(1001, true);
  写入.写文本("测试角色名");
  for (int i = 0; i < 24; ++i) 写入.写整数(i * 1000, true);
  写入.写短整数(40, true);
  写入.写文本_短长度("#G欢迎来到这里#n，今天的任务已经刷新，请前往城中查看。", true, true);
  写入.写空白(16);
  写入.追加封包到(buffer);
}

void BM_BuildAndFrame200(benchmark::State& state) {
  发送缓冲 buffer;
  for (auto _ : state) {
    buffer.清空();
    build_typical(buffer);
    benchmark::DoNotOptimize(buffer.取地址());
  }
  state.counters["bytes"] = buffer.取长度();
}
BENCHMARK(BM_BuildAndFrame200);

void BM_HexLiteral(benchmark::State& state) {
  for (auto _ : state) {
    字节集 bytes = 十六进制到字节集("4D 5A 00 00 00 00 00 00 00 03 A2 15 00");
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_HexLiteral);

void BM_ReadTypical(benchmark::State& state) {
  发送缓冲 buffer;
  build_typical(buffer);
  for (auto _ : state) {
    封包读取类 读取(buffer.取内容());
    读取.跳过(12);
    std::int32_t sum = 读取.读整数();
    benchmark::DoNotOptimize(读取.读文本());
    for (int i = 0; i < 24; ++i) sum += 读取.读整数();
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ReadTypical);

}  // namespace

BENCHMARK_MAIN();
