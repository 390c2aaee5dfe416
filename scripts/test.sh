#!/usr/bin/env bash
# Runs the whole suite. The LAN tests get a real Firebird server on 127.0.0.1 through a CTest fixture
# (tests/support/fbserver.sh), started and stopped by its process id.
set -euo pipefail
build=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top/$build"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j"$(nproc)" --timeout 600
