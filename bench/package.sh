#!/usr/bin/env bash
# The Debian package's size: the .deb file and what it installs, from scripts/package run on
# the benchmark build. There is no floor for these; the table leaves their ratio empty.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BENCH_BUILD_DIR:-$root/build-bench}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNORAVEL_BUILD_TESTS=OFF >/dev/null
bash "$root/scripts/package" "$build" >/dev/null
deb="$(ls "$build"/noravel_*.deb)"
awk -v file="$(stat -c %s "$deb")" -v installed="$(dpkg-deb -f "$deb" Installed-Size)" 'BEGIN {
  printf "FIGURE\tpackage: .deb file size\t%.1f\t0\tKiB\n", file / 1024
  printf "FIGURE\tpackage: installed size\t%d\t0\tKiB\n", installed }'
