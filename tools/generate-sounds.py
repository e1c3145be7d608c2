#!/usr/bin/env python3
"""Writes the bundled sounds as short 16-bit mono WAV files of our own.

Each sound keeps the name the application asks for ("beepbeep3.m4a"); its file is the name
without the extension followed by ".wav", a format every browser plays.
"""
import argparse
import math
import struct
import wave
from pathlib import Path

RATE = 22050
VOLUME = 0.5

# name: list of (frequency in Hz or 0 for silence, seconds)
SOUNDS = {
    # The rest-end signal: three short beeps.
    "beepbeep3": [(1760, 0.12), (0, 0.08), (1760, 0.12), (0, 0.08), (1760, 0.2)],
    # The plank test's signal every 15 seconds: one low and one high tone.
    "plank-signal": [(880, 0.15), (0, 0.05), (1320, 0.25)],
    # The system's default notification sound: a rising two-note chime.
    "default": [(1047, 0.12), (1568, 0.3)],
}


def tone(frequency, seconds):
    count = int(RATE * seconds)
    fade = max(1, int(RATE * 0.01))
    for index in range(count):
        envelope = min(1.0, index / fade, (count - index) / fade)
        value = math.sin(2 * math.pi * frequency * index / RATE) if frequency else 0.0
        yield int(32767 * VOLUME * envelope * value)


def write(path, parts):
    samples = [sample for frequency, seconds in parts for sample in tone(frequency, seconds)]
    with wave.open(str(path), "wb") as output:
        output.setnchannels(1)
        output.setsampwidth(2)
        output.setframerate(RATE)
        output.writeframes(struct.pack("<%dh" % len(samples), *samples))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--output", required=True, help="folder of the sound files")
    arguments = parser.parse_args()
    folder = Path(arguments.output)
    folder.mkdir(parents=True, exist_ok=True)
    for name, parts in SOUNDS.items():
        write(folder / (name + ".wav"), parts)


if __name__ == "__main__":
    main()
