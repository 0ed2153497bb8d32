#!/usr/bin/env bash
# The demo server that scripts/run and scripts/screenshots keep (private_db_up)
# is its owner's alone: its folder is mode 700, root needs the password on the
# socket as over TCP, no password-less account is left, and the helpers still
# get in. A folder that an earlier version left open, with its server running
# and root without a password on the socket, is mended the same way. The plain
# server that scripts/test starts keeps root on the socket without a password.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/common.sh"
# shellcheck source-path=SCRIPTDIR source=checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# Under /tmp, which every account may pass through: when another account
# cannot reach the socket, it is this folder that keeps it out.
work=$(mktemp -d /tmp/mecavant-private.XXXX)
dir=$work/db
# shellcheck disable=SC2317 # called by the trap
cleanup() {
  set +e
  db_stop "$dir"
  rm -rf "$work"
}
trap cleanup EXIT

# Runs the client without any option file, as root over the socket.
bare_socket_login() { mariadb --no-defaults -uroot -S "$dir/sock" -N -e 'SELECT CURRENT_USER()' 2>&1; }
bare_tcp_login() { mariadb --no-defaults -uroot -h127.0.0.1 -P"$(<"$dir/port")" -N -e 'SELECT 1' 2>&1; }

refused() {
  local out
  if out=$("$@"); then
    echo "  logged in: $out"
    return 1
  fi
  [[ $out == *"Access denied"* ]] || {
    echo "  not refused by the server: $out"
    return 1
  }
}

owner_only() {
  local open
  [[ $(stat -c %a "$dir") == 700 ]] || return 1
  open=$(find "$dir" -perm /077 -print | head -n 5)
  [[ -z $open ]] || {
    echo "  open to others: $open"
    return 1
  }
}

# Any account but the owner's, when this runs as root.
other_account() { runuser -u nobody -- "$@"; }
other_reaches_socket() { other_account mariadb --no-defaults -uroot -S "$dir/sock" -N -e 'SELECT 1' >/dev/null 2>&1; }
other_kept_out() {
  local out
  if out=$(other_account mariadb --no-defaults -uroot -S "$dir/sock" -N -e 'SELECT 1' 2>&1); then
    echo "  another account logged in"
    return 1
  fi
  [[ $out == *"(13)"* ]] || {
    echo "  another account reached the socket: $out"
    return 1
  }
  ! other_account cat "$dir/password" >/dev/null 2>&1
}

# An account with an empty authentication string logs in with no password
# (or, with the unix_socket plugin, with none but the OS account's).
no_passwordless_account() {
  local accounts
  accounts=$(db_sql "$dir" -N -e "SELECT CONCAT(User, '@', Host) FROM mysql.global_priv
    WHERE COALESCE(JSON_VALUE(Priv, '$.authentication_string'), '') = ''
      AND COALESCE(JSON_VALUE(Priv, '$.account_locked'), 0) = 0") || return 1
  [[ -z $accounts ]] || {
    echo "  without a password: ${accounts//$'\n'/ }"
    return 1
  }
}

helpers_log_in() { [[ $(db_sql "$dir" -N -e 'SELECT CURRENT_USER()') == root@localhost ]]; }
socket_login_works() { bare_socket_login >/dev/null; }
server_stopped() { ! process_running "$pid"; }

# The test server's way: db_install, db_start, db_grant_root.
db_install "$dir"
check "a new server folder is mode 700" owner_only
db_start "$dir" "$(find_free_port)"
db_grant_root "$dir" "$(random_password)"
check "the test server: root on the socket needs no password" socket_login_works

# As earlier versions of scripts/run left .localdb/: open to all.
chmod 755 "$work" "$dir"
chmod -R go+rX "$dir"
if (($(id -u) == 0)); then
  check "before: another account reaches the open folder's socket" other_reaches_socket
fi

# An open folder with its server running; the same server, running, again;
# then started anew by private_db_up.
for round in "running, open" "running, private" "stopped, private"; do
  [[ $round == stopped* ]] && db_stop "$dir"
  private_db_up "$dir" "$(<"$dir/port")"
  check "$round: the folder and what is in it are the owner's alone" owner_only
  check "$round: root on the socket without the password is refused" refused bare_socket_login
  check "$round: root over TCP without the password is refused" refused bare_tcp_login
  check "$round: the helpers log in as root@localhost" helpers_log_in
  check "$round: no account without a password is left" no_passwordless_account
  if (($(id -u) == 0)); then
    check "$round: another account cannot reach the socket nor read the password" other_kept_out
  fi
done

# The demo's marker, written once its data loaded, is the owner's too.
db_load_demo "$dir" >/dev/null
check "the demo loaded: the folder and what is in it are the owner's alone" owner_only

pid=$(db_pid "$dir")
db_stop "$dir"
check "db_stop shuts the private server down" server_stopped

((failures == 0)) || {
  echo "$failures check(s) failed"
  exit 1
}
