# Shared set-up for scripts/run and scripts/test: packages, build, and the private
# MariaDB and Memcached instances under var/. Sourced, not run.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VAR="$ROOT/var"
BUILD="${GAME_BUILD_DIR:-$ROOT/build}"
export TZ="${TZ:-Asia/Shanghai}"

PACKAGES=(build-essential cmake ninja-build ccache pkg-config git tzdata
          libboost1.81-dev libboost-json1.81-dev libmariadb-dev libmemcached-dev
          libgtest-dev libbenchmark-dev mariadb-server memcached clang libclang-rt-14-dev)

say() { printf '== %s\n' "$*"; }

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

build() {
  say "building in $BUILD"
  export CCACHE_DIR="${CCACHE_DIR:-$ROOT/var/ccache}"
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="${GAME_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
  cmake --build "$BUILD" -- -j"${GAME_BUILD_JOBS:-$(nproc)}"
}

# start_mariadb NAME PORT: a private server with data in var/NAME, loopback only.
start_mariadb() {
  local name="$1" port="$2"
  local dir="$VAR/$name" sock="$VAR/$name.sock" pidf="$VAR/$name.pid"
  mkdir -p "$VAR"
  if [ -f "$pidf" ] && kill -0 "$(cat "$pidf")" 2>/dev/null; then
    say "mariadb $name already running on $port"
    return 0
  fi
  if [ ! -d "$dir/mysql" ]; then
    say "creating mariadb data in $dir"
    mariadb-install-db --no-defaults --datadir="$dir" --user="$(id -un)" \
      --auth-root-authentication-method=socket --skip-test-db >"$VAR/$name-install.log" 2>&1
  fi
  local mariadbd
  mariadbd="$(command -v mariadbd || echo /usr/sbin/mariadbd)"
  "$mariadbd" --no-defaults --datadir="$dir" --socket="$sock" --port="$port" \
    --bind-address=127.0.0.1 --pid-file="$pidf" --user="$(id -un)" \
    --character-set-server=gbk --collation-server=gbk_chinese_ci \
    --skip-log-bin --innodb-buffer-pool-size=128M --max-connections=500 \
    --log-error="$VAR/$name.err" >/dev/null 2>&1 &
  for _ in $(seq 1 120); do
    if mariadb --no-defaults -S "$sock" -uroot -e 'select 1' >/dev/null 2>&1; then
      say "mariadb $name up on 127.0.0.1:$port"
      STARTED+=("mariadb:$name")
      return 0
    fi
    sleep 0.5
  done
  echo "mariadb $name did not start; see $VAR/$name.err" >&2
  return 1
}

stop_mariadb() {
  local name="$1" pidf="$VAR/$1.pid"
  if [ -f "$pidf" ]; then
    local pid; pid="$(cat "$pidf")"
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 60); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
  fi
}

# mariadb_sql NAME: runs SQL from stdin as the local root.
mariadb_sql() { mariadb --no-defaults -S "$VAR/$1.sock" -uroot "${@:2}"; }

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

# start_memcached NAME PORT
# -M: a full cache refuses the write (the server logs it) instead of evicting an online
# player's document. -m 2048 holds 2000 players with full stores about twice over, -I 8m
# takes a bag document past the default 1 MB item (bench/README.md, cache memory).
start_memcached() {
  local name="$1" port="$2" pidf="$VAR/$1.pid"
  mkdir -p "$VAR"
  if [ -f "$pidf" ] && kill -0 "$(cat "$pidf")" 2>/dev/null; then
    say "memcached $name already running on $port"
    return 0
  fi
  memcached -d -l 127.0.0.1 -p "$port" -U 0 -M -m 2048 -I 8m -c 4096 -u "$(id -un)" -P "$pidf"
  for _ in $(seq 1 40); do
    [ -f "$pidf" ] && kill -0 "$(cat "$pidf")" 2>/dev/null && { say "memcached $name up on 127.0.0.1:$port"; STARTED+=("memcached:$name"); return 0; }
    sleep 0.25
  done
  echo "memcached $name did not start" >&2
  return 1
}

stop_memcached() {
  local pidf="$VAR/$1.pid"
  if [ -f "$pidf" ]; then
    local pid; pid="$(cat "$pidf")"
    kill "$pid" 2>/dev/null || true
    # Wait for the port to be free, so a start right after this one does not fail.
    # (A zombie left for a parent that does not reap it counts as gone.)
    for _ in $(seq 1 40); do
      case "$(ps -o stat= -p "$pid" 2>/dev/null)" in ""|Z*) break ;; esac
      sleep 0.25
    done
  fi
  rm -f "$pidf"
}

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
