#!/usr/bin/env bash
# Installs the Debian packages Velora needs that are not installed yet.
#   scripts/deps.sh run    build and run the desktop program
#   scripts/deps.sh test   also what the test suite needs (Firebird server, FTP server, PDF tools)
set -euo pipefail

RUN_PKGS=(
  build-essential cmake pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-svg-dev qt6-qpa-plugins libqt6opengl6-dev libxkbcommon-dev libgl-dev
  libqt6sql6-ibase libqt6sql6-sqlite libqt6svg6
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  libsqlite3-dev sqlite3
  libmicrohttpd-dev nlohmann-json3-dev libcurl4-openssl-dev libzip-dev
  libqrencode-dev libxlsxwriter-dev libzint-dev libical-dev
  fonts-dejavu-core qt6-translations-l10n
)
TEST_PKGS=(
  firebird3.0-server python3-pyftpdlib poppler-utils zbar-tools libbenchmark-dev iproute2 procps
)

want=("${RUN_PKGS[@]}")
[ "${1:-run}" = test ] && want+=("${TEST_PKGS[@]}")

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
# The server package must not start a daemon of its own on a developer's machine.
if printf '%s\n' "${missing[@]}" | grep -qx firebird3.0-server; then
  echo "firebird3.0-server shared/firebird3.0-server/enabled boolean false" | $SUDO debconf-set-selections 2>/dev/null || true
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
