#!/usr/bin/env bash
# The screens' figures, each against a minimal Qt Quick window measured in the same run
# (bench/screens: one program, --side ours, floor or page, a fresh process per session):
#   - a click on surah 2 in the surah list to the reader's first frame showing ayahs, and
#     opening surah 2 at ayah 255, against the same frame drawn the plainest way (page: a
#     plain ListView of the same rows inside plain items drawing the reader's title bar and
#     side panels, the same texts, text styles and pictures) and, as well, against that
#     ListView alone (floor), which leaves out what the reader shows around its list;
#   - resident memory with surah 2 open minus at the list, against the floor's increase;
#   - flinging surah 2 from top to bottom: 95th percentile of the CPU time per frame (all
#     threads) and of the time between frames;
#   - a letter typed into the surah list's filter: frames drawn from the debounce firing to
#     the first frame showing the new list.
# The memory, fling and filter figures are against the floor. Both with the default renderer
# under Xvfb and with QT_QUICK_BACKEND=software, and every side with the basic render loop
# (frames are marked on the GUI thread). Sessions of the sides alternate, in turned order
# (the readers' three in rotation), so that drift hits all alike; each figure is the median
# over SCREENS_RUNS sessions a side (7; a fling session is about 10 s). A figure without
# sessions on both of its sides is left out and the script fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BENCH_BUILD_DIR:-$root/build-bench}"
runs="${SCREENS_RUNS:-7}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNORAVEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target screens >/dev/null
exe="$build/bench/screens/screens"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One session: prints "<label> <side> <name> <value>" for each RESULT line.
cat >"$work/one.sh" <<'ONE'
#!/usr/bin/env bash
set -u
exe="$1"; home="$2"; label="$3"; side="$4"; shift 4
rm -rf "$home"; mkdir -p "$home"
out=$(HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
      XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" timeout 300 "$exe" --side "$side" "$@" 2>"$home.err") \
  || { echo "session failed: $label $side: $(tail -3 "$home.err")" >&2; exit 1; }
awk -v l="$label" -v s="$side" '$1 == "RESULT" { print l, s, $2, $3 } $1 == "GEOMETRY" || $1 == "PAGE" { print l, s, ($1 == "PAGE" ? "page" : "geometry"), $2 "," $3 "," $4 "," $5 }' <<<"$out"
ONE
chmod +x "$work/one.sh"

cat >"$work/all.sh" <<ALL
#!/usr/bin/env bash
set -u
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "\$XDG_RUNTIME_DIR" && chmod 700 "\$XDG_RUNTIME_DIR"
export QSG_RENDER_LOOP=basic
one() { "$work/one.sh" "$exe" "$work/home" "\$@"; }
for backend in default software; do
  if [ \$backend = software ]; then export QT_QUICK_BACKEND=software; else unset QT_QUICK_BACKEND; fi
  # A first session of each side warms the caches and tells where the reader's list and its
  # page sit.
  where=\$(one warmup ours --scenario open)
  rect=\$(awk '\$3 == "geometry" { print \$4 }' <<<"\$where")
  page=\$(awk '\$3 == "page" { print \$4 }' <<<"\$where")
  [ -n "\$rect" ] && [ -n "\$page" ] || { echo "no geometry for \$backend" >&2; continue; }
  one warmup floor --scenario open --list-rect "\$rect" >/dev/null
  one warmup page --scenario open --list-rect "\$rect" --page-rect "\$page" >/dev/null
  for i in \$(seq 1 $runs); do
    if [ \$((i % 2)) = 1 ]; then sides="ours floor"; else sides="floor ours"; fi
    case \$((i % 3)) in
      1) readers="ours page floor" ;; 2) readers="page floor ours" ;; *) readers="floor ours page" ;;
    esac
    for side in \$readers; do
      if [ \$side = page ]; then
        one "\$backend:open" page --scenario open --list-rect "\$rect" --page-rect "\$page"
      else
        one "\$backend:open" \$side --scenario open --fling --list-rect "\$rect"
      fi
    done
    for side in \$readers; do
      one "\$backend:open-at" \$side --scenario open-at --aye 255 --list-rect "\$rect" --page-rect "\$page"
    done
    for side in \$sides; do
      one "\$backend:filter" \$side --scenario filter
    done
  done
done
ALL
chmod +x "$work/all.sh"
# -noreset: the server would otherwise reset between two programs and refuse the next one.
xvfb-run -a -s "-screen 0 1400x900x24 -noreset" "$work/all.sh" >"$work/results.txt"
if [ -n "${SCREENS_RESULTS:-}" ]; then cp "$work/results.txt" "$SCREENS_RESULTS"; fi

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
values() { awk -v l="$1" -v s="$2" -v n="$3" '$1 == l && $2 == s && $3 == n { print $4 }' "$work/results.txt"; }
missing=0
figure() { # label name title unit [floor side]
  local ours floor
  ours=$(values "$1" ours "$2"); floor=$(values "$1" "${5:-floor}" "$2")
  if [ -z "$ours" ] || [ -z "$floor" ]; then
    echo "no samples for: $3" >&2; missing=1; return
  fi
  echo "$3: $(wc -l <<<"$ours") sessions ours, $(wc -l <<<"$floor") ${5:-floor}" >&2
  printf 'FIGURE\t%s\t%s\t%s\t%s\n' "$3" "$(median <<<"$ours")" "$(median <<<"$floor")" "$4"
}
for backend in default software; do
  figure "$backend:open" first_frame_ms "reader: click surah 2 to first frame of ayahs [$backend]" ms page
  figure "$backend:open-at" first_frame_ms "reader: surah 2 at ayah 255 to first frame [$backend]" ms page
  figure "$backend:open" first_frame_ms "reader: click surah 2 to first frame, floor the list alone [$backend]" ms
  figure "$backend:open-at" first_frame_ms "reader: surah 2 at ayah 255 to first frame, floor the list alone [$backend]" ms
  figure "$backend:open" rss_increase_mib "reader: RSS surah 2 open minus at the list [$backend]" MiB
  figure "$backend:open" fling_p95_cpu_ms "reader: fling surah 2, p95 CPU per frame [$backend]" ms
  figure "$backend:open" fling_p95_interval_ms "reader: fling surah 2, p95 frame interval [$backend]" ms
  figure "$backend:filter" filter_frames "surah filter: frames, debounce to new list [$backend]" frames
  figure "$backend:filter" filter_ms "surah filter: debounce to new list's frame [$backend]" ms
done
exit $missing
