#!/usr/bin/env bash
# A private Firebird server for the tests that stop and restart it: its own root folder (configuration,
# security database, lock folder), databases folder and port on 127.0.0.1. The shared server on 3050 is
# never touched.
#   fbprivado.sh start DIR PORT   starts it (preparing DIR the first time); DIR/db is where databases go
#   fbprivado.sh stop DIR         stops it, by the process id it recorded
# Exits 2 when a private server cannot be had here (not root, no server package, no security database).
set -uo pipefail
cmd=${1:?start|stop}
dir=${2:?folder}
pidf="$dir/fb.pid"

stop() {
  [ -f "$pidf" ] || return 0
  pid=$(cat "$pidf")
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
  rm -f "$pidf"
}

case "$cmd" in
start)
  port=${3:?port}
  [ "$(id -u)" -eq 0 ] || { echo "fbprivado: needs root to run the server as user firebird" >&2; exit 2; }
  [ -x /usr/sbin/firebird ] || { echo "fbprivado: firebird3.0-server is not installed" >&2; exit 2; }
  origem=$(dirname "$(readlink -f /usr/lib/*/firebird/3.0/firebird.msg 2>/dev/null | head -n1)")
  seg=/var/lib/firebird/3.0/system/security3.fdb
  { [ -d "$origem/plugins" ] && [ -f "$seg" ]; } || { echo "fbprivado: no Firebird root or security database" >&2; exit 2; }
  if [ ! -f "$dir/root/firebird.conf" ]; then
    mkdir -p "$dir/root" "$dir/lock" "$dir/db" || exit 2
    for f in plugins lib UDF firebird.msg plugins.conf fbtrace.conf; do
      [ -e "$origem/$f" ] && ln -sfn "$(readlink -f "$origem/$f")" "$dir/root/$f"
    done
    # The character sets module is refused through a link that leaves the root: a copy of its own.
    mkdir -p "$dir/root/intl" && cp -L "$origem"/intl/* "$dir/root/intl/" || exit 2
    cp "$seg" "$dir/root/security3.fdb" || exit 2
    {
      grep -v -E '^\s*(RemoteServicePort|RemoteBindAddress|SecurityDatabase)\b' /etc/firebird/3.0/firebird.conf
      echo "RemoteServicePort = $port"
      echo "RemoteBindAddress = 127.0.0.1"
      echo "SecurityDatabase = $dir/root/security3.fdb"
    } >"$dir/root/firebird.conf"
    printf 'security.db = %s\n{\n\tRemoteAccess = false\n\tDefaultDbCachePages = 50\n}\n' "$dir/root/security3.fdb" >"$dir/root/databases.conf"
    chown -R firebird:firebird "$dir/lock" "$dir/db" "$dir/root/security3.fdb"
    chmod 0770 "$dir/lock" "$dir/db"
    chmod 0755 "$dir" "$dir/root"
  fi
  stop
  ( export FIREBIRD="$dir/root" FIREBIRD_LOCK="$dir/lock" FIREBIRD_TMP="$dir/lock"
    exec setpriv --reuid=firebird --regid=firebird --init-groups /usr/sbin/firebird >>"$dir/fb.log" 2>&1 ) &
  echo $! >"$pidf"
  for _ in $(seq 1 100); do ss -ltn 2>/dev/null | grep -q "127.0.0.1:$port " && exit 0; sleep 0.1; done
  echo "fbprivado: the server did not start (see $dir/fb.log)" >&2
  stop
  exit 1
  ;;
stop)
  stop
  ;;
esac
exit 0
