#!/usr/bin/env bash
# Copies the built programs into the program folder (programa/ at the repository root).
# Only the executables are replaced: the databases and settings kept there stay.
set -euo pipefail
build=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
dest="$top/programa"
mkdir -p "$dest"
for src in src/app/velora src/cli/velora-cli; do
  exe=$(basename "$src")
  install -m 0755 "$top/$build/$src" "$dest/$exe.new"
  mv -f "$dest/$exe.new" "$dest/$exe"
done
