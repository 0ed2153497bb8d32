# shellcheck shell=bash
# Helpers shared by the scripts: packages, the build, and private MariaDB
# servers (one folder each: data/, sock, pid, err.log; bound to 127.0.0.1 only).
# Sourced, never run; the caller has `set -euo pipefail`.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD_DIR=${MECAVANT_BUILD_DIR:-$ROOT/build}

# What building, running and testing need on Debian 12.
MECAVANT_PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-mysql libgl-dev libmariadb-dev
  mariadb-server mariadb-client
  fonts-dejavu-core fonts-liberation2
)

# The server binary lives in /usr/sbin, which is not on every user's PATH.
MARIADBD=$(command -v mariadbd || echo /usr/sbin/mariadbd)

say() { printf '%s: %s\n' "${0##*/}" "$*" >&2; }
die() {
  say "$*"
  exit 1
}

as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    die "root rights are needed for: $* (and sudo is not installed)"
  fi
}

# Installs whichever of the project's packages are missing; touches apt only
# when something is missing.
ensure_packages() {
  local missing=() p
  if ! command -v dpkg-query >/dev/null; then
    say "not a Debian system: make sure these are installed: ${MECAVANT_PACKAGES[*]}"
    return 0
  fi
  for p in "${MECAVANT_PACKAGES[@]}"; do
    # shellcheck disable=SC2016 # ${Status} is dpkg-query's field, not ours
    [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) == "install ok installed" ]] || missing+=("$p")
  done
  ((${#missing[@]} == 0)) && return 0
  say "installing: ${missing[*]}"
  as_root apt-get update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# Configures only when the build folder was never configured successfully (a
# failed generate step can leave a Makefile behind); after that, the build
# itself re-runs CMake when a CMakeLists.txt changed.
build_project() {
  local stamp=$BUILD_DIR/.configured
  if [[ ! -f $stamp ]]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    touch "$stamp"
  fi
  cmake --build "$BUILD_DIR" -j"$(nproc)"
}

# Hex only, so it can go between quotes in SQL and in any configuration file.
random_password() {
  od -An -N16 -tx1 /dev/urandom | tr -d ' \n'
}

# Quotes one word for a POSIX shell command line.
sh_quote() {
  printf "'%s'" "${1//\'/\'\\\'\'}"
}

port_is_free() {
  ! (echo >"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# A free loopback port below the kernel's ephemeral range; the random start
# keeps concurrent test runs apart.
find_free_port() {
  local start=$((20000 + RANDOM % 10000)) i
  for ((i = 0; i < 500; i++)); do
    if port_is_free $((start + i)); then
      echo $((start + i))
      return 0
    fi
  done
  die "no free port found on 127.0.0.1 between $start and $((start + 499))"
}

# Runs the mariadb client as root over the server's socket (no password there).
db_sql() {
  local dir=$1
  shift
  mariadb --no-defaults -uroot -S "$dir/sock" "$@"
}

db_alive() {
  mariadb-admin --no-defaults -uroot -S "$1/sock" --connect-timeout=2 ping >/dev/null 2>&1
}

# True while the process runs; a child that ended but was not yet reaped
# (state Z) has ended.
process_running() {
  local stat state
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  state=${stat##*) }
  [[ ${state%% *} != Z ]]
}

# The pid of the server of this folder, checked against its command line so
# that a stale pid file never points us at somebody else's process.
db_pid() {
  local dir=$1 pid
  [[ -f $dir/pid ]] || return 1
  pid=$(<"$dir/pid")
  [[ $pid =~ ^[0-9]+$ ]] && process_running "$pid" || return 1
  tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -qxF -- "--datadir=$dir/data" || return 1
  echo "$pid"
}

db_install() {
  local dir=$1
  mkdir -p "$dir"
  if ! mariadb-install-db --no-defaults --datadir="$dir/data" --auth-root-authentication-method=normal \
    --skip-test-db >"$dir/install.log" 2>&1; then
    cat "$dir/install.log" >&2
    die "could not create the database files in $dir/data"
  fi
}

# db_start DIR PORT [SQL_MODE]: starts the server of DIR in its own session (it
# outlives the calling script and its terminal) and waits until it answers.
# --skip-name-resolve keeps a TCP client from 127.0.0.1 as root@'127.0.0.1'
# (with the password) instead of root@localhost (socket access, no password).
db_start() {
  local dir=$1 port=$2 mode=${3-} pid i
  local args=(--no-defaults --datadir="$dir/data" --socket="$dir/sock" --port="$port"
    --bind-address=127.0.0.1 --skip-name-resolve --user="$(id -un)"
    --pid-file="$dir/pid" --log-error="$dir/err.log")
  [[ -n $mode ]] && args+=(--sql-mode="$mode")
  # A Unix socket path is limited to 108 bytes.
  ((${#dir} < 100)) || die "the folder $dir is too deep for a Unix socket path"
  port_is_free "$port" || die "port $port on 127.0.0.1 is already in use by another program"
  echo "$port" >"$dir/port"
  setsid nohup "$MARIADBD" "${args[@]}" </dev/null >>"$dir/out.log" 2>&1 &
  pid=$!
  for ((i = 0; i < 60; i++)); do
    db_alive "$dir" && return 0
    process_running "$pid" || break
    sleep 1
  done
  process_running "$pid" && kill "$pid" 2>/dev/null
  say "the database server in $dir did not start; the end of its logs:"
  tail -n 40 "$dir/out.log" "$dir/err.log" >&2 2>/dev/null || true
  return 1
}

# Gives root@'127.0.0.1', the account the program uses over TCP, PASSWORD.
# The installer creates that account without a password, hence the ALTER.
db_grant_root() {
  local dir=$1 password=$2
  [[ $password =~ ^[0-9a-f]+$ ]] || die "the database password must be hex digits"
  db_sql "$dir" <<SQL
CREATE USER IF NOT EXISTS 'root'@'127.0.0.1' IDENTIFIED BY '$password';
ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT ALL ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;
SQL
}

# Waits up to SECONDS for process PID to end.
process_ended_within() {
  local pid=$1 i
  for ((i = 0; i < $2; i++)); do
    process_running "$pid" || return 0
    sleep 1
  done
  ! process_running "$pid"
}

# Stops the server of DIR if it runs: a clean shutdown, signals if that fails.
db_stop() {
  local dir=$1 pid
  pid=$(db_pid "$dir") || pid=
  if db_alive "$dir"; then
    mariadb-admin --no-defaults -uroot -S "$dir/sock" shutdown >/dev/null 2>&1 || true
  fi
  [[ -n $pid ]] || return 0
  process_ended_within "$pid" 30 && return 0
  kill -s TERM "$pid" 2>/dev/null || true
  process_ended_within "$pid" 30 && return 0
  kill -s KILL "$pid" 2>/dev/null || true
  process_ended_within "$pid" 10 || die "could not stop the database server $pid ($dir)"
}
