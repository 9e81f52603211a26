#!/usr/bin/env bash
# The installed program, end to end:
#  - cmake --install into a temporary DESTDIR lays out bin/, share/noravel/, the desktop
#    entry, the AppStream metadata, the manual page, the icons and the licences; entry and
#    metadata validate, the manual page renders without a warning;
#  - --version and --help answer on the terminal, an unknown argument gets the usage and 2;
#    none of them needs a display or writes a file; the metadata's newest release is that
#    version and the manual page gives each option of the usage;
#  - the installed program starts (build tree hidden where the system allows it), reaches
#    the home screen in a support folder of its own and closes with 0;
#  - its asset bundle missing, cut short, or without the database or a font, or a libmpv
#    that is not one: the error window, a console line naming the file, no home screen,
#    exit 1.
# Everything it writes is under one temporary folder; HOME and the XDG folders point there.
# Usage: installed_e2e.sh <build dir> <x11_close_window> <folder of a fake libmpv> <app id>
#                         <rcc> <the asset bundle's .qrc>
set -uo pipefail
build="$1"
closer="$2"
fakempv="$3"
appid="$4"
rcc="$5"
qrc="$6"
work="$(mktemp -d)"
pids=()
xvfb=""
cleanup() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
  [ -n "$xvfb" ] && kill -TERM "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
check() {  # check <description> <command...>
  local what="$1"; shift
  if "$@"; then
    echo "ok   - $what"
  else
    echo "FAIL - $what"; failures=$((failures + 1))
    [ -n "${errfile:-}" ] && [ -f "$errfile" ] && sed 's/^/     | /' "$errfile"
  fi
}

# --- The layout --------------------------------------------------------------------------
dest="$work/dest"
if ! DESTDIR="$dest" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
  echo "FAIL - cmake --install"; cat "$work/install.log"; exit 1
fi
usr="$dest/usr"
exe="$usr/bin/noravel"
bundle="$usr/share/noravel/noravel_assets.rcc"
check "program installed in bin/" [ -x "$exe" ]
check "asset bundle installed in share/noravel/" [ -s "$bundle" ]
check "nothing else in bin/" [ "$(ls "$usr/bin")" = noravel ]
check "desktop entry validates" desktop-file-validate "$usr/share/applications/$appid.desktop"
check "desktop entry starts the installed command" \
  grep -qx 'Exec=noravel' "$usr/share/applications/$appid.desktop"
check "AppStream metadata validates" \
  appstreamcli validate --no-net "$usr/share/metainfo/$appid.metainfo.xml"
metainfo="$usr/share/metainfo/$appid.metainfo.xml"
check "AppStream metadata has Persian and English names" \
  bash -c "grep -q '<name>Noravel</name>' '$metainfo' && grep -q '<name xml:lang=\"fa\">' '$metainfo' \
           && grep -q '<summary xml:lang=\"fa\">' '$metainfo'"
manpage="$usr/share/man/man1/noravel.1.gz"
check "manual page noravel(1) installed, compressed" gzip -t "$manpage"
# As Debian's lint renders it: any warning of the formatter fails the check.
LC_ALL=C MANROFFSEQ='' MANWIDTH=80 man --warnings -l "$manpage" >"$work/man.txt" 2>"$work/man.err"
check "manual page renders without a warning" bash -c "[ -s '$work/man.txt' ] && [ ! -s '$work/man.err' ]"
for size in 16 22 24 32 48 64 128 256 512; do
  png="$usr/share/icons/hicolor/${size}x${size}/apps/$appid.png"
  check "icon ${size}x${size}" [ "$(identify -format '%m %wx%h' "$png" 2>/dev/null)" = "PNG ${size}x${size}" ]
done
check "scalable icon" [ -s "$usr/share/icons/hicolor/scalable/apps/$appid.svg" ]
check "licences in share/doc/noravel/" bash -c "cd '$usr/share/doc/noravel' && [ -s copyright ] \
  && [ -s LICENSE-Noto.txt ] && [ -s LICENSE-Vazirmatn.txt ] && [ -s LICENSE-Titr.txt ] \
  && [ -s LICENSE-NoravelVazirQuran.txt ] && [ -s LICENSE-NoravelAmiriQuran.txt ] \
  && [ -s LICENSE-quran-meta.txt ]"
check "the program looks for no library in the build tree" \
  bash -c "! readelf -d '$exe' | grep -E 'R(UN)?PATH' | grep -qF '$build'"

# --- A home and a display of its own ------------------------------------------------------
home="$work/home"
mkdir -p "$home" && mkdir -m 700 "$work/run"
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"
export XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" XDG_RUNTIME_DIR="$work/run"
unset QT_QPA_PLATFORM LD_LIBRARY_PATH
support="$XDG_DATA_HOME/Noravel/Noravel"
home_is_empty() { [ -z "$(find "$home" -mindepth 1 -print -quit)" ]; }

# --- The command line (no display at all) -------------------------------------------------
version="$(env -u DISPLAY "$exe" --version 2>"$work/v.err")"; code=$?
check "--version: exit 0 (was $code)" [ "$code" = 0 ]
check "--version: prints the version" bash -c "[[ '$version' =~ ^Noravel\ [0-9]+\.[0-9]+\.[0-9]+$ ]]"
check "--version: nothing on stderr" [ ! -s "$work/v.err" ]
help="$(env -u DISPLAY "$exe" --help 2>"$work/h.err")"; code=$?
check "--help: exit 0 (was $code)" [ "$code" = 0 ]
check "--help: prints the usage on stdout" grep -q '^Usage: noravel' <<<"$help"
for args in "--frobnicate" "-x" "some-file.txt" "--version --help"; do
  # shellcheck disable=SC2086
  out="$(env -u DISPLAY "$exe" $args 2>"$work/u.err")"; code=$?
  check "'$args': exit 2 (was $code)" [ "$code" = 2 ]
  check "'$args': usage on stderr, nothing on stdout" \
    bash -c "grep -q '^Usage: noravel' '$work/u.err' && [ -z '$out' ]"
done
newest_release="$(grep -o '<release version="[^"]*"' "$metainfo" | head -n1 | cut -d'"' -f2)"
check "the newest AppStream release ($newest_release) is this version" \
  [ "Noravel $newest_release" = "$version" ]
# Each option the usage names is in the manual page's OPTIONS, and the page's version is this.
for option in $(grep -oE -- '(^|[ ,])--?[a-z]+' <<<"$help" | tr -d ' ,' | sort -u); do
  check "manual page gives $option" \
    bash -c "sed -n '/^OPTIONS/,/^[A-Z]/p' '$work/man.txt' | grep -qE -- '(^|[ ,])$option([ ,]|\$)'"
done
check "manual page is of this version" grep -qE "^$version " "$work/man.txt"
check "the command line wrote no file" home_is_empty

# --- Start-up on a virtual display ---------------------------------------------------------
# Xvfb picks a free display itself and says which once it accepts connections; -noreset keeps
# it from resetting (and refusing connections) whenever its last client leaves.
exec 3>"$work/display"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1920x1080x24 2>"$work/xvfb.log" &
xvfb=$!
exec 3>&-
for i in $(seq 300); do [ -s "$work/display" ] && break; kill -0 "$xvfb" 2>/dev/null || break; sleep 0.1; done
if [ ! -s "$work/display" ]; then
  echo "FAIL - the virtual X server did not start"; cat "$work/xvfb.log"; exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

# xwininfo fails when a window goes away while it walks the tree; callers retry.
tree() {
  local i
  for i in 1 2 3 4 5; do xwininfo -root -tree 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
has_window() { local t; t="$(tree)" || return 1; grep -qF -- "$1" <<<"$t"; }
wait_until() { local i; for i in $(seq 600); do "$@" && return 0; sleep 0.1; done; return 1; }
main_window='"Noravel": ("noravel" "Noravel")'
error_window='"Noravel — خطا": ("noravel" "Noravel")'
is_home() { has_window "$main_window  1280x720"; }

# The build tree is hidden from the program where a private mount namespace is allowed.
hide_build=()
if unshare -rm --propagation private true 2>/dev/null; then
  mkdir -p "$work/empty"
  hide_build=(unshare -rm --propagation private sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"'
              sh "$work/empty" "$build")
else
  echo "note - no private mount namespace here; the build tree stays visible"
fi

start() {  # start <stderr file> [env assignments...]; sets pid
  errfile="$1"; shift
  env "$@" "${hide_build[@]}" "$exe" 2>"$errfile" &
  pid=$!
  pids+=("$pid")
}
finish() { wait "$1"; code=$?; }

start "$work/run.err"
check "installed run: main window appears" wait_until has_window "$main_window"
check "installed run: home screen reached" wait_until is_home
check "installed run: support folder in its own home, boxes held" \
  bash -c "[ -f '$support/bookmarked_aye.lock' ] && [ -f '$support/recent_aye.lock' ]"
"$closer" "Noravel" >/dev/null
finish "$pid"
check "installed run: exit code 0 (was $code)" [ "$code" = 0 ]
check "installed run: nothing said on failure" bash -c "! grep -q 'start-up failed' '$errfile'"
check "installed run: lock files removed" bash -c "! compgen -G '$support/*.lock' >/dev/null"

# --- Start-up errors -----------------------------------------------------------------------
failing_run() {  # failing_run <name> <texts the console line names, '|' between> [env assignments...]
  local name="$1" names="$2"; shift 2
  start "$work/$name.err" "$@"
  if ! wait_until has_window "$error_window"; then
    check "$name: the error window appears" false
    kill -TERM "$pid"; finish "$pid"
    return
  fi
  check "$name: the error window appears" true
  check "$name: no main window" bash -c "! xwininfo -root -tree 2>/dev/null | grep -qF '$main_window'"
  check "$name: one console line" bash -c "[ \"\$(grep -c '^noravel: start-up failed: ' '$errfile')\" = 1 ]"
  local text
  IFS='|' read -ra texts <<<"$names"
  for text in "${texts[@]}"; do
    check "$name: the console line names $text" grep -qF -- "$text" "$errfile"
  done
  "$closer" "Noravel — خطا" >/dev/null
  finish "$pid"
  check "$name: exit code 1 (was $code)" [ "$code" = 1 ]
}

mv "$bundle" "$work/bundle.rcc"
failing_run "bundle missing" "$bundle"
head -c 400000 "$work/bundle.rcc" >"$bundle"
failing_run "bundle cut short" "$bundle"
# A bundle that lost one file: made from the build's own list of files without it.
bundle_without() {  # bundle_without <path in the bundle>
  grep -vF "alias=\"$1\"" "$qrc" >"$work/partial.qrc"
  "$rcc" --binary --no-compress -o "$bundle" "$work/partial.qrc"
}
bundle_without assets/database/quran.db
failing_run "database missing from the bundle" "$bundle|assets/database/quran.db"
# The derived font of QuranTaha, the one a system font could never stand in for.
bundle_without assets/fonts/NoravelAmiriQuran-Regular.ttf
failing_run "a font missing from the bundle" "$bundle|QuranTaha"
mv "$work/bundle.rcc" "$bundle"
# (A copy: the build tree, where it was built, may be hidden from the program.)
cp -a "$fakempv" "$work/fake_mpv"
failing_run "libmpv not usable" "libmpv.so.2" LD_LIBRARY_PATH="$work/fake_mpv"
check "the failed runs kept the boxes" \
  bash -c "[ -f '$support/bookmarked_aye.vesk' ] && [ -f '$support/recent_aye.vesk' ]"

echo "$failures failure(s)"
[ "$failures" = 0 ]
