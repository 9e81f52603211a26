#!/usr/bin/env bash
# The screens that list ayahs (bench/finding_screens) on a virtual X display, once with the
# default renderer and once with QT_QUICK_BACKEND=software, with the basic render loop (frames
# are marked on the GUI thread). One process a renderer; each figure is the median of 7 runs
# in it, ours and the floor alternating.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BENCH_BUILD_DIR:-$root/build-bench}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNORAVEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target finding_screens >/dev/null
exe="$build/bench/finding_screens/finding_screens"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
export QSG_RENDER_LOOP=basic
for backend in default software; do
  if [ "$backend" = software ]; then export QT_QUICK_BACKEND=software; else unset QT_QUICK_BACKEND; fi
  XDG_RUNTIME_DIR="$work/run" xvfb-run -a -s "-screen 0 1400x900x24 -noreset" "$exe" | grep '^FIGURE'
done
