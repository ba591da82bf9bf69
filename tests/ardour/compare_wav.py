#!/usr/bin/env python3
"""Reads and writes WAV files (integer PCM and IEEE float) and compares two renders sample for sample.

The standard `wave` module refuses float data, and both Ardour's export and our renderer write
32-bit float, so the RIFF chunks are parsed here.

    compare_wav.py compare ACTUAL.wav EXPECTED.wav [--tolerance T] [--lead N] [--label TEXT]
        exit 0 when every sample differs by at most T (default 0: bit for bit); the first N frames
        (a host's start-up ramp over silence) need only agree within --lead-tolerance
    compare_wav.py differ A.wav B.wav --at-least D [--label TEXT]
        exit 0 when some sample differs by more than D (proves a setting changed the sound)
"""
import argparse
import array
import struct
import sys

FORMAT_PCM = 1
FORMAT_FLOAT = 3
FORMAT_EXTENSIBLE = 0xFFFE


class Wav:
    def __init__(self, rate, channels):
        self.rate = rate
        self.channels = channels  # one sequence of floats per channel

    @property
    def frames(self):
        return len(self.channels[0]) if self.channels else 0


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 12 or data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a RIFF WAVE file")

    fmt = None
    samples = None
    pos = 12
    while pos + 8 <= len(data):
        chunk_id = data[pos:pos + 4]
        size = struct.unpack_from("<I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk_id == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body, 0)
            if fmt[0] == FORMAT_EXTENSIBLE and len(body) >= 26:
                sub_format = struct.unpack_from("<H", body, 24)[0]
                fmt = (sub_format,) + fmt[1:]
        elif chunk_id == b"data":
            samples = body
        pos += 8 + size + (size & 1)  # chunks are padded to even sizes

    if fmt is None or samples is None:
        raise ValueError(f"{path}: missing fmt or data chunk")

    tag, channel_count, rate, _, block_align, bits = fmt
    if tag == FORMAT_FLOAT and bits == 32:
        values = array.array("f")
        values.frombytes(samples[:len(samples) - len(samples) % 4])
    elif tag == FORMAT_FLOAT and bits == 64:
        values = array.array("d")
        values.frombytes(samples[:len(samples) - len(samples) % 8])
    elif tag == FORMAT_PCM and bits == 16:
        values = array.array("h")
        values.frombytes(samples[:len(samples) - len(samples) % 2])
        values = [v / 32768.0 for v in values]
    elif tag == FORMAT_PCM and bits in (24, 32):
        width = bits // 8
        count = len(samples) // width
        values = [int.from_bytes(samples[i * width:(i + 1) * width], "little", signed=True) / float(1 << (bits - 1))
                  for i in range(count)]
    else:
        raise ValueError(f"{path}: unsupported sample format tag {tag}, {bits} bits")

    if sys.byteorder != "little" and isinstance(values, array.array):
        values.byteswap()

    frames = len(values) // channel_count
    channels = [values[c:frames * channel_count:channel_count] for c in range(channel_count)]
    return Wav(rate, channels)


def write_float_wav(path, rate, channels):
    """Writes 32-bit float samples (rounded from Python floats) with the fact chunk float WAV needs."""
    frames = len(channels[0])
    interleaved = array.array("f", [0.0] * (frames * len(channels)))
    for c, channel in enumerate(channels):
        interleaved[c::len(channels)] = array.array("f", channel)
    if sys.byteorder != "little":
        interleaved.byteswap()
    payload = interleaved.tobytes()
    count = len(channels)
    fmt = struct.pack("<HHIIHH", FORMAT_FLOAT, count, rate, rate * 4 * count, 4 * count, 32)
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
            + b"fact" + struct.pack("<II", 4, frames)
            + b"data" + struct.pack("<I", len(payload)) + payload)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def differences(a, b, start=0, end=None):
    """Per channel over frames start..end: (largest absolute difference, samples that differ,
    first differing frame)."""
    end = a.frames if end is None else end
    result = []
    for x, y in zip(a.channels, b.channels):
        largest, count, first = 0.0, 0, None
        for i in range(start, end):
            p, q = x[i], y[i]
            if p != q:
                d = abs(p - q)
                count += 1
                if first is None:
                    first = i
                if d > largest or d != d:
                    largest = d
        result.append((largest, count, first))
    return result


def check_shapes(a, b, label):
    problems = []
    if a.rate != b.rate:
        problems.append(f"sample rates differ: {a.rate} vs {b.rate}")
    if len(a.channels) != len(b.channels):
        problems.append(f"channel counts differ: {len(a.channels)} vs {len(b.channels)}")
    if a.frames != b.frames:
        problems.append(f"lengths differ: {a.frames} vs {b.frames} frames")
    for p in problems:
        print(f"FAIL {label}: {p}")
    return not problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=["compare", "differ"])
    parser.add_argument("first")
    parser.add_argument("second")
    parser.add_argument("--tolerance", type=float, default=0.0)
    parser.add_argument("--at-least", type=float, default=1e-3)
    parser.add_argument("--lead", type=int, default=0)
    parser.add_argument("--lead-tolerance", type=float, default=1e-9)
    parser.add_argument("--label", default="")
    args = parser.parse_args()
    label = args.label or f"{args.first} vs {args.second}"

    a = read_wav(args.first)
    b = read_wav(args.second)
    if not check_shapes(a, b, label):
        return 1

    lead = min(max(args.lead, 0), a.frames) if args.mode == "compare" else 0
    per_channel = differences(a, b, lead)
    largest = max(d[0] for d in per_channel)
    compared = a.frames - lead
    summary = ", ".join(
        f"ch{c}: {count} of {compared} differ, max {d:.3g}" + (f" from frame {first}" if first is not None else "")
        for c, (d, count, first) in enumerate(per_channel))

    if args.mode == "compare":
        lead_largest = max(d[0] for d in differences(a, b, 0, lead)) if lead else 0.0
        lead_note = f"; first {lead} frames within {lead_largest:.3g}" if lead else ""
        if lead_largest > args.lead_tolerance:
            print(f"FAIL {label}: first {lead} frames differ by {lead_largest:.3g}, more than {args.lead_tolerance:g}")
            return 1
        exact = all(count == 0 for _, count, _ in per_channel)
        if exact:
            print(f"ok   {label}: frames {lead}..{a.frames} x {len(a.channels)} channels identical bit for bit{lead_note}")
            return 0
        if largest <= args.tolerance:
            print(f"ok   {label}: within {args.tolerance:g} ({summary}){lead_note}")
            return 0
        print(f"FAIL {label}: beyond tolerance {args.tolerance:g} ({summary}){lead_note}")
        return 1

    if largest > args.at_least:
        print(f"ok   {label}: differs as it should (max {largest:.3g})")
        return 0
    print(f"FAIL {label}: expected a difference above {args.at_least:g}, got max {largest:.3g}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
