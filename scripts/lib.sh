# Shared set-up for scripts/run and scripts/test: packages, build, and the private
# MariaDB and Memcached instances under var/. Sourced, not run.
#
# Run by a user with sudo, the services run as that user and sudo is asked only to
# install packages (or to take back data that a run as root left behind). Run as root,
# MariaDB and Memcached run as the unprivileged system users their packages created
# (mysql, memcache), and MariaDB's data under var/ belongs to that user.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# GAME_VAR_DIR moves everything the scripts create (tests run the scripts on a var/ of
# their own).
VAR="${GAME_VAR_DIR:-$ROOT/var}"
BUILD="${GAME_BUILD_DIR:-$ROOT/build}"
export TZ="${TZ:-Asia/Shanghai}"

PACKAGES=(build-essential cmake ninja-build ccache pkg-config git tzdata procps
          libboost1.81-dev libboost-json1.81-dev libmariadb-dev libmemcached-dev
          libgtest-dev libbenchmark-dev mariadb-server memcached clang libclang-rt-14-dev llvm-14 lld)

say() { printf '== %s\n' "$*"; }

# A run as root leaves var/ and the build to root; a user's run after it could write
# neither.
if [ "$(id -u)" -ne 0 ]; then
  for owned in "$VAR" "$BUILD"; do
    if [ -e "$owned" ] && [ -n "$(find "$owned" -maxdepth 1 ! -user "$(id -un)" -print -quit 2>&1)" ]; then
      echo "$owned holds files of another user (a run as root?); take them back first: sudo chown -R $(id -un): $owned" >&2
      exit 1
    fi
  done
fi

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    say "installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# build [TARGET...]: configures the build and builds TARGETs (everything when none is
# named). A new build directory gets GAME_BUILD_TYPE, else CI (-O1, no debug information:
# about half the compile time) when CI=true, else RelWithDebInfo; one that exists keeps
# its type unless GAME_BUILD_TYPE names one, so a run after the tests reuses their build.
build() {
  local type="${GAME_BUILD_TYPE:-}" targets=() t
  if [ -z "$type" ] && [ ! -f "$BUILD/CMakeCache.txt" ]; then
    type=RelWithDebInfo
    [ "${CI:-}" != true ] || type=CI
  fi
  for t in "$@"; do targets+=(--target "$t"); done
  say "building ${*:-everything} in $BUILD"
  export CCACHE_DIR="${CCACHE_DIR:-$ROOT/var/ccache}"
  cmake -S "$ROOT" -B "$BUILD" -G Ninja ${type:+-DCMAKE_BUILD_TYPE="$type"} >/dev/null
  cmake --build "$BUILD" "${targets[@]}" -- -j"${GAME_BUILD_JOBS:-$(nproc)}"
}

# ---- the fuzz targets with the sanitizers (scripts/fuzz, scripts/test)

FUZZ_BUILD="${GAME_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
FUZZ_TARGETS=(fuzz_commands fuzz_framing)

# build_fuzz TARGET...: the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build of their own: the targets and the game
# libraries they link, nothing else, at -O1 and without debug information, which a
# 2-core machine builds in a fraction of the normal build's time (bench/README.md,
# "Fuzzing every command"). Release with -O1 in place of -O3 -DNDEBUG: assert() stays on.
build_fuzz() {
  say "building the fuzz targets in $FUZZ_BUILD"
  export CCACHE_DIR="${CCACHE_DIR:-$ROOT/var/ccache}"
  CXX=clang++ cmake -S "$ROOT" -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O1 \
    -DGAME_FUZZ=ON >/dev/null
  cmake --build "$FUZZ_BUILD" --target "$@" -- -j"${GAME_BUILD_JOBS:-$(nproc)}"
}

# run_fuzz SECONDS TARGET...: runs each built target for SECONDS on its corpus in
# FUZZ_BUILD/corpus/<target>/ (a new one starts from the target's seeds). A failure
# leaves its input in FUZZ_BUILD/crashes/ and makes the status non-zero.
# GAME_FUZZ_JOBS=N runs N fuzzing processes on one corpus (their logs in fuzz-<n>.log).
run_fuzz() {
  local seconds="$1" target corpus status=0 parallel=()
  shift
  if [ "${GAME_FUZZ_JOBS:-1}" -gt 1 ]; then parallel=(-jobs="$GAME_FUZZ_JOBS" -workers="$GAME_FUZZ_JOBS"); fi
  mkdir -p "$FUZZ_BUILD/crashes"
  for target in "$@"; do
    corpus="$FUZZ_BUILD/corpus/$target"
    mkdir -p "$corpus"
    say "fuzzing $target for $seconds s"
    # halt_on_error: the first sanitizer report ends the run with its input kept. No leak
    # checks: the server's tables live as long as the process.
    # A small quarantine and no fill of new blocks: the fixture's documents are parsed
    # afresh for every input, and fresh pages for each would make every run a few times
    # slower; use-after-free is still caught within the last 16 MiB freed.
    # Reports name functions through llvm-symbolizer (llvm-14).
    ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer UBSAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer \
    ASAN_OPTIONS="halt_on_error=1:detect_leaks=0:quarantine_size_mb=16:max_malloc_fill_size=0" \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
      "$FUZZ_BUILD/tests/fuzz/$target" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
      -detect_leaks=0 "${parallel[@]}" \
      -artifact_prefix="$FUZZ_BUILD/crashes/$target-" "$corpus" || status=1
  done
  return "$status"
}

# ---- processes

# alive PID: the process has not ended (a zombie left for a parent that does not reap
# it has ended). Sees other users' processes too.
alive() {
  local state
  state="$(ps -o stat= -p "$1" 2>/dev/null)" || return 1
  case "$state" in Z*) return 1 ;; esac
}

# running PID COMMAND: alive, and running that command (a pid file may outlive its
# process, and the pid be taken since).
running() {
  alive "$1" && [ "$(ps -o comm= -p "$1" 2>/dev/null)" = "$2" ]
}

# stop_service NAME COMMAND TRIES: ends the service whose pid var/NAME.pid holds and
# waits for it (0.25 s a try), so that a start right after this one finds its port free.
stop_service() {
  local pidf="$VAR/$1.pid"
  if [ -f "$pidf" ]; then
    local pid; pid="$(cat "$pidf")"
    if running "$pid" "$2"; then
      kill "$pid" 2>/dev/null || as_root kill "$pid" || true
      for _ in $(seq 1 "$3"); do running "$pid" "$2" || break; sleep 0.25; done
    fi
  fi
  rm -f "$pidf"
}

port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# free_port: a loopback port in 20000-29999 that nobody listens on (a moment ago).
free_port() {
  local p
  while :; do
    p=$((20000 + RANDOM % 10000))
    port_open "$p" || { echo "$p"; return 0; }
  done
}

# service_user SYSTEM_USER: who a service runs as. As root, the system user (nobody
# when its package did not create it); otherwise the user running the script.
service_user() {
  if [ "$(id -u)" -ne 0 ]; then
    id -un
  elif id -u "$1" >/dev/null 2>&1; then
    echo "$1"
  else
    echo nobody
  fi
}

# give_to USER DIR: makes USER the owner of DIR and of everything in it.
give_to() {
  local user="$1" dir="$2"
  [ -z "$(find "$dir" ! -user "$user" -print -quit 2>&1)" ] && return 0
  say "giving $dir to $user"
  as_root chown -R "$user:$(id -gn "$user")" "$dir"
}

# ---- MariaDB

mariadb_socket() { echo "$VAR/$1/mysqld.sock"; }

# mariadb_sql NAME [ARGS]: runs SQL from stdin as the administrator the socket
# recognises: the user running the script. The SQL is UTF-8 whatever the locale says.
mariadb_sql() {
  mariadb --no-defaults --default-character-set=utf8mb4 -S "$(mariadb_socket "$1")" -u "$(id -un)" "${@:2}"
}

# Makes sure the user running the script administers mariadb NAME: data made by a run as
# another user knows only that user and root, so an account for this user, recognised
# by the socket, is added as root.
mariadb_admin_access() {
  local name="$1" me; me="$(id -un)"
  mariadb_sql "$name" -e 'SELECT 1' >/dev/null 2>&1 && return 0
  [ "$me" = root ] && return 1
  say "adding $me as an administrator of mariadb $name"
  as_root mariadb --no-defaults -S "$(mariadb_socket "$name")" -uroot <<SQL || return 1
CREATE USER IF NOT EXISTS '$me'@'localhost' IDENTIFIED VIA unix_socket;
GRANT ALL PRIVILEGES ON *.* TO '$me'@'localhost' WITH GRANT OPTION;
SQL
  mariadb_sql "$name" -e 'SELECT 1' >/dev/null 2>&1
}

# start_mariadb NAME PORT: a private server on 127.0.0.1:PORT with its data, socket and
# error log in var/NAME. It runs in a session of its own, so that neither the
# terminal's Ctrl-C nor its hangup reaches it.
start_mariadb() {
  local name="$1" port="$2"
  local dir="$VAR/$name" pidf="$VAR/$name.pid" sock; sock="$(mariadb_socket "$name")"
  mkdir -p "$VAR"
  if [ -f "$pidf" ] && running "$(cat "$pidf")" mariadbd; then
    if ! mariadb_admin_access "$name" || [ "$(mariadb_sql "$name" -N -e 'SELECT @@port')" != "$port" ]; then
      echo "mariadb $name already runs (pid $(cat "$pidf")), but not on port $port: stop it first" >&2
      return 1
    fi
    say "mariadb $name already running on $port"
    return 0
  fi
  local user; user="$(service_user mysql)"
  mkdir -p "$dir"
  give_to "$user" "$dir"
  # Every directory above var/ must let the user through (a checkout under /root does not).
  if [ "$user" != "$(id -un)" ] && ! runuser -u "$user" -- test -w "$dir"; then
    say "user $user cannot reach $dir: mariadb $name runs as $(id -un)"
    user="$(id -un)"
    give_to "$user" "$dir"
  fi
  if [ ! -d "$dir/mysql" ]; then
    say "creating mariadb data in $dir"
    # The administrator recognised by the socket is root and --user's user.
    mariadb-install-db --no-defaults --datadir="$dir" --user="$user" \
      --auth-root-authentication-method=socket --skip-test-db >"$VAR/$name-install.log" 2>&1
  fi
  local mariadbd
  mariadbd="$(command -v mariadbd || echo /usr/sbin/mariadbd)"
  : >"$pidf"  # before the start: an instance must never run without its pid file
  setsid "$mariadbd" --no-defaults --datadir="$dir" --socket="$sock" --port="$port" \
    --bind-address=127.0.0.1 --pid-file="$dir/mariadbd.pid" --user="$user" \
    --character-set-server=gbk --collation-server=gbk_chinese_ci \
    --skip-log-bin --innodb-buffer-pool-size=128M --max-connections=500 \
    --log-error="$dir/mariadbd.err" </dev/null >/dev/null 2>&1 &
  echo $! >"$pidf"
  for _ in $(seq 1 120); do
    alive "$(cat "$pidf")" || break
    if mariadb-admin --no-defaults -S "$sock" ping >/dev/null 2>&1; then
      if mariadb_admin_access "$name"; then
        say "mariadb $name up on 127.0.0.1:$port (as $user)"
        STARTED+=("mariadb:$name")
        return 0
      fi
      echo "mariadb $name does not let $(id -un) in" >&2
      break
    fi
    sleep 0.5
  done
  echo "mariadb $name did not start; see $dir/mariadbd.err" >&2
  stop_mariadb "$name"
  return 1
}

stop_mariadb() { stop_service "$1" mariadbd 240; }

# setup_databases NAME GAME_DB ACCOUNT_DB USER PASSWORD: databases, user and schema.
setup_databases() {
  local name="$1" gdb="$2" adb="$3" user="$4" pwd="$5"
  mariadb_sql "$name" <<SQL
CREATE DATABASE IF NOT EXISTS \`$gdb\` CHARACTER SET gbk COLLATE gbk_chinese_ci;
CREATE DATABASE IF NOT EXISTS \`$adb\` CHARACTER SET gbk COLLATE gbk_chinese_ci;
CREATE USER IF NOT EXISTS '$user'@'127.0.0.1' IDENTIFIED BY '$pwd';
CREATE USER IF NOT EXISTS '$user'@'localhost' IDENTIFIED BY '$pwd';
GRANT ALL PRIVILEGES ON \`$gdb\`.* TO '$user'@'127.0.0.1', '$user'@'localhost';
GRANT ALL PRIVILEGES ON \`$adb\`.* TO '$user'@'127.0.0.1', '$user'@'localhost';
SQL
  local f
  for f in "$ROOT"/schema/game/*.sql; do [ -e "$f" ] && mariadb_sql "$name" "$gdb" < "$f"; done
  for f in "$ROOT"/schema/account/*.sql; do [ -e "$f" ] && mariadb_sql "$name" "$adb" < "$f"; done
  return 0
}

# ---- Memcached

# start_memcached NAME PORT: in a session of its own, like MariaDB; its own output goes
# to var/NAME.log. -M: a full cache refuses the write (the server logs it) instead of
# evicting an online player's document. -m 2048 holds 2000 players with full stores
# about twice over, -I 8m takes a bag document past the default 1 MB item
# (bench/README.md, cache memory).
start_memcached() {
  local name="$1" port="$2" pidf="$VAR/$1.pid"
  mkdir -p "$VAR"
  if [ -f "$pidf" ] && running "$(cat "$pidf")" memcached; then
    if ! port_open "$port"; then
      echo "memcached $name already runs (pid $(cat "$pidf")), but not on port $port: stop it first" >&2
      return 1
    fi
    say "memcached $name already running on $port"
    return 0
  fi
  local user; user="$(service_user memcache)"
  : >"$pidf"
  setsid memcached -l 127.0.0.1 -p "$port" -U 0 -M -m 2048 -I 8m -c 4096 -u "$user" \
    </dev/null >"$VAR/$name.log" 2>&1 &
  echo $! >"$pidf"
  for _ in $(seq 1 40); do
    alive "$(cat "$pidf")" || break
    port_open "$port" && { say "memcached $name up on 127.0.0.1:$port (as $user)"; STARTED+=("memcached:$name"); return 0; }
    sleep 0.25
  done
  echo "memcached $name did not start; see $VAR/$name.log" >&2
  stop_memcached "$name"
  return 1
}

stop_memcached() { stop_service "$1" memcached 40; }

STARTED=()
stop_started() {
  local s
  for s in "${STARTED[@]:-}"; do
    case "$s" in
      mariadb:*) stop_mariadb "${s#mariadb:}" ;;
      memcached:*) stop_memcached "${s#memcached:}" ;;
    esac
  done
}

# point_config FILE GAME_PORT DB_PORT CACHE_PORT MONSTER_CACHE_PORT CONSOLE_PORT
# [DOCUMENTS_IN_MEMORY]: points a copy of sample/配置.json at these ports (a console port of
# 0 takes any free one) and sets "//gs.文档常驻" (1 unless given). Each port is changed in
# its own section: "gs" and "console" both have a "port".
point_config() {
  local f="$1" held="${7:-1}"
  if [ "$held" != 0 ] && [ "$held" != 1 ]; then
    echo "documents in memory must be 0 or 1, not $held" >&2
    return 1
  fi
  sed -i -E -e '/^  "gs": \{/,/^  \}/ {' \
              -e "s/(\"port\": )[0-9]+/\1$2/; s/(\"缓存端口\": )\"[0-9]+\"/\1\"$4\"/; s/(\"怪物缓存\": )\"[0-9]+\"/\1\"$5\"/" \
              -e "s/(\"文档常驻\": )[0-9]+/\1$held/" \
              -e '}' \
            -e "/^  \"sql\": \{/,/^  \}/ s/(\"port\": )\"[0-9]+\"/\1\"$3\"/" \
            -e "/^  \"console\": \{/,/^  \}/ s/(\"port\": )[0-9]+/\1$6/" "$f"
  local want
  for want in "gs:\"port\": $2," "gs:\"缓存端口\": \"$4\"" "gs:\"怪物缓存\": \"$5\"" "gs:\"文档常驻\": $held" \
              "sql:\"port\": \"$3\"" "console:\"port\": $6"; do
    sed -n "/^  \"${want%%:*}\": {/,/^  }/p" "$f" | grep -qF "${want#*:}" ||
      { echo "$f lacks ${want#*:} in \"${want%%:*}\"" >&2; return 1; }
  done
}

# ---- the server in the foreground (scripts/run)

# run_server RUN_DIR LOG: runs the server on RUN_DIR in the foreground. Its output goes
# to LOG (the previous run's is kept as LOG.1) and is shown on the terminal.
#
# The first INT, TERM or HUP asks the server to stop; later ones are ignored, and the
# script waits for the server whatever comes, since until it has ended the services
# hold the only copy of what it has not saved. They are stopped (stop_started) only
# when the server exited 0; otherwise they stay up with that copy, and the script says
# which characters the server could not save and how to retry. Returns the server's
# exit status.
run_server() {
  RUN_LOG="$2"
  if [ -s "$RUN_LOG" ]; then mv -f "$RUN_LOG" "$RUN_LOG.1"; fi
  # The log holds the web console's address with its token: for this user's eyes only.
  (umask 077 && : >"$RUN_LOG")
  SERVER_STATUS=""
  trap '' PIPE
  "$BUILD/src/gameserver" "$1" >>"$RUN_LOG" 2>&1 &
  SERVER=$!
  trap end_of_run EXIT
  trap 'ask_server_to_stop INT' INT
  trap 'ask_server_to_stop TERM' TERM
  trap 'ask_server_to_stop HUP' HUP
  # The terminal is fed from the log, so a terminal that stops reading (Ctrl-S) holds
  # up only this copy, never the server.
  tail -n +1 -F -s 0.2 --pid="$SERVER" "$RUN_LOG" 2>/dev/null &
  SHOWN=$!
  wait_for_server
  # The last lines reach the terminal as tail catches up; one that does not read gets 2 s.
  for _ in $(seq 1 10); do kill -0 "$SHOWN" 2>/dev/null || break; sleep 0.2; done
  kill "$SHOWN" 2>/dev/null || true
  return "$SERVER_STATUS"
}

wait_for_server() {
  while kill -0 "$SERVER" 2>/dev/null; do wait "$SERVER" || true; done
  # Nothing is left to stop.
  trap '' INT TERM HUP
  SERVER_STATUS=0
  wait "$SERVER" || SERVER_STATUS=$?
}

ask_server_to_stop() {
  trap '' INT TERM HUP
  kill -TERM "$SERVER" 2>/dev/null || true
  # After a hangup there is no terminal any more: what the script still says goes to
  # the log.
  if [ "$1" = HUP ]; then exec >>"$RUN_LOG" 2>&1; fi
  say "stopping the server: it saves every player first, and this script waits for it (further Ctrl-C, TERM and HUP are ignored)" || true
}

# log_ids WORD: the character ids of the run log's "WORD:<id> ..." lines, each once. Only
# the system log's own lines count: a timestamp, then the word (a text logged inside
# another line, a name or an account, never starts one).
log_ids() {
  grep -aoE "^[0-9]{4}/[0-9]{1,2}/[0-9]{1,2} [0-9]{2}:[0-9]{2}:[0-9]{2} $1:-?[0-9]+" "$RUN_LOG" |
    sed -E "s/.* $1:(-?[0-9]+)$/\1/" | sort -nu | tr '\n' ' '
}

end_of_run() {
  set +e
  # Only the script failed: the server still decides.
  if [ -z "$SERVER_STATUS" ]; then wait_for_server; fi
  if [ "$SERVER_STATUS" -eq 0 ]; then
    stop_started
    return
  fi
  # The stop names what it could not save; a server killed or cut off by its watchdog
  # named nothing, and the writes that failed before are all there is to go by.
  local ids failed
  ids="$(log_ids 未能存档)"
  failed="$(log_ids 存档失败)"
  say "the server exited with status $SERVER_STATUS: MariaDB and Memcached stay up, and Memcached keeps what it did not save"
  if [ -n "$ids" ]; then
    say "characters it could not save: $ids(its log: $RUN_LOG)"
  elif [ -n "$failed" ]; then
    say "it named no character it could not save; writes failed for: $failed(its log: $RUN_LOG)"
  else
    say "it named no character it could not save; its log: $RUN_LOG"
  fi
  # A new server process knows nothing of the keys its predecessor left: it writes a
  # character's cached documents when that character plays again.
  say "to retry, mend the cause (MariaDB reachable) and start scripts/run again: it takes over the running services; a character's documents still in Memcached are written when it enters the game again and at its logout (keep Memcached up until then)"
}
