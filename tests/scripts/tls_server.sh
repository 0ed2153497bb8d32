#!/usr/bin/env bash
# The TLS tests' own MariaDB server, on a loopback port (MECAVANT_TEST_TLS_PORT,
# else a free one), with TLS on, and the certificates the tests use, all in
# MECAVANT_TEST_TLS_DIR (scripts/test sets it, and stops the server however
# the run ends). Root has the test server's password (MECAVANT_TEST_DB_PASSWORD)
# over TCP.
#
# certs/: ca and other-ca, two unrelated authorities; server, signed by ca for
# 127.0.0.1 and localhost; elsewhere, signed by ca for db.elsewhere.example
# only; client, a client certificate signed by ca. The server presents
# server-cert.pem and server-key.pem: a copy of one of them, which the tests
# may swap (then FLUSH SSL).
#
# usage: tls_server.sh start|stop
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/common.sh"

dir=${MECAVANT_TEST_TLS_DIR:?run the tests through scripts/test}

# new_key NAME SUBJECT [OPTION...]: a P-256 key and a request or, with -x509, a
# self-signed authority.
new_key() {
  local name=$1 subject=$2
  shift 2
  openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -noenc -subj "/CN=$subject" \
    -keyout "$name.key" -out "$name.$([[ ${1-} == -x509 ]] && echo pem || echo csr)" "$@" 2>/dev/null
}

# signed NAME SUBJECT EXTENSION: a certificate for NAME signed by ca.
signed() {
  new_key "$1" "$2"
  openssl x509 -req -in "$1.csr" -CA ca.pem -CAkey ca.key -set_serial "$RANDOM$RANDOM" -days 2 \
    -extfile <(printf '%s\n' "$3") -out "$1.pem" 2>/dev/null
}

make_certificates() {
  mkdir -p "$dir/certs"
  (
    cd "$dir/certs"
    new_key ca "Mecavant test CA" -x509 -days 2
    new_key other-ca "Another test CA" -x509 -days 2
    signed server 127.0.0.1 "subjectAltName=IP:127.0.0.1,DNS:localhost"
    signed elsewhere db.elsewhere.example "subjectAltName=DNS:db.elsewhere.example"
    signed client oficina "extendedKeyUsage=clientAuth"
  )
  cp "$dir/certs/server.pem" "$dir/server-cert.pem"
  cp "$dir/certs/server.key" "$dir/server-key.pem"
}

case ${1-} in
  start)
    # A server that an interrupted run left behind.
    db_stop "$dir"
    rm -rf "$dir"
    db_install "$dir"
    make_certificates
    db_owner_only "$dir"
    db_start "$dir" "$(port_from MECAVANT_TEST_TLS_PORT)" "" --ssl-ca="$dir/certs/ca.pem" --ssl-cert="$dir/server-cert.pem" \
      --ssl-key="$dir/server-key.pem"
    db_grant_root "$dir" "${MECAVANT_TEST_DB_PASSWORD:?run the tests through scripts/test}"
    ;;
  stop)
    db_stop "$dir"
    rm -rf "$dir"
    ;;
  *) die "usage: tls_server.sh start|stop" ;;
esac
