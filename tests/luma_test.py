#!/usr/bin/env python3
"""The luma device on the simulated module: what luma's canvas draws shows on
the glass pixel for pixel as Pillow draws it on a 102 x 64 image; rotation,
contrast, show/hide and cleanup as luma's own devices do them. Runs against
whatever `dogs102` package is on the path (the install test: the installed one)."""

import os
import subprocess
import sys
import tempfile
import threading
import unittest

from luma.core.error import DeviceDisplayModeError
from luma.core.render import canvas
from PIL import Image, ImageDraw

import dogs102
from dogs102.luma import dogs102 as luma_dogs102

SAMPLES_PER_BYTE = 24
PAGE_SAMPLES = (3 + 102) * SAMPLES_PER_BYTE  # upside down: address and the visible columns
WHOLE_PAGE_SAMPLES = (3 + 128) * SAMPLES_PER_BYTE


def picture():
    """A Pillow image with grey levels, as a user pastes a photo."""
    image = Image.new("L", (40, 30))
    image.putdata([(x * 7 + y * 11) % 256 for y in range(30) for x in range(40)])
    return image.convert("1")


def draw_scene(draw, image_target):
    draw.rectangle((0, 0, 101, 63), outline="white")
    draw.rectangle((10, 40, 30, 55), fill="white")
    draw.line((0, 63, 101, 0), fill="white")
    draw.text((4, 4), "dogs102 luma", fill="white")
    image_target.paste(picture(), (55, 20))


def pillow_scene(size=(102, 64)):
    image = Image.new("1", size)
    draw_scene(ImageDraw.Draw(image), image)
    return image


def glass(device):
    handle = device.display_handle
    return [[handle.pixel(x, y) for x in range(102)] for y in range(64)]


def lit(image):
    return [[image.getpixel((x, y)) != 0 for x in range(image.width)] for y in range(image.height)]


class LumaDevice(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.work.cleanup()

    def device(self, **options):
        # A capture file of its own: a device still open holds its file.
        self.devices = getattr(self, "devices", 0) + 1
        self.capture = os.path.join(self.work.name, "capture-%d.bin" % self.devices)
        device = luma_dogs102(device="simulate", capture=self.capture, **options)
        self.addCleanup(device.cleanup)
        return device

    def wire(self):
        return os.path.getsize(self.capture)

    def test_canvas_equals_pillow(self):
        device = self.device()
        self.assertEqual((device.mode, device.size), ("1", (102, 64)))
        painter = canvas(device)
        with painter as draw:
            draw_scene(draw, painter.image)
        self.assertEqual(glass(device), lit(pillow_scene()))
        screenshot = os.path.join(self.work.name, "glass.png")
        device.screenshot(screenshot)
        shown = Image.open(screenshot).convert("L")
        self.assertEqual([[shown.getpixel((x, y)) == 0 for x in range(102)] for y in range(64)],
                         lit(pillow_scene()))

    def test_rotations(self):
        for rotate in (1, 2, 3):
            with self.subTest(rotate=rotate):
                device = self.device(rotate=rotate)
                size = (64, 102) if rotate % 2 else (102, 64)
                self.assertEqual(device.size, size)
                with canvas(device) as draw:
                    draw.rectangle((0, 0, 20, 10), fill="white")
                    draw.text((2, 30), "Ab", fill="white")
                expected = Image.new("1", size)
                drawing = ImageDraw.Draw(expected)
                drawing.rectangle((0, 0, 20, 10), fill="white")
                drawing.text((2, 30), "Ab", fill="white")
                turned = expected.rotate(rotate * -90, expand=True)
                self.assertEqual(glass(device), lit(turned))
                device.cleanup()

    def test_upside_down_is_the_controllers_mounting(self):
        device = self.device(rotate=2)
        start = self.wire()
        with canvas(device) as draw:
            draw.point((0, 0), fill="white")
        # One page changed, written from column 30 with the 102 visible columns.
        self.assertEqual(self.wire() - start, PAGE_SAMPLES)
        self.assertTrue(device.display_handle.pixel(101, 63))

    def test_display_sends_changed_pages_only(self):
        device = self.device()
        image = Image.new("1", device.size)
        device.display(image)
        start = self.wire()
        device.display(image)
        self.assertEqual(self.wire(), start, "the same image makes no write")
        ImageDraw.Draw(image).point((50, 20), fill="white")  # page 2
        ImageDraw.Draw(image).point((3, 63), fill="white")   # page 7
        device.display(image)
        self.assertEqual(self.wire() - start, 2 * WHOLE_PAGE_SAMPLES)

    def test_contrast_is_scaled_to_the_controllers_range(self):
        device = self.device()
        reference_path = os.path.join(self.work.name, "reference.bin")
        reference = dogs102.Display("simulate")
        self.addCleanup(reference.close)
        reference.capture(reference_path)
        for level, value in ((0, 0), (128, 32), (255, 63)):
            with self.subTest(level=level):
                before_device, before_reference = self.wire(), os.path.getsize(reference_path)
                device.contrast(level)
                reference.command(bytes([0x81, value]))
                with open(self.capture, "rb") as file:
                    file.seek(before_device)
                    sent = file.read()
                with open(reference_path, "rb") as file:
                    file.seek(before_reference)
                    self.assertEqual(sent, file.read())
        with self.assertRaises(AssertionError):
            device.contrast(256)

    def test_hide_and_show(self):
        device = self.device()
        with canvas(device) as draw:
            draw.rectangle(device.bounding_box, fill="white")
        device.hide()
        self.assertFalse(any(any(row) for row in glass(device)))
        device.show()
        self.assertTrue(all(all(row) for row in glass(device)))

    def test_cleanup_honours_persist(self):
        for persist, writes in ((True, False), (False, True)):
            with self.subTest(persist=persist):
                device = self.device()
                with canvas(device) as draw:
                    draw.rectangle(device.bounding_box, fill="white")
                device.persist = persist
                before = self.wire()
                device.cleanup()
                self.assertEqual(self.wire() > before, writes)
                device.cleanup()  # a second call does nothing

    def test_sizes_other_than_the_modules_are_refused(self):
        self.assertEqual(self.device(width=102, height=64).size, (102, 64))
        for width, height in ((128, 64), (102, 32), (64, 102)):
            with self.subTest(width=width, height=height):
                with self.assertRaises(DeviceDisplayModeError):
                    luma_dogs102(device="simulate", width=width, height=height)

    def test_errors_are_exceptions(self):
        with self.assertRaises(dogs102.Error) as raised:
            dogs102.Display("q:nothing")
        self.assertIn("not a bridge description", str(raised.exception))
        self.assertEqual(raised.exception.code, -2)
        display = dogs102.Display("simulate")
        self.addCleanup(display.close)
        with self.assertRaises(dogs102.Error):
            display.set(dogs102.CONTRAST, 64)
        with self.assertRaises(ValueError):
            display.frame(bytes(10))


class SharedDisplay(unittest.TestCase):
    def test_threads_take_turns_on_one_display(self):
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "capture.bin")
            display = dogs102.Display("simulate")
            self.addCleanup(display.close)
            display.capture(path)
            display.start()
            start = os.path.getsize(path)
            chunk, calls, failures = bytes(range(256)) * 2, 100, []

            def send():
                try:
                    for _ in range(calls):
                        display.data(chunk)
                        with self.assertRaises(dogs102.Error) as raised:
                            display.set(dogs102.SCROLL, 64)
                        self.assertIn("out of range", str(raised.exception))
                except Exception as failure:  # reported by the main thread
                    failures.append(failure)

            threads = [threading.Thread(target=send) for _ in range(2)]
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join()
            self.assertEqual(failures, [])
            self.assertEqual(os.path.getsize(path) - start,
                             len(threads) * calls * len(chunk) * SAMPLES_PER_BYTE)


class Loading(unittest.TestCase):
    def imported(self, library):
        environment = dict(os.environ, DOGS102_LIBRARY=library)
        return subprocess.run([sys.executable, "-c", "import dogs102; print(dogs102._lib._name)"],
                              env=environment, capture_output=True, text=True, check=False)

    def test_the_library_named_is_the_one_loaded(self):
        loaded = dogs102._lib._name
        self.assertEqual(self.imported(loaded).stdout.strip(), loaded)
        with tempfile.TemporaryDirectory() as work:
            missing = os.path.join(work, "libdogs102.so.0")
            result = self.imported(missing)
        self.assertNotEqual(result.returncode, 0, "another library loaded: " + result.stdout)
        self.assertIn("DOGS102_LIBRARY=" + missing, result.stderr)


if __name__ == "__main__":
    unittest.main()
