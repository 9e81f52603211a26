# Shared by the end-to-end scripts that drive the program on a virtual X display of their
# own. Source it after setting $work (a temporary folder the script removes), or call
# begin_session, which makes one.

# A session of one program at a time: a temporary $work removed at exit with the program
# ($pid) and the display ($xvfb), and every folder the program uses inside it; $support is
# its application-support folder.
begin_session() {
  work="$(mktemp -d)"
  pid=""
  xvfb=""
  trap 'end_session' EXIT
  mkdir -m 700 "$work/run"
  export XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" HOME="$work"
  unset QT_QPA_PLATFORM
  support="$XDG_DATA_HOME/Noravel/Noravel"
}
end_session() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$xvfb" ] && kill -TERM "$xvfb" 2>/dev/null
  rm -rf "$work"
}

# A display of our own: Xvfb picks a free number itself and writes it once it accepts
# connections. A number picked here could be another run's: its server answered the check
# (while ours was still failing on the lock) and went away with that run, taking the
# display from under this one. -noreset keeps the server from regenerating (and refusing
# connections) whenever its last client leaves. Sets $xvfb and exports DISPLAY; exits the
# script when no server starts.
start_xvfb() {  # start_xvfb <width>x<height>
  local i
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" \
    2>"$work/xvfb.log" &
  xvfb=$!
  for i in $(seq 300); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$work/display" ]; then
    echo "FAIL - no virtual X server could be started"
    cat "$work/xvfb.log"
    exit 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"
}

failures=0
check() {  # check <description> <command...>; on failure shows $errfile when set
  local what="$1"; shift
  if "$@"; then
    echo "ok   - $what"
  else
    echo "FAIL - $what"; failures=$((failures + 1))
    [ -n "${errfile:-}" ] && [ -f "$errfile" ] && sed 's/^/     | /' "$errfile"
  fi
  return 0
}
# Waits up to a minute, however long each look takes: the program's speed is not what these
# tests measure.
wait_until() {
  local end=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$end" ]; do "$@" && return 0; sleep 0.1; done
  "$@"
}
is_home() { xwininfo -root -tree 2>/dev/null | grep -qF '"Noravel": ("noravel" "Noravel")  1280x720'; }
# Screenshots go to $NORAVEL_E2E_SHOTS when it is set (for a look by eye).
shot() {  # shot <name>
  [ -n "${NORAVEL_E2E_SHOTS:-}" ] || return 0
  mkdir -p "$NORAVEL_E2E_SHOTS"
  import -display "$DISPLAY" -window root "$NORAVEL_E2E_SHOTS/$1.png" 2>/dev/null || true
}
window_id() { xdotool search --name '^Noravel$' | head -1; }
keys() {  # keys <key>... to the program's window
  xdotool windowfocus --sync "$(window_id)" 2>/dev/null || true
  xdotool key --delay 120 "$@"
}
