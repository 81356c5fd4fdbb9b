/*
 * Stores the account record in the cache before connecting, then sends the login token and the
 * character name back to back; a failed cache write, send or wait gives null.
 */
#include "support/game_entry.h"

#include <chrono>
#include <cstdio>

#include "net/packet_writer.h"

namespace test_support {

std::unique_ptr<ProtocolClient> enter_game(const std::string& port, core::CacheClient& cache, int sid,
                                           const std::string& account, const std::string& name, int rights) {
  using namespace std::chrono_literals;
  if (!cache.set(std::to_string(sid) + "账号", R"({"account":")" + account + R"(","quanxian":)" +
                                                   std::to_string(rights) + R"(,"yaoqingma":""})")) {
    return nullptr;
  }
  auto client = std::make_unique<ProtocolClient>(static_cast<std::uint16_t>(std::stoi(port)));
  char token[32];
  // The token carries the id in upper-case hex, while the cache key has it in decimal: sid 255
  // gives 110001FF here and 255账号 there.
  std::snprintf(token, sizeof token, "110001%X", sid);
  封包写入类 login;
  login.写短整数(0x3002, true);
  login.写文本(token);
  封包写入类 entry;
  entry.写短整数(0x1060, true);
  entry.写文本(name);
  if (!client->send_packet(login.取字节集()) || !client->send_packet(entry.取字节集())) return nullptr;
  // The marker waits behind the entry and is answered only in the game.
  if (!client->settle(10s)) return nullptr;
  client->arrived();
  return client;
}

}  // namespace test_support
