#!/usr/bin/env python3
"""A 24-megapixel JPEG to display bits as whole processes, side by side:
   convert photo.jpg out.lcd --dither floyd-steinberg   (this program)
   djpeg -scale 1/8 -grayscale                          (the decoder alone: the limit)
   ImageMagick doing the same job
Prints each one's median wall time and peak memory, and the ratios the
program aims at: within 2x of djpeg, at least 3x faster than ImageMagick,
under 40 MB. Usage: bench/bench_photo.py build/app/dogs102-usb [runs]"""

import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time


def measure(command, runs):
    """Median wall time in s and the peak resident size in MB of one run."""
    times, peaks = [], []
    for _ in range(runs):
        start = time.perf_counter()
        child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(child.pid, 0)
        times.append(time.perf_counter() - start)
        peaks.append(usage.ru_maxrss / 1024)
        if status != 0:
            sys.exit(f"failed: {' '.join(command)}: {child.stderr.read().decode()}")
    return statistics.median(times), max(peaks)


def main():
    program = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/app/dogs102-usb")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    with tempfile.TemporaryDirectory() as work:
        photo = os.path.join(work, "photo.jpg")
        # Something like a photo: a plasma scaled up to 6000 x 4000, with some
        # sensor noise; about 8 MB, as a phone's photo of that size.
        subprocess.run(["convert", "-size", "750x500", "plasma:fractal", "-resize", "6000x4000!",
                        "-attenuate", "0.3", "+noise", "Gaussian", "-quality", "90", photo],
                       check=True)
        rows = [
            ("dogs102-usb convert", [program, "convert", photo, os.path.join(work, "out.lcd"),
                                     "--dither", "floyd-steinberg"]),
            ("djpeg -scale 1/8 -grayscale", ["djpeg", "-scale", "1/8", "-grayscale",
                                             "-outfile", os.path.join(work, "out.pgm"), photo]),
            ("ImageMagick", ["convert", "-define", "jpeg:size=204x128", photo, "-resize", "102x64",
                             "-colorspace", "gray", "-dither", "FloydSteinberg", "-remap",
                             "pattern:gray50", os.path.join(work, "out.png")]),
        ]
        results = {name: measure(command, runs) for name, command in rows}
    print(f"{'24-megapixel JPEG, ' + str(runs) + ' runs':32} {'median s':>9} {'peak MB':>8}")
    for name, (seconds, peak) in results.items():
        print(f"{name:32} {seconds:9.3f} {peak:8.1f}")
    ours, _ = results["dogs102-usb convert"]
    print(f"against djpeg (at most 2):        {ours / results['djpeg -scale 1/8 -grayscale'][0]:.2f}")
    print(f"ImageMagick against us (at least 3): {results['ImageMagick'][0] / ours:.2f}")
    print(f"peak memory (under 40 MB):        {results['dogs102-usb convert'][1]:.1f} MB")


if __name__ == "__main__":
    main()
