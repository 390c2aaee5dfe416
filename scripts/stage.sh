#!/usr/bin/env bash
# Copies the built programs into the program folder (programa/ at the repository root).
# Only the executables and their libraries are replaced: the databases and settings kept there stay.
set -euo pipefail
build=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
dest="$top/programa"
mkdir -p "$dest"
# The programs' shared libraries go to lib/ beside them (the programs also look there). Each file is replaced
# by a rename, never rewritten in place: a running Velora keeps the copy it loaded.
mkdir -p "$dest/lib"
for so in "$top/$build"/lib/*.so*; do
  [ -e "$so" ] || continue
  name=$(basename "$so")
  cp -P "$so" "$dest/lib/$name.new"
  mv -fT "$dest/lib/$name.new" "$dest/lib/$name"
done
for src in src/app/velora src/cli/velora-cli; do
  exe=$(basename "$src")
  install -m 0755 "$top/$build/$src" "$dest/$exe.new"
  mv -f "$dest/$exe.new" "$dest/$exe"
done
# The user manual (made by the build beside the program) replaces the staged one as a whole.
manual="$top/$build/src/app/manual"
if [ -f "$manual/manual.html" ]; then
  rm -rf "$dest/manual.new"
  cp -r "$manual" "$dest/manual.new"
  rm -rf "$dest/manual"
  mv "$dest/manual.new" "$dest/manual"
fi
