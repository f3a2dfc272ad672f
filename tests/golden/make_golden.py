#!/usr/bin/python3
"""Golden pictures of text, drawn by an independent renderer.

Pillow (python3-pil, Debian 12: Pillow 9.4 with FreeType 2.12) draws each case
onto a blank 102 x 64 one-bit picture with its top-left at X,Y and saves it as a
binary PBM (lit pixels 1). The typesetting tests draw the same cases and compare
pixel for pixel. Run once from this folder after changing the cases:

    /usr/bin/python3 make_golden.py

Each row: file name, font file, pixel size, x, y, text.
"""
from PIL import Image, ImageDraw, ImageFont

MISC = "/usr/share/fonts/X11/misc/"
CASES = [
    ("fixed-greeting", MISC + "5x8.pcf.gz", 8, 0, 0, "Grüße 12:34"),
    ("fixed-umlauts", MISC + "5x8.pcf.gz", 8, 7, 20, "ÄÖÜäöüß€"),
    ("fixed-minus", MISC + "5x8.pcf.gz", 8, 60, 56, "-5 °C"),
    ("fixed13-greeting", MISC + "6x13.pcf.gz", 13, 3, 30, "Grüße 12:34"),
    ("spleen-ascii", MISC + "spleen-5x8.pcf.gz", 8, 0, 9, "Hello, 42! {x}"),
    ("dejavu16-greeting", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16, 2, 5, "Grüße 12:34"),
]

for name, path, size, x, y, text in CASES:
    # The basic layout: FreeType's hinted advances, without HarfBuzz's fractional ones.
    font = ImageFont.truetype(path, size, layout_engine=ImageFont.Layout.BASIC)
    picture = Image.new("1", (102, 64), 0)
    draw = ImageDraw.Draw(picture)
    draw.fontmode = "1"
    draw.text((x, y), text, font=font, fill=1)
    # Written by hand so that a lit pixel is a 1 bit (PBM's black).
    rows = bytearray()
    for py in range(64):
        bits = [1 if picture.getpixel((px, py)) else 0 for px in range(102)] + [0] * 2
        for start in range(0, 104, 8):
            rows.append(sum(bit << (7 - i) for i, bit in enumerate(bits[start:start + 8])))
    with open(name + ".pbm", "wb") as out:
        out.write(b"P4\n102 64\n" + bytes(rows))
    print(name)
