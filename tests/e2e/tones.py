# The tones heard in a recording, in order: reads a 16-bit PCM WAV file and prints each
# stretch of one of the given tones as "<frequency> <seconds>", one per line.
# Usage: tones.py <file.wav> <frequency>...   (tones at least 100 Hz apart)
# Each 50 ms is taken for the nearest given tone when its estimate (from zero crossings) is
# within 50 Hz of it. A stretch of other sound or silence shorter than 0.3 s inside one tone
# (an underrun, or a sample lost by the recorder of a busy machine) does not split it;
# stretches shorter than 0.3 s are left out.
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
tones = []  # [frequency, windows]
gap = 0
for label in labels:
    if not label:
        gap += 1
        continue
    if tones and tones[-1][0] == label and gap * seconds < 0.3:
        tones[-1][1] += 1 + gap
    else:
        tones.append([label, 1])
    gap = 0
for freq, count in tones:
    if count * seconds >= 0.3:
        print(freq, round(count * seconds, 2))
