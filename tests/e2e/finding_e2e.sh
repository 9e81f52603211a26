#!/usr/bin/env bash
# Finding and keeping an ayah in the real program, on a virtual X display of its own.
# First run: Ctrl+F, a word typed on the Persian keyboard layout, Enter, the first result
# opened from the keyboard, bookmarked from the reader's options, the reader left. The boxes
# then hold the ayah as a bookmark and as the newest recent.
# Second run: the bookmarks entry of the menu lists it, a mouse drag across the row removes
# it, the recents entry lists the ayah read. The bookmarks box is then empty.
# Screenshots of each step go to $NORAVEL_E2E_SHOTS when it is set (for a look by eye).
# Usage: finding_e2e.sh <noravel> <box_dump>
set -uo pipefail
exe="$1"
dump="$2"
source "$(dirname "$0")/e2e_lib.sh"
begin_session
start_xvfb 1400x900

click() {  # click <x> <y> in the window's coordinates
  xdotool mousemove --window "$(window_id)" "$1" "$2" click 1
}
# The tool panel's entries on the 1280 x 720 home screen.
menu_recents() { click 1130 359; }
menu_bookmarks() { click 1130 499; }

# First run.
"$exe" 2>"$work/err" &
pid=$!
check "home screen reached" wait_until is_home
sleep 1.5
keys ctrl+f
sleep 2
# "کتاب" on the Persian layout's own keys: keheh, teh, alef, beh.
setxkbmap ir && xdotool type --delay 150 "کتاب"
setxkbmap us
keys Return
sleep 2.5
shot finding-1-results
keys Down Return
sleep 2
shot finding-2-reader
# The options of the current ayah: the last of its four choices bookmarks it.
keys Menu
sleep 0.8
keys Tab Tab Tab Return
sleep 1
keys Escape
sleep 1.5
shot finding-3-back-to-results
check "still running" kill -0 "$pid"
kill -TERM "$pid"
wait "$pid"; code=$?
pid=""
check "exit code 0 (was $code)" [ "$code" = 0 ]
recents="$("$dump" "$support" recent_aye)"
bookmarks="$("$dump" "$support" bookmarked_aye)"
check "the first result of the search was read: 2:2 (recents: $(echo $recents))" [ "$(echo "$recents" | tail -1)" = "2:2" ]
check "and bookmarked (bookmarks: $(echo $bookmarks))" [ "$bookmarks" = "2:2" ]

# Second run.
"$exe" 2>"$work/err2" &
pid=$!
check "second run: home screen reached" wait_until is_home
sleep 1.5
menu_bookmarks
sleep 1.5
shot finding-4-bookmarks
# Across most of the row, slowly enough to be a drag.
win="$(window_id)"
xdotool mousemove --window "$win" 800 200 mousedown 1
for x in 760 700 620 540 460 380 300 220 160; do
  xdotool mousemove --window "$win" "$x" 200
  sleep 0.05
done
xdotool mouseup 1
sleep 1.5
shot finding-5-removed
menu_recents
sleep 1.5
shot finding-6-recents
kill -TERM "$pid"
wait "$pid"; code=$?
pid=""
check "second run: exit code 0 (was $code)" [ "$code" = 0 ]
bookmarks="$("$dump" "$support" bookmarked_aye)"
recents="$("$dump" "$support" recent_aye)"
check "the drag removed the bookmark (bookmarks: $(echo $bookmarks))" [ -z "$bookmarks" ]
check "the recents still hold 2:2 (recents: $(echo $recents))" [ "$(echo "$recents" | tail -1)" = "2:2" ]
check "nothing failed on the console" bash -c "! grep -qi 'error\|failed' '$work/err' '$work/err2'"
[ "$failures" = 0 ] || sed 's/^/     | /' "$work/err" "$work/err2"
echo "$failures failure(s)"
[ "$failures" = 0 ]
