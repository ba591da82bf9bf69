#!/usr/bin/env python3
"""Compares the audio hash tables that several builds rendered, with each other and with the
committed table, and names every case where any of them differs.

    compare-audio-hashes.py EXPECTED BUILD=TABLE [BUILD=TABLE ...]
"""
import sys


def read_table(path):
    table = {}
    with open(path) as lines:
        for line in lines:
            if line.strip():
                case, digest = line.split()
                table[case] = digest
    return table


def main():
    if len(sys.argv) < 3 or any("=" not in a for a in sys.argv[2:]):
        sys.exit(__doc__)

    expected = read_table(sys.argv[1])
    builds = {}
    for argument in sys.argv[2:]:
        name, path = argument.split("=", 1)
        try:
            builds[name] = read_table(path)
        except OSError as error:
            sys.exit(f"{name}: no hash table ({error})")

    differing = 0
    for case, digest in expected.items():
        seen = {name: table.get(case, "missing") for name, table in builds.items()}
        if any(value != digest for value in seen.values()):
            differing += 1
            print(f"{case}: committed {digest}; " + ", ".join(f"{n} {v}" for n, v in seen.items()))
    for name, table in builds.items():
        for case in sorted(set(table) - set(expected)):
            differing += 1
            print(f"{case}: rendered by {name} but not in the committed table")

    if differing:
        sys.exit(f"audio differs between builds in {differing} case(s)")
    print(f"{len(expected)} cases identical in {len(builds)} builds: {', '.join(builds)}")


if __name__ == "__main__":
    main()
