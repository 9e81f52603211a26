#!/usr/bin/env bash
# Download ahead in the real program, driven from the keyboard, stopped dead half-way and
# started again. A loopback server (audio_server.py) is laid out like the public archive and
# holds the default reciter's files of juz 30 (78:1 to 114:6, 564 files), each a short tone
# with a tag naming it, so that no two are alike. Every request after the first half of the
# files gets half its body, and the rest only once the test allows it: the kill finds files
# under way, however fast the machine. The archive address is set in the preference file.
# Run 1: surah list -> the header's download control -> juz 30 (End), the reciter's audio,
# Start. Once half the files have been asked for, the program gets SIGKILL.
# Checks then: at least one file was cut off mid-body; every .mp3 in the cache is byte for
# byte the served file (a transfer cut off may leave a temporary file under a name of its
# own, never a partial file under an ayah's name); no file was asked for twice.
# Run 2: the same download started the same way, until the program logs its end. Checks:
# it ends complete with nothing failed, and says it fetched exactly the files that were not
# complete before the restart; all 564 files are in the cache, each byte for byte the served
# one; no file complete before the restart was asked for again, and none was asked for twice
# in this run (a file cut off by the kill may be asked for once more); nothing but the
# reciter's archive folder was asked for; the program then ends cleanly.
# Usage: ahead_e2e.sh <noravel>
set -uo pipefail
exe="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/e2e_lib.sh"
begin_session
server=""
trap '[ -n "$server" ] && kill -TERM "$server" 2>/dev/null; end_session' EXIT
for tool in sox python3 cmp; do
  command -v "$tool" >/dev/null || { echo "FAIL - $tool is missing (scripts/setup installs it)"; exit 1; }
done

# The served files: one tone, and under each ayah's name that tone with an ID3v1 tag (a
# valid trailer of an MP3 file) naming the ayah.
served="$work/files/data/Alafasy_128kbps"
mkdir -p "$served"
sox -n -r 22050 -c 1 "$work/tone.mp3" synth 0.3 sine 440
python3 - "$work/tone.mp3" "$served" >"$work/expected" <<'PY'
import os, sys
tone = open(sys.argv[1], "rb").read()
# Ayahs of surahs 78 to 114.
counts = [40, 46, 42, 29, 19, 36, 25, 22, 17, 19, 26, 30, 20, 15, 21, 11, 8, 8, 19, 5, 8, 8,
          11, 11, 8, 3, 9, 5, 4, 7, 3, 6, 3, 5, 4, 5, 6]
for surah, count in enumerate(counts, start=78):
    for ayah in range(1, count + 1):
        name = f"{surah:03d}{ayah:03d}.mp3"
        tag = b"TAG" + name.encode().ljust(30, b"\0") + bytes(94) + b"\xff"
        with open(os.path.join(sys.argv[2], name), "wb") as f:
            f.write(tone + tag)
        print(name)
PY
total=$(wc -l <"$work/expected")
check "564 files served (were $total)" [ "$total" = 564 ]

python3 "$here/audio_server.py" "$work/files" "$work/requests.log" - - "$work/ports" \
  --hold-after $((total / 2)) "$work/release" &
server=$!
check "audio server started" wait_until test -s "$work/ports"
read -r port _ <"$work/ports"
: >"$work/requests.log"

mkdir -p "$support"
cat >"$support/tallowen.json" <<JSON
{
  "karvest.audioArchiveUrl": "http://127.0.0.1:$port/data/",
  "karvest.audioFallbackUrl": "http://127.0.0.1:$port/audio/"
}
JSON
# The dialog's estimate is logged once it is in: only then does Start answer.
export QT_LOGGING_RULES="noravel.audio.debug=true"
cache="$support/alafasy"

estimates() { grep 'download ahead estimate' "$1"; }
estimated() { estimates "$1" >/dev/null; }
last_estimate_is() { estimates "$1" | tail -1 | grep -qF "$2"; }
# From the surah list's filter: back to the header's download control, and Enter. The dialog
# opens on its first choice (one juz); Tab to the juz, End for juz 30; Tab past the disabled
# next-juz control to the recitation, Enter; Tab past the other two choices to Start, Enter.
start_download() {  # start_download <stderr of the program>
  keys shift+Tab shift+Tab Return
  check "$2: the dialog opened and estimated" wait_until estimated "$1"
  keys Tab Tab Tab End Tab Return Tab Tab Tab
  shot "ahead-$2-dialog"
  check "$2: the estimate is of juz 30, the recitation, $3 present ($(estimates "$1" | tail -1))" \
    wait_until last_estimate_is "$1" "(juz 30, audio 1): $3 of 564 files present"
  keys Return
}
served_line() { sed 's|^http /data/Alafasy_128kbps/||'; }
# The names of the .mp3 files in the cache that are (or are not) the served file exactly.
cache_files() {  # cache_files whole|partial
  find "$cache" -name '*.mp3' 2>/dev/null | while read -r f; do
    if cmp -s "$f" "$served/$(basename "$f")"; then
      [ "$1" = whole ] && basename "$f"
    else
      [ "$1" = partial ] && basename "$f"
    fi
  done | sort
}

start_xvfb 1400x900
"$exe" 2>"$work/err1" &
pid=$!
check "run 1: home screen reached" wait_until is_home
sleep 1.5   # the content area opens on the surah list just after the home screen
start_download "$work/err1" "run 1" 0
half() { [ "$(wc -l <"$work/requests.log")" -gt $((total / 2)) ]; }
check "run 1: half the files asked for, and one more, held mid-body" wait_until half
shot ahead-run1-half
kill -KILL "$pid"
wait "$pid" 2>/dev/null
pid=""
cp "$work/requests.log" "$work/requests1.log"
served_line <"$work/requests1.log" | sort >"$work/asked1"
cache_files whole >"$work/whole1"
cache_files partial >"$work/partial1"
others=$(find "$cache" -type f ! -name '*.mp3' 2>/dev/null | wc -l)
echo "     | at the kill: $(wc -l <"$work/asked1") asked for, $(wc -l <"$work/whole1") whole," \
  "$others other file(s) in the cache"
check "run 1: some files complete at the kill" [ -s "$work/whole1" ]
check "run 1: some files cut off mid-body by the kill" [ -n "$(comm -23 "$work/asked1" "$work/whole1")" ]
check "run 1: no partial file under an ayah's name (were: $(paste -sd' ' "$work/partial1"))" \
  [ ! -s "$work/partial1" ]
check "run 1: no file asked for twice ($(uniq -d "$work/asked1" | paste -sd' '))" \
  [ -z "$(uniq -d "$work/asked1")" ]

: >"$work/requests.log"
touch "$work/release"
"$exe" 2>"$work/err2" &
pid=$!
check "run 2: home screen reached" wait_until is_home
sleep 1.5
start_download "$work/err2" "run 2" "$(wc -l <"$work/whole1")"
ended() { grep -q 'download ahead ended' "$work/err2"; }
check "run 2: the download ended" wait_until ended
shot ahead-run2-ended
missing=$((total - $(wc -l <"$work/whole1")))
ending="$(grep -o 'download ahead ended.*' "$work/err2")"
check "run 2: complete, $missing fetched, none failed (was: $ending)" \
  [ "$ending" = "download ahead ended (1): $total of $total files complete, $missing fetched, 0 failed" ]
served_line <"$work/requests.log" | sort >"$work/asked2"
cache_files whole >"$work/whole2"
check "run 2: all $total files whole in the cache (were $(wc -l <"$work/whole2"))" \
  cmp -s "$work/whole2" <(sort "$work/expected")
check "run 2: no file complete before the restart asked for again ($(comm -12 "$work/whole1" "$work/asked2" | paste -sd' '))" \
  [ -z "$(comm -12 "$work/whole1" "$work/asked2")" ]
check "run 2: no file asked for twice ($(uniq -d "$work/asked2" | paste -sd' '))" \
  [ -z "$(uniq -d "$work/asked2")" ]
check "nothing but the reciter's archive folder asked for ($(cat "$work/requests1.log" "$work/requests.log" | grep -v '^http /data/Alafasy_128kbps/[0-9]\{6\}\.mp3$' | paste -sd' '))" \
  bash -c "! cat '$work/requests1.log' '$work/requests.log' | grep -qv '^http /data/Alafasy_128kbps/[0-9]\{6\}\.mp3$'"
check "run 2: still running" kill -0 "$pid"
kill -TERM "$pid"
wait "$pid"; code=$?
pid=""
check "run 2: exit code 0 (was $code)" [ "$code" = 0 ]

[ "$failures" = 0 ] || sed 's/^/     | /' "$work/err1" "$work/err2" | tail -40
echo "$failures failure(s)"
[ "$failures" = 0 ]
