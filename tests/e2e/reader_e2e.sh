#!/usr/bin/env bash
# The reader in the real program, driven from the keyboard on a virtual X display of its own:
# home -> surah list -> surah 2 -> ayah dialog, 255 -> bookmark it from the options -> back.
# After the program has ended, the recents box holds 2:255 and the bookmarks box 2:255.
# A second run ends the program while the reader is open at 2:18: leaving that way counts
# too, and its recent is written before the boxes close.
# Screenshots of each step go to $NORAVEL_E2E_SHOTS when it is set (for a look by eye).
# Usage: reader_e2e.sh <noravel> <box_dump>
set -uo pipefail
exe="$1"
dump="$2"
work="$(mktemp -d)"
pid=""
xvfb=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$xvfb" ] && kill -TERM "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" HOME="$work"
unset QT_QPA_PLATFORM
support="$XDG_DATA_HOME/Noravel/Noravel"

# Our own display; -noreset keeps the server from regenerating (and refusing connections)
# whenever its last client leaves.
for attempt in $(seq 20); do
  n=$((300 + RANDOM % 600))
  Xvfb ":$n" -screen 0 1400x900x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
  xvfb=$!
  for i in $(seq 100); do
    kill -0 "$xvfb" 2>/dev/null || break
    xwininfo -display ":$n" -root >/dev/null 2>&1 && break
    sleep 0.1
  done
  if kill -0 "$xvfb" 2>/dev/null && xwininfo -display ":$n" -root >/dev/null 2>&1; then
    export DISPLAY=":$n"
    break
  fi
  wait "$xvfb" 2>/dev/null
  xvfb=""
done
[ -n "$xvfb" ] || { echo "FAIL - no virtual X server could be started"; exit 1; }

failures=0
check() {
  local what="$1"; shift
  if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; failures=$((failures + 1)); fi
}
wait_until() {  # up to a minute
  local i
  for i in $(seq 600); do "$@" && return 0; sleep 0.1; done
  return 1
}
is_home() { xwininfo -root -tree 2>/dev/null | grep -qF '"Noravel": ("noravel" "Noravel")  1280x720'; }
shot() {
  [ -n "${NORAVEL_E2E_SHOTS:-}" ] || return 0
  mkdir -p "$NORAVEL_E2E_SHOTS"
  import -display "$DISPLAY" -window root "$NORAVEL_E2E_SHOTS/reader-$1.png" 2>/dev/null || true
}
keys() {  # keys <key>... to the program's window
  local win
  win="$(xdotool search --name '^Noravel$' | head -1)"
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool key --delay 120 "$@"
}

"$exe" 2>"$work/err" &
pid=$!
check "home screen reached" wait_until is_home
sleep 1.5   # the content area opens on the surah list just after the home screen
shot 1-home
keys Down Down Return
sleep 2
shot 2-surah2
keys ctrl+g
sleep 0.8
keys 2 5 5
shot 3-dialog
keys Return
sleep 1.5
shot 4-ayah255
# The options of the current ayah: the last of its four choices (un)bookmarks it.
keys Menu
sleep 0.8
keys Tab Tab Tab Return
sleep 1
shot 5-bookmarked
keys Escape
sleep 1
shot 6-back
check "still running" kill -0 "$pid"
kill -TERM "$pid"
wait "$pid"; code=$?
pid=""
check "exit code 0 (was $code)" [ "$code" = 0 ]
check "nothing failed on the console" bash -c "! grep -qi 'error\|failed' '$work/err'"
recents="$("$dump" "$support" recent_aye)"
bookmarks="$("$dump" "$support" bookmarked_aye)"
check "the recents hold 2:255 (were: $(echo $recents))" [ "$(echo "$recents" | tail -1)" = "2:255" ]
check "the bookmarks hold 2:255 (were: $(echo $bookmarks))" [ "$bookmarks" = "2:255" ]

"$exe" 2>"$work/err2" &
pid=$!
check "second run: home screen reached" wait_until is_home
sleep 1.5
keys Down Down Return
sleep 2
keys ctrl+g
sleep 0.8
keys 1 8 Return
sleep 1.5
shot 7-ayah18
kill -TERM "$pid"
wait "$pid"; code=$?
pid=""
check "second run: exit code 0 (was $code)" [ "$code" = 0 ]
recents="$("$dump" "$support" recent_aye)"
check "second run: the newest recent is 2:18 (were: $(echo $recents))" [ "$(echo "$recents" | tail -1)" = "2:18" ]
[ "$failures" = 0 ] || sed 's/^/     | /' "$work/err" "$work/err2"
echo "$failures failure(s)"
[ "$failures" = 0 ]
