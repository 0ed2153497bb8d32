#!/usr/bin/env bash
# The cluster of lab/scripts/cluster (the test fixture's, in MECAVANT_CLUSTER_DIR).
# The proxy sends every client to one writer. When the writer is no longer
# synced its sessions are cut and new ones go to another node; when it is
# synced again, the sessions there are cut and every client goes back to it.
# A node that runs but has lost the primary component takes no client. After
# a full stop, and after a crash of every node, a start founds the cluster
# again with its data.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../../scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib/common.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/cluster.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/cluster.sh"
# shellcheck source-path=SCRIPTDIR source=../../../tests/scripts/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/scripts/checks.sh"

[[ -n ${MECAVANT_CLUSTER_DIR-} ]] || die "MECAVANT_CLUSTER_DIR is not set: run through ctest (fixture cluster)"
cluster_use "$MECAVANT_CLUSTER_DIR"
cluster() { "$ROOT/lab/scripts/cluster" "$@"; }

through_proxy() {
  mariadb --defaults-file="$CLUSTER_DIR/client.cnf" -h 127.0.0.1 -P "${CLUSTER_PORT[proxy]}" --connect-timeout=5 \
    -N -B -e "$1"
}
on_node() { db_sql "$(node_dir "$1")" -N -B -e "$2"; }

# Tries for a minute.
eventually() {
  local i
  for ((i = 0; i < 120; i++)); do
    "$@" && return 0
    sleep 0.5
  done
  return 1
}

all_synced() {
  local n
  for n in "${CLUSTER_NODES[@]}"; do
    [[ $(node_status "$n") == "Synced Primary 3 ON" ]] || return 1
  done
}
# proxy_sees N VERDICT [SESSIONS]
proxy_sees() {
  proxy_view | awk -F'\t' -v node="node$1" -v verdict="$2" -v sessions="${3-}" \
    '$1 == node && $2 == verdict && (sessions == "" || $4 == sessions) { found = 1 } END { exit !found }'
}
ended() { ! process_running "$1"; }
without_quorum() { [[ $(node_status "$1") == *" non-Primary "* ]]; }
refused_by_proxy() { ! through_proxy 'select 1' >/dev/null 2>&1; }

check "three nodes synced in one primary component" all_synced

writer=$(through_proxy 'select @@wsrep_node_name')
w=${writer#node}
through_proxy 'select sleep(600)' >/dev/null 2>&1 &
session=$!
check "a session through the proxy is on the writer" eventually proxy_sees "$w" UP 1
on_node "$w" "set global wsrep_desync = on"
check "the writer, no longer synced, is marked down" eventually proxy_sees "$w" DOWN
check "its session is cut" eventually ended "$session"
other=$(through_proxy 'select @@wsrep_node_name')
check "new sessions go to another node" test "$other" != "$writer"
through_proxy 'select sleep(600)' >/dev/null 2>&1 &
session=$!
check "a session is on the other node" eventually proxy_sees "${other#node}" UP 1
on_node "$w" "set global wsrep_desync = off"
check "the writer is marked up once synced again" eventually proxy_sees "$w" UP
check "the session on the other node is cut" eventually ended "$session"
check "new sessions go to the writer again" test "$(through_proxy 'select @@wsrep_node_name')" == "$writer"

# Two nodes lost: the one left still runs but has no quorum.
for n in "${CLUSTER_NODES[@]}"; do
  ((n == w)) || cluster kill-node "$n"
done
check "the node left alone loses the primary component" eventually without_quorum "$w"
check "the proxy takes no client then" eventually refused_by_proxy
cluster start
cluster_use "$CLUSTER_DIR"
check "once the others are back, all three are synced" all_synced

on_node 1 "drop database if exists t_cluster; create database t_cluster; create table t_cluster.marks (how varchar(10) primary key)"
for how in stop crash; do
  through_proxy "insert into t_cluster.marks values ('$how')"
  if [[ $how == stop ]]; then
    cluster stop
  else
    for n in "${CLUSTER_NODES[@]}"; do
      cluster kill-node "$n"
    done
  fi
  cluster start
  cluster_use "$CLUSTER_DIR"
  check "$how, then start: three nodes synced" all_synced
  for n in "${CLUSTER_NODES[@]}"; do
    check "$how, then start: node $n has the row written before" \
      test "$(on_node "$n" "select how from t_cluster.marks where how = '$how'")" == "$how"
  done
done
check "the proxy takes clients" eventually through_proxy 'select 1'
on_node 1 "drop database t_cluster"

((failures == 0)) || {
  echo "$failures check(s) failed"
  exit 1
}
