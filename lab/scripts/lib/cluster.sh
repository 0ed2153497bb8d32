# shellcheck shell=bash
# A Galera cluster of three MariaDB nodes behind one HAProxy, all on 127.0.0.1,
# in one folder (CLUSTER_DIR, the owner's alone). Sourced after common.sh, by
# lab/scripts/cluster, lab/scripts/run-cluster and the lab's tests.
#
#   CLUSTER_DIR/password     root's password (hex), the same on every node
#   CLUSTER_DIR/client.cnf   the client option file holding it (mode 600)
#   CLUSTER_DIR/sst-password the password of the account that copies a node's
#                            data to a node that joins (mecavant_sst)
#   CLUSTER_DIR/ports        name=port lines: proxy (the address the terminals
#                            use), nodeN (node N's client port), nodeN_gcomm,
#                            nodeN_ist and nodeN_sst (its replication, IST and
#                            SST ports), N = 1, 2, 3
#   CLUSTER_DIR/nodeN/       node N, a server folder as common.sh keeps one
#                            (data/, sock, pid, err.log, client.cnf) with its
#                            option file my.cnf
#   CLUSTER_DIR/proxy/       haproxy.cfg, pid, admin.sock (HAProxy's runtime
#                            API, level admin), check (its health check) and
#                            check.cnf (the check's own account)
#
# The ports are chosen free when the cluster starts with nothing running, and
# kept from one start to the next while they stay free.

CLUSTER_NODES=(1 2 3)
GALERA_PROVIDER=/usr/lib/galera/libgalera_smm.so
declare -A CLUSTER_PORT=()

# cluster_use DIR: makes DIR the cluster's folder and reads its ports.
cluster_use() {
  # Absolute, as the servers' command lines hold it and the pid checks compare.
  CLUSTER_DIR=$(realpath -m -- "$1")
  # A node's socket path lies two levels further down.
  ((${#CLUSTER_DIR} < 90)) || die "the folder $CLUSTER_DIR is too deep for the nodes' socket paths"
  [[ -f $CLUSTER_DIR/ports ]] && cluster_read_ports
  return 0
}

# Creates the folder (the owner's alone) and holds its lock until the calling
# script ends, so that two scripts never change the same cluster at once.
cluster_lock() {
  mkdir -p "$CLUSTER_DIR"
  chmod 700 "$CLUSTER_DIR"
  exec {CLUSTER_LOCK}>"$CLUSTER_DIR/lock"
  flock "$CLUSTER_LOCK"
}

cluster_unlock() {
  exec {CLUSTER_LOCK}>&-
}

node_dir() { echo "$CLUSTER_DIR/node$1"; }

cluster_read_ports() {
  local name port
  CLUSTER_PORT=()
  while IFS='=' read -r name port; do
    [[ -n $name ]] && CLUSTER_PORT[$name]=$port
  done <"$CLUSTER_DIR/ports"
}

# Keeps the recorded ports when every one is still free, else picks new ones.
cluster_choose_ports() {
  local names=(proxy) name n port taken=" " free=true
  for n in "${CLUSTER_NODES[@]}"; do
    names+=("node$n" "node${n}_gcomm" "node${n}_ist" "node${n}_sst")
  done
  for name in "${names[@]}"; do
    [[ -n ${CLUSTER_PORT[$name]-} ]] && port_is_free "${CLUSTER_PORT[$name]}" || free=false
  done
  $free && return 0
  : >"$CLUSTER_DIR/ports.new"
  for name in "${names[@]}"; do
    while port=$(find_free_port) && [[ $taken == *" $port "* ]]; do :; done
    taken+="$port "
    echo "$name=$port" >>"$CLUSTER_DIR/ports.new"
  done
  mv -f "$CLUSTER_DIR/ports.new" "$CLUSTER_DIR/ports"
  cluster_read_ports
}

node_running() { db_pid "$(node_dir "$1")" >/dev/null; }

# Writes node N's option file. Galera wants row-based replication, InnoDB and
# interleaved auto-increment locks; the buffer pool, redo log and write-set
# cache are kept small so that three nodes fit beside other work. A node that
# joins takes a full copy (SST) by rsync, preferably from node 3, then node 2,
# then any: the proxy's writer is node 1 at first, and a donor leaves the
# synced state (the proxy's check) while it copies. The copy is made with
# mariabackup, as the server's own user and with an account of its own
# (mecavant_sst, CLUSTER_DIR/sst-password).
node_write_config() {
  local n=$1 dir peers=() m
  dir=$(node_dir "$n")
  for m in "${CLUSTER_NODES[@]}"; do
    peers+=("127.0.0.1:${CLUSTER_PORT[node${m}_gcomm]}")
  done
  (
    IFS=,
    cat >"$dir/my.cnf" <<CNF
[mariadbd]
socket=$dir/sock
port=${CLUSTER_PORT[node$n]}
bind-address=127.0.0.1
skip-name-resolve
user=$(id -un)
pid-file=$dir/pid
log-error=$dir/err.log
binlog_format=ROW
default_storage_engine=InnoDB
innodb_autoinc_lock_mode=2
innodb_buffer_pool_size=64M
innodb_log_file_size=32M
wsrep_on=ON
wsrep_provider=$GALERA_PROVIDER
wsrep_cluster_name=mecavant
wsrep_cluster_address=gcomm://${peers[*]}
wsrep_node_name=node$n
wsrep_node_address=127.0.0.1:${CLUSTER_PORT[node${n}_gcomm]}
wsrep_node_incoming_address=127.0.0.1:${CLUSTER_PORT[node$n]}
wsrep_provider_options="gmcast.listen_addr=tcp://127.0.0.1:${CLUSTER_PORT[node${n}_gcomm]};ist.recv_addr=127.0.0.1:${CLUSTER_PORT[node${n}_ist]};gcache.size=32M"
wsrep_sst_method=mariabackup
wsrep_sst_auth=mecavant_sst:$(<"$CLUSTER_DIR/sst-password")
wsrep_sst_receive_address=127.0.0.1:${CLUSTER_PORT[node${n}_sst]}
wsrep_sst_donor=node3,node2,
CNF
  )
}

# Removes what a node that ended without its shutdown left behind.
node_clear_leftovers() {
  local dir
  dir=$(node_dir "$1")
  node_running "$1" || rm -f "$dir/sock" "$dir/sock.lock" "$dir/pid"
}

# node_start N [SERVER_ARG...]: starts node N (with --wsrep-new-cluster it
# founds the cluster, else it joins the running nodes and takes what it
# missed from one of them) and waits until it is synced.
node_start() {
  local n=$1 dir name position
  shift
  dir=$(node_dir "$n")
  for name in "node$n" "node${n}_gcomm" "node${n}_ist" "node${n}_sst"; do
    port_is_free "${CLUSTER_PORT[$name]}" ||
      die "port ${CLUSTER_PORT[$name]} ($name) on 127.0.0.1 is taken by another program"
  done
  mkdir -p "$dir/data"
  db_owner_only "$dir"
  if [[ -f $CLUSTER_DIR/client.cnf ]]; then
    cp -f "$CLUSTER_DIR/client.cnf" "$dir/client.cnf"
  fi
  node_clear_leftovers "$n"
  # After a crash the node tells the others where its data stands, so that it
  # gets only what it missed (IST) instead of a full copy.
  if node_crashed "$n"; then
    position=$(node_recover "$n")
    [[ -n $position ]] && set -- "$@" --wsrep-start-position="$position"
  fi
  node_write_config "$n"
  say "starting node $n${1:+ ($*)}"
  # A joiner answers only once it has its copy.
  db_launch "$dir" "${CLUSTER_PORT[node$n]}" 300 --defaults-file="$dir/my.cnf" --datadir="$dir/data" "$@" ||
    die "node $n did not start (see $dir/err.log)"
  node_wait_synced "$n" 120 || die "node $n did not reach the synced state (see $dir/err.log)"
}

# node_status N: the node's wsrep status as "local_state cluster_status
# cluster_size ready" (Synced Primary 3 ON), or nothing when it does not answer.
node_status() {
  local dir name value
  declare -A values=()
  dir=$(node_dir "$1")
  [[ -S $dir/sock ]] || return 0
  while read -r name value; do
    values[${name,,}]=$value
  done < <(db_sql "$dir" --connect-timeout=2 -N -B -e "SHOW GLOBAL STATUS WHERE Variable_name IN
    ('wsrep_local_state_comment', 'wsrep_cluster_status', 'wsrep_cluster_size', 'wsrep_ready')" 2>/dev/null)
  ((${#values[@]} == 4)) || return 0
  echo "${values[wsrep_local_state_comment]} ${values[wsrep_cluster_status]} ${values[wsrep_cluster_size]} ${values[wsrep_ready]}"
}

node_synced() { [[ $(node_status "$1") == "Synced Primary "*" ON" ]]; }

node_wait_synced() {
  local i
  for ((i = 0; i < $2; i++)); do
    node_synced "$1" && return 0
    node_running "$1" || return 1
    sleep 1
  done
  return 1
}

# A clean shutdown; the node then records its position (and, when it was the
# last one running, that the cluster may be founded anew from it).
node_stop() {
  db_stop "$(node_dir "$1")"
  node_clear_leftovers "$1"
}

# Ends node N at once, as a crash or a power cut does.
node_kill() {
  local pid
  pid=$(db_pid "$(node_dir "$1")") || return 0
  kill -s KILL "$pid"
  process_ended_within "$pid" 10 || die "node $1 ($pid) did not end"
}

# The position (cluster uuid:seqno) that node N's data holds, read from its
# storage; for a node that ended without its shutdown, whose grastate.dat
# does not say it. Prints nothing when it cannot be read.
node_recover() {
  local dir
  dir=$(node_dir "$1")
  node_write_config "$1"
  rm -f "$dir/recover.log"
  "$MARIADBD" --defaults-file="$dir/my.cnf" --datadir="$dir/data" --wsrep-recover \
    --log-error="$dir/recover.log" >/dev/null 2>&1 || true
  sed -n 's/.*WSREP: Recovered position: \([^ ]*:-\?[0-9]\+\).*/\1/p' "$dir/recover.log" | tail -n 1
}

# True when node N ran before and ended without its shutdown.
node_crashed() {
  grep -qx 'seqno: *-1' "$(node_dir "$1")/data/grastate.dat" 2>/dev/null
}

# The node whose data is the newest, to found the cluster again after every
# node stopped: the one that stopped last (safe_to_bootstrap: 1 in its
# grastate.dat), else, after a crash of all, the one whose recovered position
# is highest, which is then marked safe. Prints nothing when no node ever ran.
cluster_founder() {
  local n best='' best_seqno=-2 position seqno ran=false
  for n in "${CLUSTER_NODES[@]}"; do
    [[ -f $(node_dir "$n")/data/grastate.dat ]] || continue
    ran=true
    if grep -qx 'safe_to_bootstrap: 1' "$(node_dir "$n")/data/grastate.dat"; then
      echo "$n"
      return 0
    fi
  done
  $ran || return 0
  for n in "${CLUSTER_NODES[@]}"; do
    [[ -f $(node_dir "$n")/data/grastate.dat ]] || continue
    position=$(node_recover "$n")
    seqno=${position##*:}
    [[ -n $position ]] && ((seqno > best_seqno)) && best=$n best_seqno=$seqno
  done
  [[ -n $best ]] || die "no node's position could be recovered (see $CLUSTER_DIR/node*/recover.log)"
  say "every node had ended without its shutdown: founding the cluster on node $best (position $best_seqno)"
  sed -i 's/^safe_to_bootstrap: 0$/safe_to_bootstrap: 1/' "$(node_dir "$best")/data/grastate.dat"
  echo "$best"
}

cluster_any_node_running() {
  local n
  for n in "${CLUSTER_NODES[@]}"; do
    node_running "$n" && return 0
  done
  return 1
}

# Starts whatever of the cluster is not running: with no node running, it
# founds the cluster on the newest node (creating node 1 on first use) and
# has the others join; then the proxy. Returns once the proxy takes clients.
# Idempotent.
cluster_start() {
  local founder stopped
  if ! cluster_any_node_running; then
    # A proxy left running (the nodes crashed) is started anew with the ports.
    proxy_stop
    cluster_choose_ports
    founder=$(cluster_founder)
    if [[ -z $founder ]]; then
      cluster_create
    else
      node_start "$founder" --wsrep-new-cluster
    fi
  fi
  mapfile -t stopped < <(cluster_stopped_nodes)
  nodes_start "${stopped[@]}"
  proxy_running || proxy_start
  proxy_wait_up "${CLUSTER_NODES[@]}"
}

cluster_stopped_nodes() {
  local n
  for n in "${CLUSTER_NODES[@]}"; do
    node_running "$n" || echo "$n"
  done
}

# Starts these nodes and waits for each. While a node is synced in the
# primary component they join one after another (two copies at once can go
# wrong: a node that has just joined may be chosen to give the next one its
# copy before it has all of it). Otherwise they start all at once: nodes that
# ended without their shutdown have left the cluster for good (a node that
# comes back is a new member), so after the loss of two, the one left has no
# quorum until both others are back.
nodes_start() {
  local n pids=() failed=false
  if cluster_primary; then
    for n in "$@"; do
      node_start "$n"
    done
    return 0
  fi
  for n in "$@"; do
    node_start "$n" &
    pids+=($!)
  done
  for n in "${pids[@]}"; do
    wait "$n" || failed=true
  done
  $failed && die "not every node started"
  return 0
}

# True when a running node is synced in the primary component.
cluster_primary() {
  local n
  for n in "${CLUSTER_NODES[@]}"; do
    node_synced "$n" && return 0
  done
  return 1
}

# A new cluster: node 1 made by the installer and founding it, root given a
# random password (and no account left without one), the accounts of the
# copies and of the proxy's check.
cluster_create() {
  local n dir password
  for n in "${CLUSTER_NODES[@]}"; do
    rm -rf "$(node_dir "$n")"
  done
  rm -rf "$(proxy_dir)" "$CLUSTER_DIR/client.cnf"
  (
    umask 077
    random_password >"$CLUSTER_DIR/password"
    random_password >"$CLUSTER_DIR/sst-password"
  )
  password=$(<"$CLUSTER_DIR/password")
  dir=$(node_dir 1)
  db_install "$dir"
  node_start 1 --wsrep-new-cluster
  db_make_private "$dir" "$password"
  cp -f "$dir/client.cnf" "$CLUSTER_DIR/client.cnf"
  db_grant_root "$dir" "$password"
  db_sql "$dir" <<SQL
CREATE OR REPLACE USER 'mecavant_sst'@'localhost' IDENTIFIED BY '$(<"$CLUSTER_DIR/sst-password")';
GRANT RELOAD, PROCESS, LOCK TABLES, BINLOG MONITOR ON *.* TO 'mecavant_sst'@'localhost';
SQL
  proxy_create_check_account
}

# Stops the proxy, then the nodes one after another (node 1 last, so that the
# cluster is founded on it again). Idempotent.
cluster_stop() {
  local n
  proxy_stop
  for n in 3 2 1; do
    node_stop "$n"
  done
}

# --- the proxy ---------------------------------------------------------------

proxy_dir() { echo "$CLUSTER_DIR/proxy"; }

proxy_pid() {
  local dir pid
  dir=$(proxy_dir)
  [[ -f $dir/pid ]] || return 1
  pid=$(head -n 1 "$dir/pid")
  [[ $pid =~ ^[0-9]+$ ]] && process_running "$pid" || return 1
  tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -qxF -- "$dir/haproxy.cfg" || return 1
  echo "$pid"
}

proxy_running() { proxy_pid >/dev/null; }

# The health check's own account: it may log in and read the server's status,
# nothing else. Created once, on node 1 when the cluster is made.
proxy_create_check_account() {
  local dir password
  dir=$(proxy_dir)
  mkdir -p "$dir"
  password=$(random_password)
  db_sql "$(node_dir 1)" <<<"CREATE OR REPLACE USER 'mecavant_check'@'127.0.0.1' IDENTIFIED BY '$password'"
  (
    umask 077
    printf '[client]\nuser=mecavant_check\npassword=%s\n' "$password" >"$dir/check.cnf"
  )
}

# One writer: every client goes to node 1 while it is healthy. When the check
# marks the writer down, its sessions are cut at once (on-marked-down
# shutdown-sessions) and new ones go to the first healthy backup. When node 1
# is marked up again, the sessions on the backups are cut (on-marked-up
# shutdown-backup-sessions) and every client comes back to it: the clients
# that stayed on a backup would otherwise write there beside the new ones on
# node 1, two writers. The check (cluster-check) asks the node itself whether
# it is synced in the primary component: a node that answers but has left the
# cluster, lost its quorum or is still catching up fails it; a node is taken
# (back) after three passes in a row. Client and server timeouts are far
# beyond the terminals' idle times (a board refreshes every 30 s, a job window
# may stay open for hours): the server's own wait_timeout (8 hours) decides
# when an idle session ends.
proxy_write_config() {
  local dir n role
  dir=$(proxy_dir)
  cat >"$dir/check" <<CHECK
#!/bin/sh
exec $(sh_quote "$ROOT/lab/scripts/lib/cluster-check") $(sh_quote "$dir/check.cnf") "\$@"
CHECK
  chmod 700 "$dir/check"
  {
    cat <<CFG
global
    daemon
    pidfile $dir/pid
    stats socket $dir/admin.sock mode 600 level admin
    external-check
    insecure-fork-wanted
    maxconn 2000

defaults
    mode tcp
    timeout connect 3s
    timeout client 8h
    timeout server 8h
    timeout check 3s

listen mariadb
    bind 127.0.0.1:${CLUSTER_PORT[proxy]}
    option tcpka
    option external-check
    external-check command $dir/check
    external-check path /usr/bin:/bin
    default-server inter 1s fall 2 rise 3 on-marked-down shutdown-sessions
CFG
    for n in "${CLUSTER_NODES[@]}"; do
      role=" on-marked-up shutdown-backup-sessions"
      ((n > 1)) && role=" backup"
      echo "    server node$n 127.0.0.1:${CLUSTER_PORT[node$n]} check$role"
    done
  } >"$dir/haproxy.cfg"
}

proxy_start() {
  local dir
  dir=$(proxy_dir)
  mkdir -p "$dir"
  chmod 700 "$dir"
  port_is_free "${CLUSTER_PORT[proxy]}" ||
    die "port ${CLUSTER_PORT[proxy]} (proxy) on 127.0.0.1 is taken by another program"
  proxy_write_config
  rm -f "$dir/pid" "$dir/admin.sock"
  haproxy -q -c -f "$dir/haproxy.cfg" || die "HAProxy refuses $dir/haproxy.cfg"
  if ! (
    close_extra_fds
    exec haproxy -f "$dir/haproxy.cfg" </dev/null >>"$dir/out.log" 2>&1
  ); then
    tail -n 20 "$dir/out.log" >&2
    die "HAProxy did not start"
  fi
}

# proxy_wait_up N...: waits until the proxy's check has passed each of these
# nodes (rise 3 after the node is synced). Clients that reached a backup
# before the writer was up would be cut when it is.
proxy_wait_up() {
  local i n view missing
  for ((i = 0; i < 30; i++)); do
    view=$(proxy_view)
    missing=()
    for n in "$@"; do
      grep -q "^node$n"$'\tUP\t' <<<"$view" || missing+=("$n")
    done
    ((${#missing[@]} == 0)) && return 0
    sleep 1
  done
  die "the proxy does not see node(s) ${missing[*]} as healthy"
}

proxy_stop() {
  local pid dir
  dir=$(proxy_dir)
  if pid=$(proxy_pid); then
    kill -s TERM "$pid" 2>/dev/null || true
    process_ended_within "$pid" 10 || kill -s KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$dir/pid" "$dir/admin.sock"
}

# One line per node as the proxy sees it, tab-separated: name, its check's
# verdict (UP, DOWN, or on the way: "UP 1/2"), its role (writer or backup),
# current sessions.
proxy_view() {
  [[ -S $(proxy_dir)/admin.sock ]] || return 0
  echo "show stat" | socat -t 2 - "UNIX-CONNECT:$(proxy_dir)/admin.sock" 2>/dev/null |
    awk -F, '$1 == "mariadb" && $2 ~ /^node/ {
      printf "%s\t%s\t%s\t%s\n", $2, $18, ($21 == 1 ? "backup" : "writer"), $5 }'
}

cluster_status() {
  local n dir state pid
  printf '%-6s %-8s %-6s %-10s %-9s %-5s %-6s %s\n' node pid port state component size ready proxy
  for n in "${CLUSTER_NODES[@]}"; do
    dir=$(node_dir "$n")
    pid=$(db_pid "$dir") || pid=-
    state=$(node_status "$n")
    [[ -n $state ]] || state="stopped - - -"
    [[ $pid != - && $state == stopped* ]] && state="starting - - -"
    # shellcheck disable=SC2086 # the status's four words
    printf '%-6s %-8s %-6s %-10s %-9s %-5s %-6s %s\n' "node$n" "$pid" "${CLUSTER_PORT[node$n]-}" $state \
      "$(proxy_view | awk -F'\t' -v node="node$n" '$1 == node { printf "%s, %s, %s session(s)", $2, $3, $4 }')"
  done
  if pid=$(proxy_pid); then
    echo "proxy: 127.0.0.1:${CLUSTER_PORT[proxy]} (pid $pid)"
  else
    echo "proxy: not running"
  fi
}
