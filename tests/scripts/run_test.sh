#!/usr/bin/env bash
# scripts/run end to end, on a terminal of its own (script(1) gives it one), with a var/
# of its own (var/script-test) and ports of its own (GAME_RUN_* when set, free ones
# otherwise). Players are in the game each time; then
#   1. the server dies (SIGKILL): MariaDB and Memcached stay up, and Memcached keeps the
#      players' documents;
#   2. a second run takes those services over; Ctrl-C twice while a table lock holds
#      up the saves: the services stay up until the server has ended, then every player
#      is in MariaDB and the services stop;
#   3. the terminal hangs up: every player is saved, the server's log ends with
#      "服务器停止", and the services stop;
#   4. MariaDB stops, then Ctrl-C: the stop names every player it could not save, the
#      server exits 1 within its watchdog, Memcached stays up with their documents and
#      the script says whom it could not save and how to retry.
# Run as root, MariaDB and Memcached must not run as root.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export GAME_VAR_DIR="${GAME_VAR_DIR:-$ROOT/var}/script-test"
source "$ROOT/scripts/lib.sh"
set +e

PLAYERS=3
FAILED=0
fail() { echo "FAILED: $*"; FAILED=1; }

pick_port() {
  local p
  while :; do
    p=$((20000 + RANDOM % 10000))
    case " ${PICKED:-} " in *" $p "*) continue ;; esac
    port_open "$p" || { PICKED="${PICKED:-} $p"; echo "$p"; return; }
  done
}
for v in GAME_RUN_DB_PORT GAME_RUN_CACHE_PORT GAME_RUN_MONSTER_CACHE_PORT GAME_RUN_PORT; do
  [ -n "${!v:-}" ] || { export "$v=$(pick_port)"; PICKED="${PICKED:-} ${!v}"; }
done
# The web console takes any free port.
export GAME_RUN_CONSOLE_PORT="${GAME_RUN_CONSOLE_PORT:-0}"
mkdir -p "$VAR"
SERVER_BINARY="$BUILD/src/gameserver"
LOADBOT=""
TERMINAL=""

cleanup() {
  [ -n "$LOADBOT" ] && kill "$LOADBOT" 2>/dev/null
  [ -n "$TERMINAL" ] && kill -KILL "$TERMINAL" 2>/dev/null
  local pid; pid="$(run_script_pid)"
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  pid="$(server_pid)"
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  stop_memcached cache; stop_memcached monster-cache; stop_mariadb mysql
}
trap cleanup EXIT

server_pid() { pgrep -f -x -- "$SERVER_BINARY $VAR/run"; }
run_script_pid() { pgrep -f -x -- "bash $ROOT/scripts/run"; }

services_up() {
  running "$(cat "$VAR/mysql.pid" 2>/dev/null)" mariadbd &&
    mariadb-admin --no-defaults -S "$(mariadb_socket mysql)" ping >/dev/null 2>&1 &&
    port_open "$GAME_RUN_CACHE_PORT" && port_open "$GAME_RUN_MONSTER_CACHE_PORT"
}
services_down() {
  ! running "$(cat "$VAR/mysql.pid" 2>/dev/null)" mariadbd && ! port_open "$GAME_RUN_DB_PORT" &&
    ! port_open "$GAME_RUN_CACHE_PORT" && ! port_open "$GAME_RUN_MONSTER_CACHE_PORT"
}

# start_run NAME: scripts/run on a new terminal, its screen in var/script-test/NAME.screen;
# returns once the server listens.
start_run() {
  SCREEN="$VAR/$1.screen"
  rm -f "$VAR/keys" "$SCREEN"
  mkfifo "$VAR/keys"
  # As a shell starts a command on a terminal: Ctrl-C not ignored. script(1) starts
  # $SHELL -c, which may be a shell that stays in between (dash), takes the Ctrl-C
  # itself and dies of it: exec leaves scripts/run alone on the terminal.
  env --default-signal=INT,QUIT SHELL=/bin/sh script -qfec "exec bash $ROOT/scripts/run" "$SCREEN" <"$VAR/keys" >/dev/null 2>&1 &
  TERMINAL=$!
  exec 7>"$VAR/keys"
  for _ in $(seq 1 600); do
    port_open "$GAME_RUN_PORT" && return 0
    kill -0 "$TERMINAL" 2>/dev/null || break
    sleep 0.25
  done
  fail "$1: the server did not start"; cat "$SCREEN"
  return 1
}

# enter_players SID_BASE: loadbot's players log in and enter the game, and stay.
enter_players() {
  SID_BASE="$1"
  "$BUILD/tools/loadbot" --port "$GAME_RUN_PORT" --cache-port "$GAME_RUN_CACHE_PORT" --players "$PLAYERS" \
    --ramp 0 --duration 600 --time-request 0 --timeout 120 --enter-limit 120 --sid-base "$SID_BASE" \
    >/dev/null 2>"$VAR/loadbot.err" &
  LOADBOT=$!
  # As long as a busy machine may take (the tests' waits are eight times a quiet one's).
  for _ in $(seq 1 480); do
    grep -q "$PLAYERS in the game" "$VAR/loadbot.err" && return 0
    kill -0 "$LOADBOT" 2>/dev/null || break
    sleep 0.25
  done
  fail "players did not enter: $(cat "$VAR/loadbot.err")"
  return 1
}

game_sql() { mariadb_sql mysql mc_game -N "$@"; }
# The players' characters whose row the logout wrote (统计登录时间 is set at entry in
# the cache only).
saved_count() {
  game_sql -e "SELECT COUNT(*) FROM \`角色\` WHERE CAST(sid AS UNSIGNED) BETWEEN $SID_BASE AND $((SID_BASE + PLAYERS - 1))
                 AND CAST(JSON_VALUE(\`角色\`, '\$.\"统计登录时间\"') AS SIGNED) >= $ENTERED"
}
character_ids() {
  game_sql -e "SELECT id FROM \`角色\` WHERE CAST(sid AS UNSIGNED) BETWEEN $SID_BASE AND $((SID_BASE + PLAYERS - 1))"
}
# cache_has KEY: the document cache holds the key (GBK, as the server writes it).
cache_has() {
  local key reply
  key="$(printf '%s' "$1" | iconv -f UTF-8 -t GBK)"
  exec 5<>"/dev/tcp/127.0.0.1/$GAME_RUN_CACHE_PORT" || return 1
  printf 'get %s\r\nquit\r\n' "$key" >&5
  reply="$(head -c 5 <&5)"
  exec 5>&-
  [ "$reply" = VALUE ]
}

# wait_gone PID SECONDS
wait_gone() {
  for _ in $(seq 1 $(($2 * 4))); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.25; done
  return 1
}

end_players() { kill "$LOADBOT" 2>/dev/null; wait "$LOADBOT" 2>/dev/null; LOADBOT=""; }

BASE=$((600000000 + $(date +%s) % 10000000 * 20))

echo "--- $(date +%T) 1. the server dies"
start_run killed || exit 1
ENTERED="$(date +%s)"
enter_players "$BASE" || exit 1
if [ "$(id -u)" -eq 0 ]; then
  for s in mysql:mariadbd cache:memcached monster-cache:memcached; do
    user="$(ps -o user= -p "$(cat "$VAR/${s%%:*}.pid")")"
    if [ "$user" = root ] && ! grep -q "cannot reach" "$SCREEN"; then fail "${s#*:} ${s%%:*} runs as root"; fi
  done
fi
ids="$(character_ids)"
[ "$(echo "$ids" | wc -w)" -eq "$PLAYERS" ] || fail "characters: $ids"
kill -KILL "$(server_pid)"
wait "$TERMINAL"; status=$?; TERMINAL=""
end_players
[ "$status" -eq 137 ] || fail "scripts/run exited $status, not the server's 137"
services_up || fail "the services did not stay up"
for id in $ids; do cache_has "${id}角色" || fail "the cache lost ${id}角色"; done
grep -q "the server exited with status 137: MariaDB and Memcached stay up" "$SCREEN" || fail "no word of what stays up"
grep -q "to retry" "$SCREEN" || fail "no word of how to retry"

echo "--- $(date +%T) 2. Ctrl-C twice while the saves are held up"
start_run slow-save || exit 1
grep -q "mariadb mysql already running" "$SCREEN" || fail "the running MariaDB was not taken over"
ENTERED="$(date +%s)"
enter_players $((BASE + 3)) || exit 1
game_sql -e "LOCK TABLES \`角色\` WRITE, \`数据\` WRITE; SELECT SLEEP(5); UNLOCK TABLES;" >/dev/null &
LOCK=$!
for _ in $(seq 1 40); do
  [ "$(game_sql -e "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO = 'SELECT SLEEP(5)'")" = 1 ] && break
  sleep 0.25
done
SERVER="$(server_pid)"
printf '\003' >&7
sleep 1
printf '\003' >&7
sleep 1
kill -0 "$SERVER" 2>/dev/null || fail "the server ended before the saves could be written: this run shows nothing"
# A look at the services takes a while on a busy machine: the server may end during it,
# and then the services stop as they should. A service is down too early only when the
# server still runs after the look.
while kill -0 "$SERVER" 2>/dev/null; do
  if ! services_up && kill -0 "$SERVER" 2>/dev/null; then
    fail "a service stopped while the server was still saving"
    break
  fi
  sleep 0.2
done
wait "$LOCK"
wait "$TERMINAL"; status=$?; TERMINAL=""
end_players
[ "$status" -eq 0 ] || fail "scripts/run exited $status"
grep -q "stopping the server" "$SCREEN" || fail "no word of the stop"
services_down || fail "the services are still up after a clean stop"
start_mariadb mysql "$GAME_RUN_DB_PORT" >/dev/null
[ "$(saved_count)" = "$PLAYERS" ] || fail "saved: $(saved_count) of $PLAYERS"

echo "--- $(date +%T) 3. the terminal hangs up"
start_run hangup || exit 1
grep -q "mariadb mysql already running" "$SCREEN" || fail "the running MariaDB was not taken over"
ENTERED="$(date +%s)"
enter_players $((BASE + 6)) || exit 1
RUN_SCRIPT="$(run_script_pid)"
kill -KILL "$TERMINAL"; wait "$TERMINAL" 2>/dev/null; TERMINAL=""
wait_gone "$RUN_SCRIPT" 60 || fail "scripts/run did not end after the hangup"
end_players
services_down || fail "the services are still up after the hangup's stop"
start_mariadb mysql "$GAME_RUN_DB_PORT" >/dev/null
if [ "$(saved_count)" != "$PLAYERS" ]; then
  fail "saved: $(saved_count) of $PLAYERS (entered at $ENTERED)"
  game_sql -e "SELECT id, sid, JSON_VALUE(\`角色\`, '\$.\"统计登录时间\"') FROM \`角色\`
                 WHERE CAST(sid AS UNSIGNED) BETWEEN $SID_BASE AND $((SID_BASE + PLAYERS - 1))"
  cat "$VAR/loadbot.err" "$VAR/server.log"
fi
grep -a -v "^== " "$VAR/server.log" | tail -1 | grep -q "服务器停止" || fail "the log does not end with 服务器停止: $(tail -3 "$VAR/server.log")"
grep -q "stopping the server" "$VAR/server.log" || fail "the script's words after the hangup are not in the log"

echo "--- $(date +%T) 4. MariaDB stops, then Ctrl-C"
start_run db-down || exit 1
enter_players $((BASE + 9)) || exit 1
ids="$(character_ids)"
stop_mariadb mysql >/dev/null
printf '\003' >&7
STOPPED="$(date +%s)"
# The stop tries the writes again for 60 s; its watchdog ends it at 85 s.
wait_gone "$TERMINAL" 95 || fail "scripts/run did not end within the server's watchdog"
wait "$TERMINAL"; status=$?; TERMINAL=""
end_players
[ "$status" -eq 1 ] || fail "scripts/run exited $status, not 1"
[ $(($(date +%s) - STOPPED)) -le 90 ] || fail "the stop took $(($(date +%s) - STOPPED)) s"
port_open "$GAME_RUN_CACHE_PORT" && port_open "$GAME_RUN_MONSTER_CACHE_PORT" || fail "Memcached did not stay up"
[ "$(echo "$ids" | wc -w)" -eq "$PLAYERS" ] || fail "characters: $ids"
named="$(grep -a "characters it could not save:" "$SCREEN")"
for id in $ids; do
  grep -aq "存档失败:$id " "$VAR/server.log" || fail "no failed write logged for $id"
  grep -aq "未能存档:$id " "$VAR/server.log" || fail "the stop did not name $id"
  case " ${named#*save: } " in *" $id "*) ;; *) fail "the script did not name $id: $named" ;; esac
  cache_has "${id}角色" || fail "the cache lost ${id}角色"
done
grep -q "to retry" "$SCREEN" || fail "no word of how to retry"

[ "$FAILED" -eq 0 ] && echo "scripts/run: all well"
exit "$FAILED"
