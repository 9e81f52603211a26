# The tones heard in a recording, in order: reads a 16-bit PCM WAV file and prints each
# run of one of the given tones as "<frequency> <seconds of that tone>", one per line.
# Usage: tones.py <file.wav> <frequency>...   (tones at least 100 Hz apart)
# Each 50 ms is taken for the nearest given tone when its estimate (from zero crossings) is
# within 50 Hz of it. Silence or other sound between two stretches of the same tone does not
# split it (an underrun on a busy machine pauses a file without cutting it), so a file heard
# twice in a row shows as one run of twice its length. Stretches under 0.3 s are left out.
import struct, sys, wave

candidates = [int(f) for f in sys.argv[2:]]
with wave.open(sys.argv[1], "rb") as w:
    rate, channels = w.getframerate(), w.getnchannels()
    frames = w.readframes(w.getnframes())
samples = struct.unpack("<%dh" % (len(frames) // 2), frames)[::channels]
window = rate // 20
seconds = window / rate
labels = []
for start in range(0, len(samples) - window, window):
    chunk = samples[start:start + window]
    label = 0
    if max(abs(s) for s in chunk) > 1000:
        crossings = sum(1 for a, b in zip(chunk, chunk[1:]) if (a < 0) != (b < 0))
        estimate = crossings * rate / (2 * window)
        nearest = min(candidates, key=lambda f: abs(f - estimate))
        if abs(nearest - estimate) <= 50:
            label = nearest
    labels.append(label)
runs = []  # [frequency, windows] of consecutive windows of one tone
for label in labels:
    if runs and runs[-1][0] == label:
        runs[-1][1] += 1
    else:
        runs.append([label, 1])
tones = []  # runs of 0.3 s or more, the same tone's joined
for freq, count in runs:
    if not freq or count * seconds < 0.3:
        continue
    if tones and tones[-1][0] == freq:
        tones[-1][1] += count
    else:
        tones.append([freq, count])
for freq, count in tones:
    print(freq, round(count * seconds, 2))
