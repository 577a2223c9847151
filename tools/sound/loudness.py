#!/usr/bin/env python3
"""Loudness of a sound file, roughly as the ear weighs it.

loudness.py FILE -> "INTEGRATED SHORT_MAX" in dB (full-scale sine = -3 dB)

The signal is K-weighted the way broadcast loudness meters do it (a high-pass at 60 Hz
and a +4 dB shelf above 1.5 kHz), summed to mono, then measured as the RMS level of the
whole file and as the loudest 100 ms window (10 ms steps). Effects are levelled on the
short window, since they are heard as one event; music on the whole.
"""
import array
import math
import subprocess
import sys

RATE = 44100


def weighted_samples(path):
    raw = subprocess.run(
        ["sox", "-V1", path, "-t", "raw", "-e", "floating-point", "-b", "32", "-c", "1",
         "-r", str(RATE), "-", "highpass", "60", "treble", "4", "1500"],
        check=True, capture_output=True).stdout
    samples = array.array("f")
    samples.frombytes(raw)
    return samples


def db(power):
    return 10.0 * math.log10(power) if power > 1e-20 else -200.0


def main():
    samples = weighted_samples(sys.argv[1])
    squares = [s * s for s in samples]
    total = sum(squares)
    window = RATE // 10
    hop = RATE // 100
    best = 0.0
    if len(squares) <= window:
        best = total / max(len(squares), 1)
    else:
        running = sum(squares[:window])
        best = running
        for start in range(hop, len(squares) - window + 1, hop):
            running += sum(squares[start - hop + window:start + window])
            running -= sum(squares[start - hop:start])
            best = max(best, running)
        best /= window
    print(f"{db(total / max(len(squares), 1)):.2f} {db(best):.2f}")


if __name__ == "__main__":
    main()
