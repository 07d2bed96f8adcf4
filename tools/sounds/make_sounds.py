#!/usr/bin/env python3
"""Makes the reminder sounds of the program folder's "Sound" folder.

The sounds are synthesised here from sine tones with a soft attack and decay, so they are the
program's own work and carry its licence. Run from the repository root:

    python3 tools/sounds/make_sounds.py program-folder/Sound

The output is deterministic; the generated files are committed so that builds need no Python.
"""

import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def tone(freqs, seconds, volume=0.5, attack=0.01, decay=4.0):
    """A chord of sine tones with a short attack and an exponential decay."""
    count = int(RATE * seconds)
    samples = []
    for i in range(count):
        t = i / RATE
        envelope = min(1.0, t / attack) * math.exp(-decay * t)
        value = sum(math.sin(2 * math.pi * f * t) for f in freqs) / len(freqs)
        samples.append(volume * envelope * value)
    return samples


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def write(path, samples):
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


SOUNDS = {
    # The default reminder: three rising double beeps.
    "Alarm.wav": sum(
        (tone([880 * step, 1320 * step], 0.12, decay=6.0) + silence(0.05) + tone([880 * step, 1320 * step], 0.12, decay=6.0)
         + silence(0.18) for step in (1.0, 1.12, 1.26)),
        [],
    ),
    # A soft two-note chime.
    "Chime.wav": tone([659.25, 1318.5], 0.6, decay=3.5) + tone([523.25, 1046.5], 0.9, decay=3.0),
    # One bell-like ding.
    "Ding.wav": tone([1046.5, 2093.0, 3135.9], 1.0, volume=0.45, decay=4.5),
    # Short electronic beeps.
    "Beep.wav": sum((tone([1000], 0.08, attack=0.002, decay=2.0) + silence(0.08) for _ in range(4)), []),
}


def main():
    target = Path(sys.argv[1] if len(sys.argv) > 1 else "program-folder/Sound")
    target.mkdir(parents=True, exist_ok=True)
    for name, samples in SOUNDS.items():
        write(target / name, samples)
        print(target / name)


if __name__ == "__main__":
    main()
