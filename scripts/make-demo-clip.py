#!/usr/bin/env python3
"""Writes a short stereo demo clip (16-bit WAV): a plucked chord panned across the field over a
soft noise bed, so both the mid and the side part of the signal carry something."""
import math
import random
import struct
import sys
import wave

RATE = 48000
SECONDS = 4.0


def main(path):
    rng = random.Random(20261212)
    notes = [110.0, 164.81, 220.0, 277.18, 329.63]
    frames = bytearray()
    total = int(RATE * SECONDS)
    for i in range(total):
        t = i / RATE
        left = right = 0.0
        for n, freq in enumerate(notes):
            start = n * 0.35
            if t < start:
                continue
            env = math.exp(-(t - start) * 1.6)
            tone = env * math.sin(2 * math.pi * freq * t) * 0.16
            pan = (n / (len(notes) - 1)) * 0.8 + 0.1
            left += tone * math.cos(pan * math.pi / 2)
            right += tone * math.sin(pan * math.pi / 2)
        noise = (rng.random() - 0.5) * 0.02
        left += noise
        right -= noise
        frames += struct.pack("<hh", int(max(-1, min(1, left)) * 32767), int(max(-1, min(1, right)) * 32767))
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "demo.wav")
