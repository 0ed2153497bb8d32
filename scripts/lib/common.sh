# shellcheck shell=bash
# Helpers shared by the scripts: packages, the build, and private MariaDB
# servers (one folder each, the owner's alone: data/, tmp/, sock, pid,
# err.log; bound to 127.0.0.1 only). Sourced, never run; the caller has
# `set -euo pipefail`.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD_DIR=${MECAVANT_BUILD_DIR:-$ROOT/build}
# CMake options of the build in BUILD_DIR beyond the build type.
BUILD_OPTIONS=(-DMECAVANT_SANITIZE=OFF)

# The Debian 12 packages each kind of work needs; each script installs the
# lists it uses (ensure_packages).
# Building the program and running it: the compiler, Qt, the MariaDB client
# library and the fonts of the windows; Qt's MySQL driver for the tests' and
# the lab's own administrator connections.
# shellcheck disable=SC2034 # used by the scripts that source this file
MECAVANT_BUILD_PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-mysql libgl-dev libmariadb-dev
  fonts-dejavu-core fonts-liberation2
)
# The private MariaDB servers of the demo and of the tests: the server program
# alone (no system service on port 3306) and the client tools.
# shellcheck disable=SC2034 # used by the scripts that source this file
MECAVANT_SERVER_PACKAGES=(mariadb-server-core mariadb-client)
# The product's tests beyond those two: the end-to-end tests' virtual display,
# key and mouse events and Python, and openssl for the TLS tests' certificates.
# shellcheck disable=SC2034 # used by the scripts that source this file
MECAVANT_TEST_PACKAGES=(xvfb xauth xdotool python3 openssl)
# Making and checking the Debian package beyond the build's own: dpkg-shlibdeps,
# the file utility with which CPack finds the programs among the files,
# lintian, desktop-file-validate, and adduser, which the package's postinst runs.
# shellcheck disable=SC2034 # used by the scripts that source this file
MECAVANT_PACKAGING_PACKAGES=(dpkg-dev file lintian desktop-file-utils adduser)
# The lab beyond the product's tests (lab/scripts/lib/lab.sh): the Galera
# cluster's nodes (the full server package, which holds the scripts of a node's
# state transfer, the replication library and mariabackup for the copies), its
# proxy, and socat for the proxy's runtime API.
# shellcheck disable=SC2034 # used by the scripts that source this file
MECAVANT_LAB_PACKAGES=(mariadb-server galera-4 mariadb-backup haproxy socat)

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

# ensure_packages PACKAGE...: installs whichever of these packages are
# missing; touches apt only when something is missing.
ensure_packages() {
  local missing=() p wanted=("$@")
  if ! command -v dpkg-query >/dev/null; then
    say "not a Debian system: make sure these are installed: ${wanted[*]}"
    return 0
  fi
  for p in "${wanted[@]}"; do
    # shellcheck disable=SC2016 # ${Status} is dpkg-query's field, not ours
    [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) == "install ok installed" ]] || missing+=("$p")
  done
  ((${#missing[@]} == 0)) && return 0
  say "installing: ${missing[*]}"
  as_root apt-get update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# build_project TARGET...: builds these targets in BUILD_DIR (`all`: every
# target of its configuration). Configures only when the build folder was
# never configured successfully with these options (a failed generate step can
# leave a Makefile behind); after that, the build itself re-runs CMake when a
# CMakeLists.txt changed.
build_project() {
  local stamp=$BUILD_DIR/.configured options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "${BUILD_OPTIONS[@]}")
  if [[ ! -f $stamp || $(<"$stamp") != "$(printf '%s\n' "${options[@]}")" ]]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" "${options[@]}"
    printf '%s\n' "${options[@]}" >"$stamp"
  fi
  cmake --build "$BUILD_DIR" -j"$(nproc)" --target "$@"
}

# make_package OUTPUT_DIR: makes the Debian package of the program built in
# BUILD_DIR (CPack, packaging/CMakeLists.txt) in OUTPUT_DIR and prints its path.
make_package() {
  local out=$1 debs
  mkdir -p "$out"
  rm -f "$out"/mecavant_*.deb
  if ! cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log" >&2
    die "cpack could not make the package (log: $out/cpack.log)"
  fi
  debs=("$out"/mecavant_*.deb)
  [[ -f ${debs[0]} ]] || die "cpack made no mecavant_*.deb in $out (log: $out/cpack.log)"
  echo "${debs[0]}"
}

# lint_package DEB: lintian's findings on the package; fails on an error.
lint_package() {
  lintian --fail-on error --tag-display-limit 0 "$1"
}

# Hex only, so it can go between quotes in SQL and in any configuration file.
random_password() {
  od -An -N16 -tx1 /dev/urandom | tr -d ' \n'
}

# Quotes one word for a POSIX shell command line.
sh_quote() {
  printf "'%s'" "${1//\'/\'\\\'\'}"
}

# Run in a subshell about to start a long-lived process: closes every
# descriptor beyond the standard three (a script's lock, the test runner's
# pipes), which the process would otherwise hold open for its whole life.
close_extra_fds() {
  local fd
  for fd in /proc/"$BASHPID"/fd/*; do
    fd=${fd##*/}
    if ((fd > 2)); then
      exec {fd}>&-
    fi
  done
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

# port_from VARIABLE: the loopback port that the environment variable VARIABLE
# names, once checked to be a port number and free; a free one when VARIABLE
# is unset or empty.
port_from() {
  local name=$1 port=${!1-}
  if [[ -z $port ]]; then
    find_free_port
    return
  fi
  if [[ ! $port =~ ^[0-9]+$ ]] || ((port < 1 || port > 65535)); then
    die "$name must be a port number, not '$port'"
  fi
  port_is_free "$port" || die "port $port on 127.0.0.1 ($name) is already in use by another program"
  echo "$port"
}

# db_client TOOL DIR [ARG...]: runs a MariaDB client tool as root over the
# socket of DIR's server. Once root has a password there (db_make_private), the
# tool reads it from DIR/client.cnf and from nothing else; before, as on a test
# server, root needs none on the socket.
db_client() {
  local tool=$1 dir=$2
  shift 2
  if [[ -f $dir/client.cnf ]]; then
    "$tool" --defaults-file="$dir/client.cnf" -uroot -S "$dir/sock" "$@"
  else
    "$tool" --no-defaults -uroot -S "$dir/sock" "$@"
  fi
}

db_sql() {
  local dir=$1
  shift
  db_client mariadb "$dir" "$@"
}

# True when the server answers, also when it refuses the login: ping's status
# says whether the server runs.
db_alive() {
  db_client mariadb-admin "$1" --connect-timeout=2 ping >/dev/null 2>&1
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

# Makes DIR and what is in it the owner's alone. The server's socket lies in
# it, so no other account reaches the server that way. Idempotent; it also
# mends folders that earlier versions of the scripts left open.
db_owner_only() {
  chmod 700 "$1"
  chmod -R go= "$1"
}

db_install() {
  local dir=$1
  mkdir -p "$dir"
  db_owner_only "$dir"
  if ! (
    umask 077
    mariadb-install-db --no-defaults --datadir="$dir/data" --auth-root-authentication-method=normal \
      --skip-test-db >"$dir/install.log" 2>&1
  ); then
    cat "$dir/install.log" >&2
    die "could not create the database files in $dir/data"
  fi
  db_owner_only "$dir"
}

# db_start DIR PORT [SQL_MODE [OPTION...]]: starts the server of DIR in its own
# session (it outlives the calling script and its terminal) and waits until it
# answers. SQL_MODE may be empty; the OPTIONs go to the server as they are.
# --skip-name-resolve keeps a TCP client from 127.0.0.1 as root@'127.0.0.1'
# (with the password) instead of root@localhost (socket access, no password).
db_start() {
  local dir=$1 port=$2 mode=${3-}
  local args=(--no-defaults --datadir="$dir/data" --socket="$dir/sock" --port="$port"
    --bind-address=127.0.0.1 --skip-name-resolve --user="$(id -un)"
    --pid-file="$dir/pid" --log-error="$dir/err.log" --tmpdir="$dir/tmp")
  [[ -n $mode ]] && args+=(--sql-mode="$mode")
  args+=("${@:4}")
  # Its temporary tables stay in its own folder: in the machine's shared /tmp
  # another program's clean-up may remove one under a running statement.
  (umask 077 && mkdir -p "$dir/tmp")
  db_launch "$dir" "$port" 60 "${args[@]}"
}

# db_launch DIR PORT SECONDS SERVER_ARG...: runs the server of DIR with these
# arguments (which must name DIR/data, DIR/sock and DIR/pid) in its own
# session and waits up to SECONDS until it answers.
db_launch() {
  local dir=$1 port=$2 seconds=$3 pid i
  shift 3
  # A Unix socket path is limited to 108 bytes.
  ((${#dir} < 100)) || die "the folder $dir is too deep for a Unix socket path"
  port_is_free "$port" || die "port $port on 127.0.0.1 is already in use by another program"
  echo "$port" >"$dir/port"
  # The server creates its files for the owner alone (UMASK, UMASK_DIR), its
  # logs too (umask).
  (
    close_extra_fds
    umask 077
    UMASK=0600 UMASK_DIR=0700 exec setsid nohup "$MARIADBD" "$@" </dev/null >>"$dir/out.log" 2>&1
  ) &
  pid=$!
  for ((i = 0; i < seconds; i++)); do
    db_alive "$dir" && return 0
    process_running "$pid" || break
    sleep 1
  done
  if process_running "$pid"; then
    kill -s TERM "$pid" 2>/dev/null
    process_ended_within "$pid" 10 || kill -s KILL "$pid" 2>/dev/null
  fi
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

# db_make_private DIR PASSWORD: gives root@localhost (the socket's root)
# PASSWORD, writes it for the helpers into DIR/client.cnf
# (mode 600) and drops the other password-less root and anonymous accounts the
# installer made. A server that earlier versions of the scripts set up, with no
# password on the socket, is changed over the same way. Idempotent.
db_make_private() {
  local dir=$1 password=$2 alter
  [[ $password =~ ^[0-9a-f]+$ ]] || die "the database password must be hex digits"
  db_owner_only "$dir"
  (
    umask 077
    printf '[client]\nuser=root\npassword=%s\n' "$password" >"$dir/client.cnf.new"
  )
  mv -f "$dir/client.cnf.new" "$dir/client.cnf"
  # The statement holds the password: it goes to the client on its standard
  # input, never on its command line, which every account can read.
  alter="ALTER USER 'root'@'localhost' IDENTIFIED BY '$password';"
  if ! db_sql "$dir" <<<"$alter" 2>/dev/null; then
    mariadb --no-defaults -uroot -S "$dir/sock" <<<"$alter" ||
      die "root's password in $dir does not open its server (stop it, remove $dir and run again)"
  fi
  db_sql "$dir" -N -e "SELECT CONCAT('DROP USER ', QUOTE(User), '@', QUOTE(Host), ';') FROM mysql.global_priv
    WHERE (User = 'root' AND Host NOT IN ('localhost', '127.0.0.1')) OR User = ''" | db_sql "$dir"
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
    db_client mariadb-admin "$dir" shutdown >/dev/null 2>&1 || true
  fi
  [[ -n $pid ]] || return 0
  process_ended_within "$pid" 30 && return 0
  kill -s TERM "$pid" 2>/dev/null || true
  process_ended_within "$pid" 30 && return 0
  kill -s KILL "$pid" 2>/dev/null || true
  process_ended_within "$pid" 10 || die "could not stop the database server $pid ($dir)"
}

# private_db_up DIR PORT: the demo server of DIR (scripts/run, scripts/screenshots),
# the owner's alone. On first use it creates the server's files and a random
# password (DIR/password); it starts the server unless it runs already (a
# running server stays on its port); root then needs the password over TCP and
# on the socket alike. Sets DB_PASSWORD, DB_PORT, and DB_STARTED (true when it
# started the server).
private_db_up() {
  local dir=$1 running
  DB_PORT=$2
  DB_STARTED=false
  [[ -d $dir/data ]] || db_install "$dir"
  db_owner_only "$dir"
  if [[ ! -s $dir/password ]]; then
    (
      umask 077
      random_password >"$dir/password"
    )
  fi
  DB_PASSWORD=$(<"$dir/password")
  if db_alive "$dir"; then
    running=$(<"$dir/port")
    if [[ $running != "$DB_PORT" ]]; then
      say "the demo database already runs on port $running and stays there (scripts/stop-db, then run again, to move it)"
      DB_PORT=$running
    fi
  else
    port_is_free "$DB_PORT" ||
      die "port $DB_PORT on 127.0.0.1 is taken by another program; choose another: MECAVANT_LOCAL_PORT=<port> scripts/${0##*/}"
    db_start "$dir" "$DB_PORT"
    # shellcheck disable=SC2034 # read by the caller
    DB_STARTED=true
  fi
  db_make_private "$dir" "$DB_PASSWORD"
  db_grant_root "$dir" "$DB_PASSWORD"
}

# The demo workshop's database, the program's default.
DEMO_DB_NAME=beleza

# db_load_demo DIR: (re)creates the demo database on the server of DIR from
# db/schema.sql and db/demo.sql. The marker DIR/demo-loaded is written only
# after both files loaded, so that a load that failed (say, an error in
# db/demo.sql) is done again next time (db_demo_loaded).
db_load_demo() {
  local dir=$1 name=$DEMO_DB_NAME file
  for file in "$ROOT/db/schema.sql" "$ROOT/db/demo.sql"; do
    [[ -f $file ]] || die "missing $file"
  done
  rm -f "$dir/demo-loaded"
  say "loading the demo database '$name'"
  db_sql "$dir" -e "DROP DATABASE IF EXISTS $name; CREATE DATABASE $name CHARACTER SET utf8mb4"
  db_sql "$dir" "$name" <"$ROOT/db/schema.sql"
  db_sql "$dir" "$name" <"$ROOT/db/demo.sql"
  (umask 077 && touch "$dir/demo-loaded")
}

db_demo_loaded() {
  [[ -f $1/demo-loaded ]]
}

# db_bay_account DIR: the demo program's account on the server of DIR,
# box01@'127.0.0.1', with a bay's rights on the demo database (the role of
# db/bay-grants.sql, applied again each time) and a random password kept in
# DIR/bay-password. Sets BAY_USER and BAY_PASSWORD.
db_bay_account() {
  local dir=$1
  if [[ ! -s $dir/bay-password ]]; then
    (
      umask 077
      random_password >"$dir/bay-password"
    )
  fi
  BAY_USER=box01 BAY_PASSWORD=$(<"$dir/bay-password")
  db_sql "$dir" "$DEMO_DB_NAME" <"$ROOT/db/bay-grants.sql"
  db_sql "$dir" <<SQL
CREATE OR REPLACE USER '$BAY_USER'@'127.0.0.1' IDENTIFIED BY '$BAY_PASSWORD';
GRANT mecavant_bay TO '$BAY_USER'@'127.0.0.1';
SET DEFAULT ROLE mecavant_bay FOR '$BAY_USER'@'127.0.0.1';
SQL
}
