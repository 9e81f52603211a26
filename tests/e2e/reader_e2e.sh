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
source "$(dirname "$0")/e2e_lib.sh"
begin_session
start_xvfb 1400x900

"$exe" 2>"$work/err" &
pid=$!
check "home screen reached" wait_until is_home
sleep 1.5   # the content area opens on the surah list just after the home screen
shot reader-1-home
keys Down Down Return
sleep 2
shot reader-2-surah2
keys ctrl+g
sleep 0.8
keys 2 5 5
shot reader-3-dialog
keys Return
sleep 1.5
shot reader-4-ayah255
# The options of the current ayah: the last of its four choices (un)bookmarks it.
keys Menu
sleep 0.8
keys Tab Tab Tab Return
sleep 1
shot reader-5-bookmarked
keys Escape
sleep 1
shot reader-6-back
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
shot reader-7-ayah18
kill -TERM "$pid"
wait "$pid"; code=$?
pid=""
check "second run: exit code 0 (was $code)" [ "$code" = 0 ]
recents="$("$dump" "$support" recent_aye)"
check "second run: the newest recent is 2:18 (were: $(echo $recents))" [ "$(echo "$recents" | tail -1)" = "2:18" ]
[ "$failures" = 0 ] || sed 's/^/     | /' "$work/err" "$work/err2"
echo "$failures failure(s)"
[ "$failures" = 0 ]
