# shellcheck shell=bash
# The measurement scripts' server (lab/scripts/bench, lab/scripts/load): a throw-away
# MariaDB in a new folder build-lab/benchdb.XXXX on a free loopback port with a
# random password, stopped and removed however the script ends, and the large
# workshop at a chosen scale. Sourced after common.sh, never run.

# Starts the server; sets benchdb (its folder), port and password.
bench_db_up() {
  benchdb=$(mktemp -d "$BUILD_DIR/benchdb.XXXX")
  trap bench_db_down EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  port=$(find_free_port)
  password=$(random_password)
  db_install "$benchdb"
  db_start "$benchdb" "$port"
  db_grant_root "$benchdb" "$password"
  # Qt wants a private runtime folder; without one every child process says so.
  mkdir -m 700 "$benchdb/runtime"
}

# shellcheck disable=SC2317 # called by the trap
bench_db_down() {
  set +e
  db_stop "$benchdb"
  rm -rf "$benchdb"
}

bench_database() { echo "bench_${1//./_}"; }

# Loads the workshop at scale $1 into its own database, unless it is there;
# with a product count $2, that many products and services instead of the
# scale's, in a database named after the count.
bench_load_scale() {
  local name
  name=$(bench_database "$1${2:+_$2}")
  if ! db_sql "$benchdb" -e "use $name" 2>/dev/null; then
    say "loading the workshop at scale $1${2:+ with $2 products}"
    db_sql "$benchdb" -e "create database $name character set utf8mb4"
    db_sql "$benchdb" "$name" <"$ROOT/db/schema.sql"
    "$ROOT/lab/bench/generate-sql" "$@" | db_sql "$benchdb" "$name" >/dev/null
    bench_settle
  fi
}

# After a bulk load the server goes on writing its changed pages out for a
# while, beside the statements being measured. It is asked to write them all
# now, and the figures wait until it has (two minutes at most).
bench_settle() {
  local dirty
  db_sql "$benchdb" -e "set global innodb_max_dirty_pages_pct = 0"
  for _ in $(seq 120); do
    dirty=$(db_sql "$benchdb" -N -e "show global status like 'Innodb_buffer_pool_pages_dirty'" | awk '{print $2}')
    [[ $dirty == 0 ]] && break
    sleep 1
  done
  db_sql "$benchdb" -e "set global innodb_max_dirty_pages_pct = default"
}

# bench_env SCALE COMMAND...: runs a program of the build against the workshop
# of that scale, as root over TCP, on the offscreen platform.
bench_env() {
  local name
  name=$(bench_database "$1")
  shift
  MECAVANT_DB_PORT=$port MECAVANT_DB_NAME=$name MECAVANT_DB_USER=root MECAVANT_DB_PASSWORD=$password \
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$benchdb/runtime "$@"
}
