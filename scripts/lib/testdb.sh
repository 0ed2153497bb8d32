# shellcheck shell=bash
# The tests' throw-away MariaDB server (scripts/test, lab/scripts/test): a new
# folder testdb.XXXX in the build folder, on 127.0.0.1 at MECAVANT_TEST_PORT
# (else a free port), a random root password, and the strict SQL mode a
# production server may well run in. Sourced after common.sh, never run.

TEST_SQL_MODE=ONLY_FULL_GROUP_BY,STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION

# Starts the server and tells the tests where it is: MECAVANT_TEST_DB_PORT,
# MECAVANT_TEST_DB_PASSWORD, MECAVANT_TEST_DB_SOCKET, MECAVANT_TEST_DB_RESTART,
# and MECAVANT_TEST_TLS_DIR, the folder of the TLS tests' own server
# (tests/scripts/tls_server.sh). Sets TESTDB, the folder; test_db_down stops
# both servers and removes it.
test_db_up() {
  local port password
  port=$(port_from MECAVANT_TEST_PORT)
  TESTDB=$(mktemp -d "$BUILD_DIR/testdb.XXXX")
  password=$(random_password)
  db_install "$TESTDB"
  db_start "$TESTDB" "$port" "$TEST_SQL_MODE"
  db_grant_root "$TESTDB" "$password"
  export MECAVANT_TEST_DB_PORT=$port
  export MECAVANT_TEST_DB_PASSWORD=$password
  export MECAVANT_TEST_DB_SOCKET=$TESTDB/sock
  MECAVANT_TEST_DB_RESTART="$(sh_quote "$ROOT/scripts/lib/testdb-restart") $(sh_quote "$TESTDB") $port $TEST_SQL_MODE"
  export MECAVANT_TEST_DB_RESTART
  export MECAVANT_TEST_TLS_DIR=$TESTDB/tls
}

# Also stops the TLS tests' server, should their fixture not have stopped it.
test_db_down() {
  [[ -n ${TESTDB-} ]] || return 0
  db_stop "$TESTDB/tls"
  db_stop "$TESTDB"
  rm -rf "$TESTDB"
}
