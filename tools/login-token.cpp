// Writes a one-time login entry into the document cache, as the login front end does,
// and prints the token text a client sends in its login request (3002). For operators
// trying a server and for tests. The entry is bound to the client's address (--ip) and
// carries the moment it was written, so it must be used from there and soon.
//
//   login-token --port 11311 --sid 26 --account name [--permission 0] [--invite code]
//               [--ip 127.0.0.1] [--host 127.0.0.1]
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "core/cache_client.h"
#include "core/json_table.h"
#include "life/login.h"

namespace {

int usage(const char* why) {
  std::fprintf(stderr,
               "login-token: %s\n"
               "usage: login-token --port PORT --sid SID --account ACCOUNT [--permission N] [--invite CODE] "
               "[--ip CLIENT_ADDRESS] [--host HOST]\n",
               why);
  return 2;
}

bool parse_int(std::string_view text, std::int64_t& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options{
      {"--host", "127.0.0.1"}, {"--permission", "0"}, {"--invite", ""}, {"--ip", "127.0.0.1"}};
  for (int i = 1; i < argc; i += 2) {
    std::string name = argv[i];
    if (name != "--host" && name != "--port" && name != "--sid" && name != "--account" && name != "--permission" &&
        name != "--invite" && name != "--ip") {
      return usage(("unknown option " + name).c_str());
    }
    if (i + 1 >= argc) return usage(("no value for " + name).c_str());
    options[name] = argv[i + 1];
  }
  for (const char* required : {"--port", "--sid", "--account"}) {
    if (!options.contains(required) || options[required].empty()) {
      return usage((std::string(required) + " is required").c_str());
    }
  }

  std::int64_t sid = 0;
  std::int64_t permission = 0;
  if (!parse_int(options["--sid"], sid) || sid <= 0 || sid > INT32_MAX) return usage("--sid must be 1 to 2147483647");
  if (!parse_int(options["--permission"], permission) || permission < INT32_MIN || permission > INT32_MAX) {
    return usage("--permission must be a 32-bit number");
  }
  // The token is the sid in hex behind "110001"; the server takes every "110001" out
  // again, so a sid whose hex holds that run cannot be written as a token.
  char hex[16];
  std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(sid));
  const std::string token = std::string("110001") + hex;
  const std::string sid_text = std::to_string(sid);
  if (令牌取SID(token) != sid_text) return usage("this sid cannot be written as a token");

  core::JsonTable entry;
  entry.set_text("account", options["--account"]);
  entry.set_int("quanxian", permission);
  entry.set_text("yaoqingma", options["--invite"]);
  entry.set_text("ip", options["--ip"]);
  entry.set_int("time", std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count());

  core::CacheClient cache;
  if (!cache.open(options["--host"], options["--port"])) return usage("unusable cache address");
  if (!cache.set(sid_text + "账号", entry.dump())) {
    std::fprintf(stderr, "login-token: the cache at %s:%s did not take the entry\n", options["--host"].c_str(),
                 options["--port"].c_str());
    return 1;
  }
  std::printf("%s\n", token.c_str());
  return 0;
}
