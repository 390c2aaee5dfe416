#!/usr/bin/env bash
# Starts (or stops) the Firebird server the LAN tests use, on 127.0.0.1:3050, by its process id.
#   fbserver.sh start BUILD_DIR   writes BUILD_DIR/fbserver.env (host, password, a folder for databases)
#   fbserver.sh stop  BUILD_DIR   stops the server this script started, if any
# A server already listening on 3050 is used as it is and left running.
set -uo pipefail
cmd=${1:?start|stop}
build=${2:?build dir}
envf="$build/fbserver.env"
pidf="$build/fbserver.pid"
logf="$build/fbserver.log"

listening() { ss -ltn 2>/dev/null | grep -q ':3050 '; }
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo -n "$@"; fi; }
fail() {
  echo "fbserver: $*" >&2
  : >"$envf"
  if [ -n "${CI:-}" ]; then exit 1; fi
  echo "fbserver: the LAN tests will be skipped" >&2
  exit 0
}

password() {
  if [ -n "${VELORA_FB_PASSWORD:-}" ]; then echo "$VELORA_FB_PASSWORD"; return; fi
  as_root sh -c '. /etc/firebird/3.0/SYSDBA.password 2>/dev/null && printf %s "$ISC_PASSWORD"' 2>/dev/null
}

case "$cmd" in
start)
  rm -f "$pidf"
  [ -x /usr/sbin/firebird ] || fail "firebird3.0-server is not installed"
  if ! listening; then
    as_root install -d -o firebird -g firebird -m 0770 /tmp/firebird || fail "cannot prepare /tmp/firebird"
    # setpriv execs the server, so $! is the server's own pid (sudo relays TERM to it).
    if [ "$(id -u)" -eq 0 ]; then
      ( exec setpriv --reuid=firebird --regid=firebird --init-groups /usr/sbin/firebird >"$logf" 2>&1 ) &
    else
      ( exec sudo -n setpriv --reuid=firebird --regid=firebird --init-groups /usr/sbin/firebird >"$logf" 2>&1 ) &
    fi
    echo $! >"$pidf"
    for _ in $(seq 1 100); do listening && break; sleep 0.2; done
    listening || fail "the server did not start (see $logf)"
  fi
  pw=$(password)
  [ -n "$pw" ] || fail "no SYSDBA password (set VELORA_FB_PASSWORD)"
  dir=$(mktemp -d /tmp/velora-lan-XXXXXX)
  chmod 1777 "$dir"
  umask 077
  printf 'FB_HOST=127.0.0.1\nFB_PORT=3050\nFB_USER=SYSDBA\nFB_PASSWORD=%s\nFB_DIR=%s\n' "$pw" "$dir" >"$envf"
  echo "fbserver: ready on 127.0.0.1:3050"
  ;;
stop)
  if [ -f "$envf" ]; then
    dir=$(sed -n 's/^FB_DIR=//p' "$envf")
    case "$dir" in /tmp/velora-lan-*) as_root rm -rf "$dir" ;; esac
    : >"$envf"
  fi
  if [ -f "$pidf" ]; then
    pid=$(cat "$pidf")
    # The recorded pid is the setpriv'd server process itself.
    as_root kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    as_root kill -KILL "$pid" 2>/dev/null
    rm -f "$pidf"
  fi
  ;;
esac
exit 0
