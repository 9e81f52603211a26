#!/usr/bin/env bash
# What a screen reader finds in the real program: on a virtual X display of its own, with a
# session bus and an accessibility bus of its own, the program's tree is walked over AT-SPI
# on the home screen, in the reader (surah 1, opened from the list with the keyboard, then at
# its end) and on the search screen. a11y_walk.py holds the table of what each screen must show.
# Usage: a11y_e2e.sh <noravel> <python3 with pyatspi> <at-spi-bus-launcher>
set -uo pipefail
exe="$1"
python="$2"
launcher_exe="$3"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/e2e_lib.sh"

if [ -z "${NORAVEL_A11Y_ON_BUS:-}" ]; then
  begin_session
  start_xvfb 1400x900
  export work
  # The buses end with the session; the program and the launcher are ended by the inner run.
  NORAVEL_A11Y_ON_BUS=1 dbus-run-session -- bash "$0" "$@"
  exit $?
fi

launcher=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; [ -n "$launcher" ] && kill -TERM "$launcher" 2>/dev/null' EXIT
pid=""
"$launcher_exe" --launch-immediately 2>"$work/launcher.log" &
launcher=$!
has_a11y_bus() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1
}
check "accessibility bus up" wait_until has_a11y_bus

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$exe" 2>"$work/err" &
pid=$!
check "home screen reached" wait_until is_home
walk() { "$python" "$here/a11y_walk.py" "$pid" "$1" || failures=$((failures + 1)); }

walk home
shot a11y-1-home
# The surah list has the keyboard on the home screen: its first row is surah 1.
keys Down Return
walk reader
shot a11y-2-reader
keys End
walk reader-end
shot a11y-3-reader-end
keys Escape ctrl+f
walk search
shot a11y-4-search

check "still running" kill -0 "$pid"
kill -TERM "$pid"
wait "$pid"; code=$?
pid=""
check "exit code 0 (was $code)" [ "$code" = 0 ]
[ "$failures" = 0 ] || sed 's/^/     | /' "$work/err" "$work/launcher.log"
echo "$failures failure(s)"
[ "$failures" = 0 ]
