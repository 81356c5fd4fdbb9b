#!/usr/bin/env bash
# One load run on this machine, from nothing to the figures: private MariaDB and
# Memcached on loopback, the server on a copy of sample/ in var/load-run/, then
# `loadbot --stop-server` (the server is stopped with everyone online), then a look into
# MySQL: did the stop save every player? Everything this script started is stopped at
# the end. Arguments go to loadbot (--players, --duration, --ramp, --play, --fight,
# --team, --chat, --battles, ...); its maps' NPCs are read from the run directory the
# server uses.
#
#   bench/loadrun.sh --players 2000 --ramp 10 --duration 60
#
# Ports (environment): LOAD_DB_PORT 13308, LOAD_CACHE_PORT 11313,
# LOAD_MONSTER_CACHE_PORT 11314, LOAD_GAME_PORT 8102; the first sid is 910000 unless
# --sid-base says otherwise. LOAD_DOCUMENTS_IN_MEMORY 1 ("//gs.文档常驻"; 0 reads online
# characters' documents from Memcached at every use). LOAD_START_LEVEL 30: the level a
# character created in the run enters with ("//新人上线等级道行.默认等级" of the run
# directory; the sample's 1 loses every battle against the monsters of 揽仙镇).
# LOAD_SERVER_CPUS, LOAD_TOOL_CPUS (taskset lists, e.g. 4-7 and 0-3): the server with its
# MariaDB and Memcached on some processors and the tool on others, as clients on other
# machines would be; unset, everything shares them all.
#
# With --chat the run's characters are members ("会员" 30 days ahead, set in MariaDB
# before the server starts), as the chat rule asks of a player who shouts: their lines are
# delivered to the channel's listeners, not refused. Characters the load database lacks
# are created first, by a short run of the tool of their own (everyone enters, then the
# server stops and saves them), since only a stored character can be given membership.
source "$(dirname "$0")/../scripts/lib.sh"

DB_PORT="${LOAD_DB_PORT:-13308}"
CACHE_PORT="${LOAD_CACHE_PORT:-11313}"
MONSTER_CACHE_PORT="${LOAD_MONSTER_CACHE_PORT:-11314}"
GAME_PORT="${LOAD_GAME_PORT:-8102}"
SID_BASE=910000
START_LEVEL="${LOAD_START_LEVEL:-30}"
[[ "$START_LEVEL" =~ ^[1-9][0-9]*$ ]] || { echo "LOAD_START_LEVEL must be a level from 1 up, not $START_LEVEL" >&2; exit 1; }
PLAYERS=100
RAMP=10
CHAT=0
prev=""
for a in "$@"; do
  [ "$prev" = "--players" ] && PLAYERS="$a"
  [ "$prev" = "--sid-base" ] && SID_BASE="$a"
  [ "$prev" = "--ramp" ] && RAMP="$a"
  [ "$a" = "--chat" ] && CHAT=1
  prev="$a"
done
GDB=mc_game_load ADB=mc_account_load DB_USER=game DB_PASSWORD=game-local
RUN_DIR="$VAR/load-run"

say "building the server and loadbot in $BUILD"
export CCACHE_DIR="${CCACHE_DIR:-$ROOT/var/ccache}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="${GAME_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$BUILD" --target gameserver loadbot -- -j"${GAME_BUILD_JOBS:-$(nproc)}"

SERVER=""
cleanup() {
  if [ -n "$SERVER" ] && kill -0 "$SERVER" 2>/dev/null; then kill -TERM "$SERVER"; wait "$SERVER" || true; fi
  stop_started
}
trap cleanup EXIT
if [ -n "${LOAD_SERVER_CPUS:-}" ]; then taskset -p -c "$LOAD_SERVER_CPUS" $$ >/dev/null; fi
TOOL_CPUS=()
if [ -n "${LOAD_TOOL_CPUS:-}" ]; then TOOL_CPUS=(taskset -c "$LOAD_TOOL_CPUS"); fi
start_mariadb load-mysql "$DB_PORT"
setup_databases load-mysql "$GDB" "$ADB" "$DB_USER" "$DB_PASSWORD"
start_memcached load-cache "$CACHE_PORT"
start_memcached load-monster-cache "$MONSTER_CACHE_PORT"

mkdir -p "$RUN_DIR"
cp -r "$ROOT/sample/." "$RUN_DIR/"
# Its own ports; the web console takes any free one, so the run can go beside scripts/run.
point_config "$RUN_DIR/配置.json" "$GAME_PORT" "$DB_PORT" "$CACHE_PORT" "$MONSTER_CACHE_PORT" 0 \
             "${LOAD_DOCUMENTS_IN_MEMORY:-1}"
sed -i -e "s/\"adb\": \"mc_account\"/\"adb\": \"$ADB\"/" \
       -e "s/\"ddb\": \"mc_game\"/\"ddb\": \"$GDB\"/" "$RUN_DIR/配置.json"
grep -qF "\"ddb\": \"$GDB\"" "$RUN_DIR/配置.json" || { echo "配置.json of $RUN_DIR lacks \"ddb\": \"$GDB\"" >&2; exit 1; }
# Every player of the tool connects from 127.0.0.1, hundreds of them waiting to log in at
# a time during the ramp: one address may hold as many such connections as players.
sed -i -E 's/("同地址未登录上限": )[0-9]+/\15000/' "$RUN_DIR/配置.json"
grep -qF '"同地址未登录上限": 5000' "$RUN_DIR/配置.json" || { echo "配置.json of $RUN_DIR lacks \"同地址未登录上限\"" >&2; exit 1; }
# A level-1 character falls to the first blow of any monster of 揽仙镇 (its map): from
# level 30 on, the teams and walkers of --fight win most of their battles there.
NEWCOMER="$RUN_DIR/墨川配置/新人上线道具称谓.json"
sed -i -E "s/(\"默认等级\": )[0-9]+/\1$START_LEVEL/" "$NEWCOMER"
grep -qF "\"默认等级\": $START_LEVEL" "$NEWCOMER" || { echo "$NEWCOMER lacks \"默认等级\"" >&2; exit 1; }

LAST_SID=$((SID_BASE + PLAYERS - 1))
# start_server LOG: the server on the run directory, listening when this returns.
start_server() {
  say "starting the server on 127.0.0.1:$GAME_PORT"
  "$BUILD/src/gameserver" "$RUN_DIR" >"$1" 2>&1 &
  SERVER=$!
  for _ in $(seq 1 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$GAME_PORT") 2>/dev/null && return 0
    kill -0 "$SERVER" 2>/dev/null || { echo "the server ended at start-up; see $1" >&2; exit 1; }
    sleep 0.2
  done
}
stored_characters() {
  mariadb_sql load-mysql "$GDB" -N -e "SELECT COUNT(*) FROM \`角色\` WHERE CAST(sid AS UNSIGNED) BETWEEN $SID_BASE AND $LAST_SID"
}

if [ "$CHAT" = 1 ]; then
  if [ "$(stored_characters)" -lt "$PLAYERS" ]; then
    say "creating the run's characters first (they become members before the measured run)"
    start_server "$VAR/load-run-create.log"
    "${TOOL_CPUS[@]}" "$BUILD/tools/loadbot" --port "$GAME_PORT" --cache-port "$CACHE_PORT" --sid-base "$SID_BASE" \
      --players "$PLAYERS" --ramp "$RAMP" --duration 1 --server-pid "$SERVER" --stop-server \
      --run-dir "$RUN_DIR" >"$VAR/load-run-create.out" 2>&1 || { tail -n 20 "$VAR/load-run-create.out" >&2; exit 1; }
    wait "$SERVER" 2>/dev/null || true
    SERVER=""
  fi
  # The stop leaves the documents it saved in Memcached, which the next entry would read
  # before the rows changed below.
  for port in "$CACHE_PORT" "$MONSTER_CACHE_PORT"; do
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    printf 'flush_all\r\nquit\r\n' >&3
    cat <&3 >/dev/null
    exec 3<&-
  done
  # The paths in the column's own character set: JSON_SET takes a UTF-8 path's bytes as
  # GBK and would add a garbled key.
  mariadb_sql load-mysql "$GDB" -e "
    SET @member = CONVERT('\$.\"会员\"' USING gbk), @tier = CONVERT('\$.\"会员类型\"' USING gbk);
    UPDATE \`角色\` SET \`角色\` = JSON_SET(\`角色\`, @member, UNIX_TIMESTAMP() + 30 * 86400,
                                           @tier, GREATEST(1, COALESCE(JSON_VALUE(\`角色\`, @tier), 0)))
    WHERE CAST(sid AS UNSIGNED) BETWEEN $SID_BASE AND $LAST_SID;
    SELECT CONCAT('members: ', COUNT(*), ' of $PLAYERS characters') FROM \`角色\`
    WHERE CAST(sid AS UNSIGNED) BETWEEN $SID_BASE AND $LAST_SID AND JSON_VALUE(\`角色\`, @member) > UNIX_TIMESTAMP()" -N
fi

START_TIME="$(date +%s)"
start_server "$VAR/load-run.log"

status=0
"${TOOL_CPUS[@]}" "$BUILD/tools/loadbot" --port "$GAME_PORT" --cache-port "$CACHE_PORT" --sid-base "$SID_BASE" \
  --server-pid "$SERVER" --stop-server --run-dir "$RUN_DIR" "$@" || status=$?
wait "$SERVER" 2>/dev/null || true
SERVER=""

# Saved by the stop: each player's row carries the entry's time (written at the entry
# and again at the logout), so a row older than this run was not saved.
mariadb_sql load-mysql "$GDB" -N -e "
  SELECT CONCAT('mysql: ', COUNT(*), ' of $PLAYERS characters, ',
                COALESCE(SUM(CAST(JSON_VALUE(\`角色\`, '\$.\"统计登录时间\"') AS SIGNED) >= $START_TIME), 0),
                ' saved by this run')
  FROM \`角色\` WHERE CAST(sid AS UNSIGNED) BETWEEN $SID_BASE AND $LAST_SID"
# What the battles paid, as the stop saved it: characters with experience or above the
# level they entered with.
mariadb_sql load-mysql "$GDB" -N -e "
  SELECT CONCAT('mysql: ', COALESCE(SUM(CAST(JSON_VALUE(\`角色\`, '\$.\"经验\"') AS SIGNED) > 0
                                     OR CAST(JSON_VALUE(\`角色\`, '\$.\"等级\"') AS SIGNED) > $START_LEVEL), 0),
                ' of them with experience or above level $START_LEVEL')
  FROM \`角色\` WHERE CAST(sid AS UNSIGNED) BETWEEN $SID_BASE AND $LAST_SID"
# The server's own count of battles, round timers and spectators at the stop, before and
# after everyone left: all of them 0 once nobody is in the game. Then the requests the
# sessions' allowances refused during the run: 0 while the players play at a player's
# pace.
grep -h "战斗表:" "$VAR/load-run.log" | sed 's/^/server: /' || true
grep -h "配额拒绝:" "$VAR/load-run.log" | sed 's/^/server: /' || true
exit "$status"
