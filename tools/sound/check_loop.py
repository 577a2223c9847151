#!/usr/bin/env python3
"""Checks that a music file loops without a click.

check_loop.py FILE [SPECTROGRAM.png]

Reads the decoded file and looks at the join, where the last sample is followed by the
first: the step between them must be an ordinary step of this music, and the 10 ms
around the join must carry no more high-frequency energy than the music has elsewhere
(a click is a burst of it). With a PNG path it also draws a spectrogram of two seconds
around the join of the file played twice. Exits 1 when the join stands out.
"""
import array
import os
import subprocess
import sys
import tempfile

RATE = 44100


def decode(path):
    raw = subprocess.run(
        ["sox", "-V1", path, "-t", "raw", "-e", "floating-point", "-b", "32", "-c", "2", "-"],
        check=True, capture_output=True).stdout
    data = array.array("f")
    data.frombytes(raw)
    return [data[0::2], data[1::2]]


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def hf_energy(x, start, length):
    """Energy of the second difference (a crude high-pass) over x[start:start+length],
    indices taken around the loop."""
    n = len(x)
    total = 0.0
    for i in range(start, start + length):
        d = x[(i + 1) % n] - 2.0 * x[i % n] + x[(i - 1) % n]
        total += d * d
    return total


def main():
    path = sys.argv[1]
    channels = decode(path)
    n = len(channels[0])
    ok = True
    print(f"{os.path.basename(path)}: {n} frames, {n / RATE:.3f} s")
    for name, x in zip(("left", "right"), channels):
        steps = [abs(x[i + 1] - x[i]) for i in range(0, n - 1, 7)]
        seam_step = abs(x[0] - x[n - 1])
        p99 = percentile(steps, 0.99)
        win = RATE // 100
        # 10 ms windows every 50 ms over the file, and the one centred on the join.
        energies = [hf_energy(x, s, win) for s in range(0, n - win, RATE // 20)]
        seam = hf_energy(x, n - win // 2, win)
        p95 = percentile(energies, 0.95)
        median = percentile(energies, 0.5)
        print(f"  {name}: last {x[n - 1]:+.5f} first {x[0]:+.5f} step {seam_step:.5f} "
              f"(99th percentile of steps {p99:.5f}); high-frequency energy at the join "
              f"{seam / median:.2f} x the median window (95th percentile {p95 / median:.2f} x)")
        if seam_step > p99 or seam > p95:
            ok = False
    if len(sys.argv) > 2:
        with tempfile.TemporaryDirectory() as work:
            twice = os.path.join(work, "twice.wav")
            subprocess.run(["sox", "-V1", path, path, twice], check=True)
            subprocess.run(["sox", "-V1", twice, "-n", "trim", f"{n - RATE}s", f"{2 * RATE}s",
                            "spectrogram", "-x", "800", "-y", "257", "-z", "100",
                            "-t", f"{os.path.basename(path)}: join at 1 s",
                            "-o", sys.argv[2]], check=True)
    print("  join: " + ("clean" if ok else "STANDS OUT"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
