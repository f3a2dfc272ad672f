#!/usr/bin/env python3
"""A luma frame through libdogs102: host time per frame beside the time its
samples take on the wire (38,400 baud x 16 = 614,400 samples a second, as the
other benchmarks assume), printed as a ratio. The goal: host below 2 % of the
wire time. The host time includes the simulated module taking every sample,
which real hardware does not cost: it is an upper bound.

    bench/bench_luma.py [build/src/library/libdogs102.so.0] [frames]

Run with Debian's python3 (python3-luma.core, python3-pil)."""

import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "python"))
if len(sys.argv) > 1:
    os.environ["DOGS102_LIBRARY"] = os.path.abspath(sys.argv[1])
elif "DOGS102_LIBRARY" not in os.environ:
    os.environ["DOGS102_LIBRARY"] = os.path.join(HERE, "..", "build", "src", "library",
                                                 "libdogs102.so.0")

from luma.core.render import canvas  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402

from dogs102.luma import dogs102  # noqa: E402

WIRE_SAMPLES_PER_SECOND = 614400.0
SAMPLES_PER_PAGE = (3 + 128) * 24


def frames_whole(device, count):
    """Every page changes: a checkerboard and its inverse in turn."""
    images = []
    for phase in range(2):
        image = Image.new("1", device.size)
        draw = ImageDraw.Draw(image)
        for y in range(0, device.height, 4):
            for x in range((y // 4 + phase) % 2 * 4, device.width, 8):
                draw.rectangle((x, y, x + 3, y + 3), fill="white")
        images.append(image)
    return [images[i % 2] for i in range(count)]


def frames_clock(device, count):
    """A clock's second: the seconds digits and the bar change (two or three pages)."""
    images = []
    for second in range(count):
        image = Image.new("1", device.size)
        draw = ImageDraw.Draw(image)
        draw.text((2, 8), "12:34:%02d" % (second % 60), fill="white")
        draw.text((2, 38), "Fri 18 Dec 2026", fill="white")
        draw.rectangle((0, 60, (device.width - 1) * (second % 60) // 59, 63), fill="white")
        images.append(image)
    return images


def measure(device, images):
    """Median host seconds per frame, and the wire seconds of the frames' pages."""
    times, samples = [], 0
    for image in images:
        start = time.perf_counter()
        pages = device.display(image)
        times.append(time.perf_counter() - start)
        samples += pages * SAMPLES_PER_PAGE
    return statistics.median(times), samples / WIRE_SAMPLES_PER_SECOND / len(images)


def measure_canvas(device, count):
    """A whole luma frame as a program draws it: canvas, text, display()."""
    times = []
    for second in range(count):
        start = time.perf_counter()
        with canvas(device) as draw:
            draw.text((2, 8), "12:34:%02d" % (second % 60), fill="white")
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    device = dogs102(device="simulate")
    print("%-28s %12s %12s %10s" % ("frame", "host ms", "wire ms", "host/wire"))
    worst = 0.0
    for name, make in (("all 8 pages change", frames_whole), ("clock second", frames_clock)):
        host, wire = measure(device, make(device, count))
        ratio = host / wire if wire else float("inf")
        worst = max(worst, ratio)
        print("%-28s %12.3f %12.3f %9.2f%%" % (name, host * 1e3, wire * 1e3, 100 * ratio))
    drawn = measure_canvas(device, count)
    print("%-28s %12.3f %12s %10s" % ("canvas with text, display()", drawn * 1e3, "", ""))
    print("goal: host below 2 %% of the wire time ...... %s (worst %.2f %%)"
          % ("met" if worst < 0.02 else "MISSED", 100 * worst))
    device.cleanup()


if __name__ == "__main__":
    main()
