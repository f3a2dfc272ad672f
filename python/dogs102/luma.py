"""The module as a luma.core device.

    from luma.core.render import canvas
    from dogs102.luma import dogs102

    device = dogs102(device="simulate")      # or None, "d:001/009", ...
    with canvas(device) as draw:
        draw.rectangle(device.bounding_box, outline="white")
    device.screenshot("glass.png")

Lit pixels are the image's non-zero ("white") ones, as on every luma device.
"""

from luma.core.device import device as _device
from luma.core.error import DeviceDisplayModeError
from luma.core.interface.serial import noop
from PIL import Image

from . import CONTRAST, MOUNTING, SLEEP, Display, FRAME_BYTES

__all__ = ["dogs102"]

# Each byte's bits in reverse order: Pillow packs a row's pixels most
# significant bit first, the controller takes a column's top row in bit 0.
_REVERSED = bytes(int("{:08b}".format(value)[::-1], 2) for value in range(256))
_PAGES = 8
_COLUMNS = 128


def frame_bytes(image):
    """A 102 x 64 mode "1" image as a 1024-byte frame in the display's page
    layout (byte page * 128 + column, bit 0 the page's top row)."""
    # Transposed, each row of the packed image is one display column: eight
    # bytes, page 0 first.
    columns = image.transpose(Image.Transpose.TRANSPOSE).tobytes().translate(_REVERSED)
    frame = bytearray(FRAME_BYTES)
    width = image.width
    for page in range(_PAGES):
        frame[page * _COLUMNS:page * _COLUMNS + width] = columns[page::_PAGES]
    return bytes(frame)


class dogs102(_device):
    """A luma device on the module: mode "1", 102 x 64.

    device: None for the first FTDI bridge, a libftdi description, or
    "simulate" (as simulate=True) for the simulated bridge and module.
    rotate: luma's 0..3; 2 turns the picture through the controller's
    upside-down mounting instead of in Python. capture: a file that gets
    every written sample, as --capture does. width and height, as luma's
    command line passes them, must be the module's 102 x 64.
    """

    def __init__(self, device=None, simulate=False, baud=38400, rotate=0, capture=None,
                 width=102, height=64, **kwargs):
        if (width, height) != (102, 64):
            raise DeviceDisplayModeError(
                "Unsupported display mode: {0} x {1}".format(width, height))
        super().__init__(serial_interface=noop())
        self.capabilities(102, 64, rotate, mode="1")
        self._display = Display("simulate" if simulate else device)
        try:
            if capture is not None:
                self._display.capture(capture)
            self._display.set_baudrate(baud)
            self._display.start()
            if rotate == 2:
                self._display.set(MOUNTING, 180)
            self.clear()
        except Exception:
            self._display.close()
            raise

    @property
    def display_handle(self):
        """The dogs102.Display underneath, for what luma has no call for."""
        return self._display

    def command(self, *cmd):
        self._display.command(bytes(cmd))

    def data(self, data):
        self._display.data(bytes(data))

    def preprocess(self, image):
        if self.rotate == 2:
            return image  # the controller turns it
        return super().preprocess(image)

    def display(self, image):
        """Sends the pages that changed since the last image; returns how many."""
        assert image.mode == self.mode
        assert image.size == self.size
        return self._display.frame(frame_bytes(self.preprocess(image)))

    def contrast(self, level):
        """luma's 0..255, scaled to the controller's 0..63."""
        assert 0 <= level <= 255
        self._display.set(CONTRAST, (level * 63 + 127) // 255)

    def show(self):
        """Out of power save."""
        self._display.set(SLEEP, 0)

    def hide(self):
        """Power save: display off, all pixels on; the memory keeps the picture."""
        self._display.set(SLEEP, 1)

    def screenshot(self, path):
        """The simulated module's glass as a PNG file."""
        self._display.screenshot(path)

    def cleanup(self):
        """As luma's devices do: unless persist is set, hide and clear; then
        the bridge is closed. A second call does nothing."""
        if self._display.closed:
            return
        try:
            if not self.persist:
                self.hide()
                self.clear()
        finally:
            self._display.close()
