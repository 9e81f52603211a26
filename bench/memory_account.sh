#!/usr/bin/env bash
# Where the resident memory goes once the home screen is up: the program against the
# minimal Qt Quick Controls window of bench/startup_floor, each read from
# /proc/<pid>/smaps_rollup and /proc/<pid>/smaps while it is stopped once its home screen has
# settled (the frame marks of a NORAVEL_BENCH_HOOKS build), with the default renderer
# under Xvfb and with QT_QUICK_BACKEND=software. Prints the account by kind of mapping, with
# the program's own heap use from its HEAP line, and the FIGURE lines of bench/run (resident
# memory at home, ours against the floor, at a first run and at a later one). Under the default renderer (llvmpipe) textures,
# compiled shaders and window buffers are heap memory of the GL driver.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BENCH_BUILD_DIR:-$root/build-bench}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNORAVEL_BUILD_TESTS=OFF \
  -DNORAVEL_BENCH_HOOKS=ON >/dev/null
cmake --build "$build" --target noravel startup_floor >/dev/null
exe="$build/bin/noravel"
floor="$build/bench/startup_floor/startup_floor"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Libraries that come with libmpv only (what it loads beyond the program's own).
libmpv="$(ldconfig -p | awk '/libmpv\.so\.[0-9]+ / && !found { print $NF; found = 1 }')"
{ [ -n "$libmpv" ] && ldd "$libmpv" | awk '$3 ~ /^\// { print $3 }'; } | xargs -r -n1 basename | sort -u >"$work/mpv_libs"
ldd "$exe" | awk '$3 ~ /^\// { print $3 }' | xargs -r -n1 basename | sort -u >"$work/own_libs"
comm -23 "$work/mpv_libs" "$work/own_libs" >"$work/mpv_only"
[ -n "$libmpv" ] && basename "$libmpv" >>"$work/mpv_only"

# One snapshot: the program runs in a home of its own until its home screen has settled (a
# second after its first frame, when the probe ends it a second later); it is stopped while
# its maps are copied. "first" starts from an empty home, as a first run after installing
# does; "later" runs again in the home the first run left, as every later run does (its
# caches filled: the copied database, the compiled shaders).
cat >"$work/snap.sh" <<'SNAP'
#!/usr/bin/env bash
set -u
exe="$1"; out="$2"; home="$3"; run="$4"
if [ "$run" = first ]; then rm -rf "$home"; fi
mkdir -p "$home/run"; chmod 700 "$home/run"
HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
  XDG_RUNTIME_DIR="$home/run" "$exe" >"$out.probe" 2>/dev/null &
pid=$!
for i in $(seq 600); do grep -q '^PROBE home_settled' "$out.probe" && break; sleep 0.05; done
kill -STOP "$pid"
cp "/proc/$pid/smaps" "$out.smaps"; cp "/proc/$pid/smaps_rollup" "$out.rollup"
kill -CONT "$pid"
wait "$pid" || true
SNAP
chmod +x "$work/snap.sh"
cat >"$work/all.sh" <<ALL
#!/usr/bin/env bash
set -u
for backend in default software; do
  if [ \$backend = software ]; then export QT_QUICK_BACKEND=software; else unset QT_QUICK_BACKEND; fi
  for run in first later; do
    "$work/snap.sh" "$exe" "$work/noravel-\$backend-\$run" "$work/home-ours" \$run
    "$work/snap.sh" "$floor" "$work/floor-\$backend-\$run" "$work/home-floor" \$run
  done
done
ALL
chmod +x "$work/all.sh"
# -noreset: between two programs the server would reset and refuse the next one meanwhile.
xvfb-run -a -s "-screen 0 1400x900x24 -noreset" "$work/all.sh"

# RSS in KiB by kind of mapping; the kinds are named after what fills them.
account() {  # account <smaps> <program path>
  awk -v exe="$2" -v mpvlist="$work/mpv_only" '
    BEGIN { while ((getline l < mpvlist) > 0) mpv[l] = 1 }
    /^[0-9a-f]+-[0-9a-f]+ / {
      path = ""; for (i = 6; i <= NF; i++) path = path (i > 6 ? " " : "") $i
      n = split(path, parts, "/"); base = parts[n]
      if (path == exe) kind = "the program itself"
      else if (path == "[heap]") kind = "heap: main arena (brk)"
      else if (path == "") kind = "heap: anonymous maps (large blocks, thread stacks, GL buffers)"
      else if (path ~ /^\[stack/) kind = "heap: main thread stack"
      else if (path ~ /^\[(vdso|vvar|vsyscall)/) kind = "kernel pages"
      else if (path ~ /\.rcc$/) kind = "asset bundle map (database, pictures, fonts)"
      else if (path ~ /quran\.db/) kind = "database map"
      else if (path ~ /\.(ttf|otf|ttc|pfb)$/ || path ~ /fontconfig/) kind = "fonts: font files, fontconfig caches"
      else if (path ~ /QtQml/) kind = "QML engine: JS heap, stack, JIT code"
      else if (path ~ /SYSV|memfd:xorg|^\/dev\/(dri|shm)/) kind = "window images and textures shared with the X server"
      else if (base in mpv) kind = "libraries: libmpv and what only it loads"
      else if (path ~ /\/dri\// || base ~ /^(libLLVM|libgallium|libGLX|libGL|libEGL|libglapi|libgbm|libdrm|libz3|libsensors|libvulkan)/) kind = "libraries: GL driver (Mesa, LLVM)"
      else if (base ~ /^libQt6/ || path ~ /\/qt6\//) kind = "libraries: Qt and its QML modules and plugins"
      else if (path ~ /\.so/) kind = "libraries: others (C/C++ runtime, X11, ICU, fonts, ...)"
      else if (path ~ /\/locale|gconv/) kind = "locale data"
      else kind = "other files"
      next
    }
    $1 == "Rss:" { rss[kind] += $2 }
    END { for (k in rss) printf "%s\t%d\n", k, rss[k] }' "$1"
}

for backend in default software; do
  for run in first later; do
    account "$work/noravel-$backend-$run.smaps" "$exe" >"$work/a-ours"
    account "$work/floor-$backend-$run.smaps" "$floor" >"$work/a-floor"
    ours_total=$(awk '$1 == "Rss:" { print $2 }' "$work/noravel-$backend-$run.rollup")
    floor_total=$(awk '$1 == "Rss:" { print $2 }' "$work/floor-$backend-$run.rollup")
    echo "Resident memory at the home screen [$backend], $run run, MiB"
    awk -F'\t' -v ours="$work/a-ours" -v floor="$work/a-floor" '
      BEGIN {
        while ((getline l < ours) > 0) { split(l, p, "\t"); o[p[1]] = p[2]; k[p[1]] = 1 }
        while ((getline l < floor) > 0) { split(l, p, "\t"); f[p[1]] = p[2]; k[p[1]] = 1 }
        printf "  %-66s %8s %8s %8s\n", "kind of mapping", "ours", "floor", "diff"
        for (x in k)
          printf "%012d\t  %-66s %8.1f %8.1f %+8.1f\n", o[x], x, o[x] / 1024, f[x] / 1024,
                 (o[x] - f[x]) / 1024 | "sort -r | cut -f2-"
      }'
    awk -v o="$ours_total" -v f="$floor_total" 'BEGIN {
      printf "  %-66s %8.1f %8.1f %+8.1f\n", "total (smaps_rollup)", o / 1024, f / 1024, (o - f) / 1024 }' 
    awk '$1 == "HEAP" && $2 == "home_settled" {
      printf "  of the heaps: %.1f MiB allocated by ours, %.1f MiB free but kept by the allocator\n", $3 / 1024, $4 / 1024 }' \
      "$work/noravel-$backend-$run.probe"
    echo "  largest anonymous maps of ours (RSS / size, MiB):"
    awk '/^[0-9a-f]+-[0-9a-f]+ / { anon = (NF == 5); split($1, r, "-"); size = 0 }
         $1 == "Size:" { size = $2 } $1 == "Rss:" && anon && $2 >= 1024 { printf "    %7.1f / %7.1f\n", $2 / 1024, size / 1024 }' \
      "$work/noravel-$backend-$run.smaps" | sort -rn | head -6
    echo
    if [ "$run" = first ]; then name="memory: resident at home screen [$backend]"
    else name="memory: resident at home screen, a later run [$backend]"; fi
    awk -v n="$name" -v o="$ours_total" -v f="$floor_total" \
      'BEGIN { printf "FIGURE\t%s\t%.1f\t%.1f\tMiB\n", n, o / 1024, f / 1024 }'
  done
done
