#!/usr/bin/env bash
# Whole-program start-up figures, each against a minimal Qt Quick Controls window built
# here (bench/startup_floor) and run in the same session:
#   - process start to the splash's first frame;
#   - the home screen's first frame after the splash hands over (the fixed 3 s excluded);
#   - process start to the home screen's first frame, when it takes input, against the
#     floor's first frame plus the splash's 3 s;
#   - peak resident memory once the home screen is up;
#   - process start to the splash's first frame of the installed program (cmake --install
#     into a temporary DESTDIR) against the build tree's.
# Both with the default renderer under Xvfb and with QT_QUICK_BACKEND=software. The
# program itself reads no environment: its frame marks come from a build with
# NORAVEL_BENCH_HOOKS=ON, which only this script makes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BENCH_BUILD_DIR:-$root/build-bench}"
runs="${STARTUP_RUNS:-5}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNORAVEL_BUILD_TESTS=OFF \
  -DNORAVEL_BENCH_HOOKS=ON >/dev/null
cmake --build "$build" --target noravel noravel_icons startup_floor >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
DESTDIR="$work/dest" cmake --install "$build" --prefix /usr >/dev/null

# One run: prints "splash_ms home_ms rss_mib ready_ms" from the PROBE lines of one program.
cat >"$work/one.sh" <<'ONE'
#!/usr/bin/env bash
set -u
exe="$1"; home="$2"
rm -rf "$home"; mkdir -p "$home"
start=$(date +%s%N)
out=$(HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
      XDG_RUNTIME_DIR="$home/run" timeout 30 "$exe" 2>/dev/null) || true
awk -v start="$start" '
  $1 == "PROBE" { t[$2] = $3; r[$2] = $4 }
  END {
    if (!("splash_frame" in t) || !("home_frame" in t) || !("handover" in t)) exit 1
    printf "%.3f %.3f %.3f %.3f\n", (t["splash_frame"] - start) / 1e6,
      (t["home_frame"] - t["handover"]) / 1e6, r["home_settled"] / 1024,
      (t["home_frame"] - start) / 1e6
  }' <<<"$out"
ONE
chmod +x "$work/one.sh"

# All runs inside one X server; programs alternate so drift hits both alike.
cat >"$work/all.sh" <<ALL
#!/usr/bin/env bash
set -u
mkdir -p "$work/run" && chmod 700 "$work/run"
for backend in default software; do
  for i in \$(seq 1 $runs); do
    for prog in noravel floor installed; do
      case \$prog in
        noravel) exe="$build/bin/noravel" ;;
        floor) exe="$build/bench/startup_floor/startup_floor" ;;
        installed) exe="$work/dest/usr/bin/noravel" ;;
      esac
      if [ \$backend = software ]; then export QT_QUICK_BACKEND=software; else unset QT_QUICK_BACKEND; fi
      line=\$("$work/one.sh" "\$exe" "$work/home") && echo "\$backend \$prog \$line" || echo "run failed: \$backend \$prog" >&2
    done
  done
done
ALL
chmod +x "$work/all.sh"
# -noreset: the server would otherwise reset between two programs, when no client is
# connected, and refuse the next one while it does.
xvfb-run -a -s "-screen 0 1400x900x24 -noreset" "$work/all.sh" >"$work/results.txt"

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) { print 0; exit } ; if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for backend in default software; do
  for col in 3 4 6 5; do
    ours=$(awk -v b="$backend" -v c="$col" '$1 == b && $2 == "noravel" { print $c }' "$work/results.txt" | median)
    # The home screen's floor is the floor's first frame plus the splash's minimum 3 s.
    fcol=$col; [ "$col" = 6 ] && fcol=3
    floor=$(awk -v b="$backend" -v c="$fcol" '$1 == b && $2 == "floor" { print $c }' "$work/results.txt" | median)
    [ "$col" = 6 ] && floor=$(awk -v f="$floor" 'BEGIN { printf "%.3f", f + 3000 }')
    case $col in
      3) name="startup: process start to splash first frame [$backend]"; unit=ms ;;
      4) name="startup: home first frame after hand-over [$backend]"; unit=ms ;;
      6) name="startup: process start to home ready (floor: frame + 3 s) [$backend]"; unit=ms ;;
      5) name="startup: peak memory at home screen [$backend]"; unit=MiB ;;
    esac
    printf 'FIGURE\t%s\t%s\t%s\t%s\n' "$name" "$ours" "$floor" "$unit"
  done
  installed=$(awk -v b="$backend" '$1 == b && $2 == "installed" { print $3 }' "$work/results.txt" | median)
  tree=$(awk -v b="$backend" '$1 == b && $2 == "noravel" { print $3 }' "$work/results.txt" | median)
  printf 'FIGURE\t%s\t%s\t%s\t%s\n' "startup: installed program to splash frame (vs build tree) [$backend]" \
    "$installed" "$tree" ms
done
