#!/usr/bin/env python3
"""A clock on the module with luma's canvas: the time in large digits, the
date below, a seconds bar along the bottom. Each second only the pages that
changed go out.

    python3 luma_clock.py                    # the first FTDI bridge
    python3 luma_clock.py --device d:001/009 --rotate 2
    python3 luma_clock.py --device simulate --seconds 3 --screenshot clock.png
"""

import argparse
import time

from luma.core.render import canvas
from PIL import ImageFont

from dogs102.luma import dogs102


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--device", default=None,
                        help='"simulate" or a libftdi description (d:BUS/ADDR, i:VID:PID, ...)')
    parser.add_argument("--rotate", type=int, default=0, choices=range(4))
    parser.add_argument("--seconds", type=int, default=0, help="stop after so many (0: never)")
    parser.add_argument("--screenshot", help="the simulated glass as PNG at the end")
    options = parser.parse_args()

    device = dogs102(device=options.device, rotate=options.rotate)
    device.persist = options.screenshot is not None  # keep the last picture to look at
    try:
        big = ImageFont.truetype("DejaVuSansMono-Bold.ttf", 22)
    except OSError:
        big = ImageFont.load_default()
    small = ImageFont.load_default()
    shown = 0
    try:
        while options.seconds == 0 or shown < options.seconds:
            now = time.localtime()
            with canvas(device) as draw:
                draw.text((2, 8), time.strftime("%H:%M", now), font=big, fill="white")
                draw.text((2, 38), time.strftime("%a %d %b %Y", now), font=small, fill="white")
                width = (device.width - 1) * now.tm_sec // 59
                draw.rectangle((0, device.height - 4, width, device.height - 1), fill="white")
            shown += 1
            if options.seconds == 0 or shown < options.seconds:
                time.sleep(1 - time.time() % 1)
        if options.screenshot:
            device.screenshot(options.screenshot)
    except KeyboardInterrupt:
        pass
    finally:
        device.cleanup()


if __name__ == "__main__":
    main()
