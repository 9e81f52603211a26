#!/usr/bin/env bash
# Reader playback in the real program, heard through a real sound server: surah 108 in
# mode 3 (recitation, then translation, ayah after ayah) from a long press on its 2nd ayah,
# by the default reciter. A loopback server (audio_server.py) is laid out like the public
# archive (over HTTPS) and like the fallback archive (over HTTP), with files made here; the
# archive has no recitation of 108:2, so that one comes from the fallback. The archive and
# the fallback addresses are set in the preference file. The server's certificate authority is trusted the
# way the user's system would trust it, through the system's certificate folder, which the
# program sees in a mount namespace of its own (nothing of the machine changes). Audio goes
# to a PulseAudio server with a null sink and its own runtime folder.
# (Screens are compared with a little fuzz: glyph edges may be drawn a shade apart.)
# Then a reciter is chosen in the settings screen by keyboard and Space plays surah 108 in
# mode 1: that reciter's three files are asked for in order, 108:2 from the fallback.
# Last, in mode 1 with the default reciter and nothing kept, ayahs 1 to 2 of surah 108 are
# chosen as a range to repeat twice, by keyboard from the first ayah's options: A1 A2 A1 A2
# is heard, each file fetched once, then playback stops.
# Checks: the files are asked for in the order A2 (archive, then fallback) T2 A3 T3 and nothing
# more (each next file while the one before plays), each reaches the
# sound server as a stream while it plays, and at the end the screen looks as before the long
# press (play control back on its play label, no row marked).
# Usage: playback_e2e.sh <noravel>
set -uo pipefail
exe="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
pid="" xvfb="" pulse="" server="" watcher="" recorder=""
cleanup() {
  for p in $pid $recorder $watcher $server $pulse $xvfb; do kill -TERM "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
for tool in pulseaudio pactl sox openssl unshare python3 xdotool compare; do
  command -v "$tool" >/dev/null || { echo "FAIL - $tool is missing (scripts/setup installs it)"; exit 1; }
done
# The trust store is swapped in a mount namespace; without the right to make one there is
# nothing this test can check honestly.
if ! unshare -m --propagation private true 2>/dev/null; then
  echo "SKIP - no mount namespace can be made here (needs CAP_SYS_ADMIN)"
  exit 77
fi
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" HOME="$work"
unset QT_QPA_PLATFORM PULSE_SERVER
support="$XDG_DATA_HOME/Noravel/Noravel"
source "$here/e2e_lib.sh"

# Files: a distinct tone per ayah and language, 1.5 s each.
recitation="$work/files/data/Alafasy_128kbps" translation="$work/files/data/translations/Fooladvand_Hedayatfar_40Kbps"
mkdir -p "$recitation" "$translation" "$work/files/audio/128/ar.alafasy"
for aye in 1 2 3; do
  sox -n -r 22050 -c 1 "$recitation/10800$aye.mp3" synth 1.5 sine $((300 + 100 * aye))
  sox -n -r 22050 -c 1 "$translation/10800$aye.mp3" synth 1.5 sine $((800 + 100 * aye))
done
# The archive answers 404 for 108:2; the fallback has it under its global number, 6206.
mv "$recitation/108002.mp3" "$work/files/audio/128/ar.alafasy/6206.mp3"

# A certificate authority of our own and the server's certificate for 127.0.0.1.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Noravel test CA" \
  -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" \
  -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n' >"$work/ext.cnf"
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" \
  -CAcreateserial -days 2 -extfile "$work/ext.cnf" -out "$work/server.pem" 2>/dev/null
# The system's certificate folder with our authority added, as update-ca-certificates would.
mkdir "$work/certs"
cp -a /etc/ssl/certs/. "$work/certs/"
cp "$work/ca.pem" "$work/certs/noravel-test-ca.pem"
cat "$work/ca.pem" >>"$work/certs/ca-certificates.crt"
openssl rehash "$work/certs" 2>/dev/null

python3 "$here/audio_server.py" "$work/files" "$work/requests.log" "$work/server.pem" \
  "$work/server.key" "$work/ports" &
server=$!
check "audio server started" wait_until test -s "$work/ports"
read -r http_port https_port <"$work/ports"

# The sound server: a null sink, reached through $XDG_RUNTIME_DIR/pulse/native as usual.
cat >"$work/pulse.pa" <<PA
load-module module-native-protocol-unix auth-anonymous=1
load-module module-null-sink sink_name=e2e_sink
set-default-sink e2e_sink
PA
pulseaudio -n -F "$work/pulse.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  --disable-shm=yes --log-target=file:"$work/pulse.log" 2>>"$work/pulse.log" &
pulse=$!
pulse_ready() { pactl info >/dev/null 2>&1; }
check "sound server started" wait_until pulse_ready
# While the test runs, the streams the sound server plays, one line per look.
( while :; do pactl list sink-inputs 2>/dev/null | grep -E 'media.name|application.name' | tr -d '\t' | paste -sd' '; sleep 0.2; done ) >"$work/streams.log" 2>/dev/null &
watcher=$!

# The program's settings: mode 3 and the loopback archives.
mkdir -p "$support"
cat >"$support/tallowen.json" <<JSON
{
  "karvest.playingSoundMode": 3,
  "karvest.audioArchiveUrl": "https://127.0.0.1:$https_port/data/",
  "karvest.audioFallbackUrl": "http://127.0.0.1:$http_port/audio/"
}
JSON

start_xvfb 1400x900
unshare -m --propagation private \
  bash -c 'mount --bind "$1" /etc/ssl/certs && exec "$2"' _ "$work/certs" "$exe" 2>"$work/err" &
pid=$!
check "home screen reached" wait_until is_home
sleep 1.5   # the content area opens on the surah list just after the home screen
keys Down
xdotool key --delay 15 $(printf 'Down %.0s' $(seq 107))
keys Return
sleep 2
shot playback-1-surah108
# Everything the sink plays is recorded from its monitor.
parec -d e2e_sink.monitor --latency-msec=1000 --file-format=wav --format=s16le --rate=22050 --channels=1 \
  "$work/heard.wav" 2>>"$work/pulse.log" &
recorder=$!
shot playback-1-surah108
import -display "$DISPLAY" -window root "$work/before.png"

# Press and hold on the 2nd ayah (its row is the second of the three).
read -r wx wy < <(xdotool getwindowgeometry "$(window_id)" | awk '/Position/ { split($2, p, ","); print p[1], p[2] }')
xdotool mousemove $((wx + 490)) $((wy + 255)) mousedown 1 sleep 1.2 mouseup 1
sleep 1
import -display "$DISPLAY" -window root "$work/during.png"
shot playback-2-playing
asked_for_all() { [ "$(wc -l <"$work/requests.log")" -ge 5 ]; }
check "five addresses asked for" wait_until asked_for_all
looks_as_before() {
  import -display "$DISPLAY" -window root "$work/after.png" 2>/dev/null &&
    [ "$(compare -metric AE -fuzz 15% "$work/before.png" "$work/after.png" null: 2>&1)" = 0 ]
}
check "at the end the screen is as before the long press (play label, no row marked)" \
  wait_until looks_as_before
shot playback-3-ended
if ! looks_as_before; then
  echo "     | differs from before the long press at: $(compare "$work/before.png" "$work/after.png" -compose src png:- | convert - -trim info:- | cut -d' ' -f3,4)"
  echo "     | streams: $(tail -3 "$work/streams.log" | paste -sd'|')"
  if [ -n "${NORAVEL_E2E_SHOTS:-}" ]; then cp "$work/before.png" "$work/after.png" "$NORAVEL_E2E_SHOTS/"; fi
fi
check "while playing, the screen showed it" \
  bash -c "[ \"\$(compare -metric AE -fuzz 15% '$work/before.png' '$work/during.png' null: 2>&1)\" -gt 1000 ]"
sleep 1
kill -TERM "$recorder"; wait "$recorder" 2>/dev/null; recorder=""
check "still running" kill -0 "$pid"
kill -TERM "$pid"; wait "$pid"; code=$?; pid=""
check "exit code 0 (was $code)" [ "$code" = 0 ]

requests="$(cat "$work/requests.log")"
expected="https /data/Alafasy_128kbps/108002.mp3
http /audio/128/ar.alafasy/6206.mp3
https /data/translations/Fooladvand_Hedayatfar_40Kbps/108002.mp3
https /data/Alafasy_128kbps/108003.mp3
https /data/translations/Fooladvand_Hedayatfar_40Kbps/108003.mp3"
check "asked for A2 (archive, then fallback) T2 A3 T3 and nothing else (was: $(echo $requests))" [ "$requests" = "$expected" ]
kept() { [ -n "$(find "$1" -name "$2" -size +0 2>/dev/null)" ]; }
kept_per_reciter() { kept "$support/alafasy" 108002.mp3 && kept "$support/alafasy" 108003.mp3 && kept "$support/translation" 108003.mp3; }
check "the files are kept per reciter and language" kept_per_reciter
check "the player's stream reached the sound server" grep -q 'application.name = "mpv"' "$work/streams.log"
# A2 500 Hz, T2 1000 Hz, A3 600 Hz, T3 1100 Hz, each 1.5 s.
python3 "$here/tones.py" "$work/heard.wav" 400 500 600 900 1000 1100 >"$work/tones"
heard="$(cut -d' ' -f1 "$work/tones" | paste -sd' ')"
check "heard A2 T2 A3 T3 in that order (heard: $heard Hz)" [ "$heard" = "500 1000 600 1100" ]
# Once each and not cut short: a file played twice would be heard for 3 s. The recorder of
# a busy machine may lose a few hundred milliseconds, hence the wide bounds.
check "each once, not cut short (seconds: $(cut -d' ' -f2 "$work/tones" | paste -sd' '))" \
  awk '$2 < 0.9 || $2 > 2.2 { bad = 1 } END { exit bad }' "$work/tones"

# A reciter chosen in the settings screen by keyboard, then Space on surah 108 in mode 1:
# that reciter's three files in order, the one the archive lacks from the fallback.
husary="$work/files/data/Husary_128kbps"
mkdir -p "$husary" "$work/files/audio/128/ar.husary"
for aye in 1 3; do sox -n -r 22050 -c 1 "$husary/10800$aye.mp3" synth 0.5 sine 700; done
sox -n -r 22050 -c 1 "$work/files/audio/128/ar.husary/6206.mp3" synth 0.5 sine 700
python3 - "$support/tallowen.json" <<'PY'
import json, sys
path = sys.argv[1]
prefs = json.load(open(path))
prefs["karvest.playingSoundMode"] = 1
json.dump(prefs, open(path, "w"))
PY
: >"$work/requests.log"
unshare -m --propagation private \
  bash -c 'mount --bind "$1" /etc/ssl/certs && exec "$2"' _ "$work/certs" "$exe" 2>>"$work/err" &
pid=$!
check "home screen reached again" wait_until is_home
sleep 1.5
shot playback-4-home
read -r wx wy < <(xdotool getwindowgeometry "$(window_id)" | awk '/Position/ { split($2, p, ","); print p[1], p[2] }')
# The settings control, under the home screen's menu.
xdotool mousemove $((wx + 1120)) $((wy + 573)) click 1
sleep 1.5
shot playback-5-settings
# Down reaches the reciters in the table's order: the fourth is Husary's.
keys Down Down Down Down Return
shot playback-6-chosen
# On to the save button: the other reciters, the fonts and the theme, then the delete controls of the
# reciter and the translation that already have files.
xdotool key --delay 60 $(printf 'Down %.0s' $(seq 14))
keys Return
saved() { grep -q '"karvest.qari": *"husary"' "$support/tallowen.json"; }
check "the reciter chosen by keyboard is saved" wait_until saved
sleep 1
keys Down
xdotool key --delay 15 $(printf 'Down %.0s' $(seq 107))
keys Return
sleep 2
keys space
husary_asked() { [ "$(grep -c 'Husary\|husary' "$work/requests.log")" -ge 4 ]; }
check "the chosen reciter's files asked for" wait_until husary_asked
sleep 2
kill -TERM "$pid"; wait "$pid"; pid=""
requests="$(cat "$work/requests.log")"
expected="https /data/Husary_128kbps/108001.mp3
https /data/Husary_128kbps/108002.mp3
http /audio/128/ar.husary/6206.mp3
https /data/Husary_128kbps/108003.mp3"
check "asked for Husary's 108:1, 108:2 (archive, then fallback), 108:3 (was: $(echo $requests))" [ "$requests" = "$expected" ]

# A range repeated twice. The default reciter again, in mode 1, with nothing kept, so that
# each of its files is fetched in this run.
rm -rf "$support/alafasy"
python3 - "$support/tallowen.json" <<'PY'
import json, sys
path = sys.argv[1]
prefs = json.load(open(path))
prefs["karvest.qari"] = "alafasy"
prefs["karvest.playingSoundMode"] = 1
json.dump(prefs, open(path, "w"))
PY
: >"$work/requests.log"
unshare -m --propagation private \
  bash -c 'mount --bind "$1" /etc/ssl/certs && exec "$2"' _ "$work/certs" "$exe" 2>>"$work/err" &
pid=$!
check "home screen reached a third time" wait_until is_home
sleep 1.5
keys Down
xdotool key --delay 15 $(printf 'Down %.0s' $(seq 107))
keys Return
sleep 2
import -display "$DISPLAY" -window root "$work/before.png"
parec -d e2e_sink.monitor --latency-msec=1000 --file-format=wav --format=s16le --rate=22050 --channels=1 \
  "$work/heard-range.wav" 2>>"$work/pulse.log" &
recorder=$!
# The options of the current ayah (the first), then "repeat from this ayah"; the range dialog
# opens on "to"'s more button: to ayah 2, on to the count's more button: twice, then play.
keys Menu
sleep 1
keys Tab Tab Tab Tab Return
sleep 1
shot playback-7-range
keys Up Tab Tab Up Tab
shot playback-8-range-chosen
keys Return
asked_for_range() { [ "$(wc -l <"$work/requests.log")" -ge 3 ]; }
check "the range's files asked for" wait_until asked_for_range
check "at the end of the range the screen is as before (play label, no row marked)" \
  wait_until looks_as_before
shot playback-9-range-ended
sleep 1
kill -TERM "$recorder"; wait "$recorder" 2>/dev/null; recorder=""
kill -TERM "$pid"; wait "$pid"; pid=""
requests="$(cat "$work/requests.log")"
expected="https /data/Alafasy_128kbps/108001.mp3
https /data/Alafasy_128kbps/108002.mp3
http /audio/128/ar.alafasy/6206.mp3"
check "each file of the range fetched once, A1 then A2 (archive, then fallback), nothing else (was: $(echo $requests))" \
  [ "$requests" = "$expected" ]
# A1 400 Hz, A2 500 Hz, each 1.5 s.
python3 "$here/tones.py" "$work/heard-range.wav" 400 500 600 >"$work/tones-range"
heard="$(cut -d' ' -f1 "$work/tones-range" | paste -sd' ')"
check "heard A1 A2 A1 A2 (heard: $heard Hz)" [ "$heard" = "400 500 400 500" ]
check "each in full, once a pass (seconds: $(cut -d' ' -f2 "$work/tones-range" | paste -sd' '))" \
  awk '$2 < 0.9 || $2 > 2.2 { bad = 1 } END { exit bad }' "$work/tones-range"

[ "$failures" = 0 ] || { grep -v 'pw.conf' "$work/err" | sed 's/^/     | /'; }
echo "$failures failure(s)"
[ "$failures" = 0 ]
