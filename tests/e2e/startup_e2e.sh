#!/usr/bin/env bash
# Start-up and shut-down of the real program on a virtual X display of its own:
#  - first run with no support folder; SIGTERM and SIGINT end it with 0 and release the boxes;
#  - the splash refuses a close request, the home window accepts it, same teardown;
#  - a second copy while the boxes are held: one console line, the error window and no
#    main window of its own, non-zero exit; the first copy is unaffected;
#  - a bookmarks box with a damaged frame in its middle: the window says so, the bookmarks
#    screen looks exactly as with the undamaged bookmarks alone, the box keeps them and the
#    damaged frame is saved beside it.
# Usage: startup_e2e.sh <noravel> <x11_close_window> <box_dump>
set -uo pipefail
exe="$1"
closer="$2"
dump="$3"
work="$(mktemp -d)"
pids=()
xvfb=""
cleanup() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
  [ -n "$xvfb" ] && kill -TERM "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"
unset QT_QPA_PLATFORM  # the windows must appear on the X display

source "$(dirname "$0")/e2e_lib.sh"
start_xvfb 1920x1080
# A folder whose parents do not exist yet, as on a first run.
export XDG_DATA_HOME="$work/first/run/data"
support="$XDG_DATA_HOME/Noravel/Noravel"

# xwininfo fails when a window goes away while it walks the tree; callers retry.
tree() {
  local i
  for i in 1 2 3 4 5; do xwininfo -root -tree 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
main_windows() {  # main windows of the program on the display (title "Noravel")
  local t
  t="$(tree)" || return 1
  grep -c '"Noravel": ("noravel" "Noravel")' <<<"$t"
}
has_window() {
  local t
  t="$(tree)" || return 1
  grep -qF -- "$1" <<<"$t"
}
is_home() { has_window '"Noravel": ("noravel" "Noravel")  1280x720'; }
locks_absent() { ! compgen -G "$support/*.lock" >/dev/null; }
locks_present() { [ -f "$support/bookmarked_aye.lock" ] && [ -f "$support/recent_aye.lock" ]; }

start() {  # start <stderr file>; sets pid
  errfile="$1"
  "$exe" 2>"$1" &
  pid=$!
  pids+=("$pid")
}
finish() {  # finish <pid>; sets code (a hang is caught by the test's time limit)
  wait "$1"; code=$?
}

for sig in TERM INT; do
  start "$work/$sig.err"
  check "SIG$sig run: main window appears" wait_until has_window '"Noravel": ("noravel" "Noravel")'
  check "SIG$sig run: support folder created with both boxes locked" locks_present
  kill -"$sig" "$pid"
  finish "$pid"
  check "SIG$sig run: exit code 0 (was $code)" [ "$code" = 0 ]
  check "SIG$sig run: lock files removed" locks_absent
  check "SIG$sig run: box files kept" [ -f "$support/bookmarked_aye.vesk" -a -f "$support/recent_aye.vesk" ]
  check "SIG$sig run: nothing said on failure" bash -c "! grep -q 'start-up failed' '$work/$sig.err'"
done

start "$work/close.err"
check "close run: main window appears" wait_until has_window '"Noravel": ("noravel" "Noravel")'
if ! is_home; then
  "$closer" "Noravel" >/dev/null
  sleep 0.5
  check "close run: the splash refuses to close" kill -0 "$pid"
fi
check "close run: home frame reached" wait_until is_home
check "close run: still running on the home screen" kill -0 "$pid"
"$closer" "Noravel" >/dev/null
finish "$pid"
check "close run: exit code 0 (was $code)" [ "$code" = 0 ]
check "close run: lock files removed" locks_absent

start "$work/first.err"
first=$pid
check "locked run: first copy shows its window" wait_until has_window '"Noravel": ("noravel" "Noravel")'
start "$work/second.err"
second=$pid
check "locked run: the second copy shows the error window" \
  wait_until has_window '"Noravel — خطا": ("noravel" "Noravel")'
check "locked run: one start-up line on the console" \
  [ "$(grep -c '^noravel: start-up failed: ' "$work/second.err")" = 1 ]
check "locked run: the line names the cause" grep -q 'already open in another process' "$work/second.err"
check "locked run: no main window of the second copy" [ "$(main_windows)" = 1 ]
"$closer" "Noravel — خطا" >/dev/null
finish "$second"
check "locked run: second copy exits non-zero (was $code)" [ "$code" != 0 ]
check "locked run: the first copy still holds its boxes" locks_present
check "locked run: the first copy is still running" kill -0 "$first"
kill -TERM "$first"
finish "$first"
check "locked run: first copy exits 0 (was $code)" [ "$code" = 0 ]
check "locked run: lock files removed" locks_absent

# Five bookmarks of surah 1, built from the file format; the third gets four bytes flipped.
# "reference" holds the other four as they are, "damaged" all five; cut.bin is the third.
python3 - "$work" <<'EOF'
import os, struct, sys, zlib
work = sys.argv[1]
def num(x): return b"\x01" + struct.pack("<d", float(x))
def text(s):
    b = s.encode()
    return b"\x04" + struct.pack("<I", len(b)) + b
def frame(verse):
    fields = [num(verse), text("الحمد لله رب العالمين"), num(1), num(verse), num(1), num(1), num(1),
              text("ترجمهٔ آزمایشی %d" % verse), text(""), text("الحمد"), text("جمعه ۰۱ فروردین  ۱۴۰۳ - ٩:٥")]
    record = b"\x20" + bytes([len(fields)]) + b"".join(bytes([n]) + v for n, v in enumerate(fields))
    head = b"\x00" + struct.pack("<I", verse) + record
    head = struct.pack("<I", 4 + len(head) + 4) + head
    return head + struct.pack("<I", zlib.crc32(head))
frames = [frame(v) for v in range(1, 6)]
bad = bytearray(frames[2])
for i in range(len(bad) // 2, len(bad) // 2 + 4):
    bad[i] ^= 0x5A
for name, content in (("reference", frames[:2] + frames[3:]), ("damaged", frames[:2] + [bytes(bad)] + frames[3:])):
    folder = os.path.join(work, name, "Noravel", "Noravel")
    os.makedirs(folder)
    with open(os.path.join(folder, "bookmarked_aye.vesk"), "wb") as f:
        f.write(b"".join(content))
with open(os.path.join(work, "cut.bin"), "wb") as f:
    f.write(bad)
EOF
bookmarks_screen() {  # bookmarks_screen <name>: a run on $work/<name>, its screenshot in <name>.png
  XDG_DATA_HOME="$work/$1" QT_LOGGING_RULES="noravel.ui.debug=true" "$exe" 2>"$work/$1.err" &
  pid=$!
  pids+=("$pid")
  errfile="$work/$1.err"
  check "$1 run: home screen reached" wait_until is_home
  sleep 1.5
  xdotool mousemove --window "$(window_id)" 1130 499 click 1  # the menu's bookmarks entry
  sleep 2
  import -display "$DISPLAY" -window root "$work/$1.png"
  shot "startup-bookmarks-$1"
  kill -TERM "$pid"
  finish "$pid"
  check "$1 run: exit code 0 (was $code)" [ "$code" = 0 ]
}
notice="برخی از آیه‌های ذخیره‌شده آسیب دیده بودند؛ آیه‌های سالم بازیابی شدند و بخش آسیب‌دیده کنار گذاشته شد."
bookmarks_screen reference
check "reference run: no notice" bash -c "! grep -qF '$notice' '$work/reference.err'"
bookmarks_screen damaged
check "damaged run: the repair is on the console" \
  grep -q 'box "bookmarked_aye": cut .* damaged bytes in 1 range,' "$work/damaged.err"
check "damaged run: the window showed the notice" grep -qF "snack bar: $notice" "$work/damaged.err"
diff_pixels="$(compare -metric AE -fuzz 15% "$work/reference.png" "$work/damaged.png" null: 2>&1)"
check "damaged run: the bookmarks screen shows the four undamaged bookmarks (pixels differing: $diff_pixels)" \
  [ "$diff_pixels" = 0 ]
support="$work/damaged/Noravel/Noravel"
kept="$("$dump" "$support" bookmarked_aye | paste -sd' ')"
check "damaged run: the box keeps them (bookmarks: $kept)" [ "$kept" = "1:1 1:2 1:4 1:5" ]
check "damaged run: the damaged frame is saved beside the box" \
  cmp -s "$work/cut.bin" "$(compgen -G "$support/bookmarked_aye.vesk.damaged-*" | head -1)"
errfile=""

echo "$failures failure(s)"
[ "$failures" = 0 ]
