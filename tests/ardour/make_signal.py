#!/usr/bin/env python3
"""Writes the end-to-end test signal, as long as an Ardour take, in two forms: one stereo float WAV
for our renderer and two mono float WAVs that replace the take's sources, so both hosts read the
very same single-precision samples.

    make_signal.py [--edge N] TAKE_LEFT.wav STEREO_OUT.wav LEFT_OUT.wav RIGHT_OUT.wav

The signal starts and ends with N frames of silence, longer than Ardour's region fades and its
start-of-export ramp, so those cannot touch it. In between: differing tones on the two sides with bursts that make the level stages work,
hot peaks above full scale, a pure-mid and a pure-side stretch, and a silent gap that lets the
level stages fall back to rest.
"""
import math
import random
import sys

from compare_wav import read_wav, write_float_wav

EDGE_SILENCE = 8192


def burst_envelope(t, rate_hz, attack):
    phase = (t * rate_hz) % 1.0
    return min(1.0, phase / attack) * math.exp(-phase * 6.0)


def make(frames, rate, edge):
    rng = random.Random(3141)
    left = [0.0] * frames
    right = [0.0] * frames
    body = frames - 2 * edge
    if body <= rate:
        raise ValueError(f"take too short: {frames} frames")

    def stretch(start, end):
        return range(edge + int(body * start), edge + int(body * end))

    tau = 2.0 * math.pi
    for i in stretch(0.00, 0.30):  # different material left and right, pumping bursts
        t = i / rate
        env = 0.25 + 0.75 * burst_envelope(t, 6.0, 0.02)
        left[i] = env * (0.35 * math.sin(tau * 220.0 * t) + 0.20 * math.sin(tau * 3100.0 * t)) + rng.uniform(-0.02, 0.02)
        right[i] = env * (0.30 * math.sin(tau * 330.0 * t + 0.7) + 0.15 * math.sin(tau * 7900.0 * t)) + rng.uniform(-0.02, 0.02)
    for i in stretch(0.30, 0.42):  # hot bursts, peaks above full scale
        t = i / rate
        env = burst_envelope(t, 4.0, 0.005)
        left[i] = env * 1.4 * math.sin(tau * 95.0 * t)
        right[i] = env * 0.9 * math.sin(tau * 6100.0 * t + 1.3) + 0.3 * math.sin(tau * 100.0 * t)
    for i in stretch(0.42, 0.54):  # pure mid
        t = i / rate
        v = 0.5 * math.sin(tau * 150.0 * t) * (0.5 + 0.5 * burst_envelope(t, 9.0, 0.01)) + rng.uniform(-0.01, 0.01)
        left[i] = v
        right[i] = v
    for i in stretch(0.60, 0.80):  # pure side, a rising sweep
        t = i / rate
        f = 60.0 * math.exp(t * 1.7)
        v = 0.45 * math.sin(tau * f * t)
        left[i] = v
        right[i] = -v
    for i in stretch(0.80, 1.00):  # quiet noise and a low tone
        t = i / rate
        left[i] = rng.uniform(-1e-3, 1e-3) + 0.003 * math.sin(tau * 40.0 * t)
        right[i] = rng.uniform(-1e-3, 1e-3)
    return left, right


def main(argv):
    edge = EDGE_SILENCE
    if len(argv) > 2 and argv[1] == "--edge":
        edge = int(argv[2])
        argv = argv[:1] + argv[3:]
    if len(argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    take = read_wav(argv[1])
    left, right = make(take.frames, take.rate, edge)
    write_float_wav(argv[2], take.rate, [left, right])
    write_float_wav(argv[3], take.rate, [left])
    write_float_wav(argv[4], take.rate, [right])
    print(f"signal: {take.frames} frames at {take.rate} Hz")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
