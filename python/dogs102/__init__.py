"""Drive a 102 x 64 graphic LCD on an FT232R through libdogs102.

Pure Python over the C library (ctypes): the bytes on the wire are made by
the library, never here.

    from dogs102 import Display
    with Display("simulate") as display:
        display.start()
        display.frame(bytes(1024))
        display.screenshot("glass.png")
"""

import ctypes
import glob
import os
import threading

__all__ = ["Display", "Error", "CONTRAST", "MOUNTING", "INVERSE", "ALL_ON", "SLEEP", "SCROLL",
           "WIDTH", "HEIGHT", "FRAME_BYTES", "list_bridges", "library_version"]

WIDTH = 102
HEIGHT = 64
FRAME_BYTES = 1024

# What Display.set changes (enum dogs102_setting).
CONTRAST, MOUNTING, INVERSE, ALL_ON, SLEEP, SCROLL = range(6)

_SONAME = "libdogs102.so.0"


def _candidates():
    """Where libdogs102 may be: beside this package's prefix
    (PREFIX/lib/python3/dist-packages/dogs102 -> PREFIX/lib[/*]), then the
    dynamic loader's own search."""
    here = os.path.dirname(os.path.abspath(__file__))
    lib = os.path.normpath(os.path.join(here, "..", "..", ".."))
    yield os.path.join(lib, _SONAME)
    yield from sorted(glob.glob(os.path.join(lib, "*", _SONAME)))
    yield _SONAME


def _load():
    # A library chosen by name is the one or none: a mistyped path must not
    # quietly load another libdogs102.
    named = os.environ.get("DOGS102_LIBRARY")
    if named:
        try:
            return ctypes.CDLL(named)
        except OSError as error:
            raise ImportError("cannot load DOGS102_LIBRARY=" + named + ": " + str(error)) from error
    reasons = []
    for path in _candidates():
        if path != _SONAME and not os.path.exists(path):
            continue
        try:
            return ctypes.CDLL(path)
        except OSError as error:
            reasons.append(str(error))
    raise ImportError("cannot load " + _SONAME + ": " + "; ".join(reasons))


class BridgeInfo(ctypes.Structure):
    """One attached FTDI bridge (struct dogs102_bridge_info)."""
    _fields_ = [("index", ctypes.c_int), ("bus", ctypes.c_uint), ("address", ctypes.c_uint),
                ("vendor", ctypes.c_uint), ("product", ctypes.c_uint),
                ("device", ctypes.c_char * 32), ("manufacturer", ctypes.c_char * 64),
                ("description", ctypes.c_char * 64), ("serial", ctypes.c_char * 64)]


_lib = _load()
_handle = ctypes.c_void_p
_bytes = ctypes.POINTER(ctypes.c_ubyte)
for _name, _args in {
        "dogs102_open": [ctypes.POINTER(_handle), ctypes.c_char_p],
        "dogs102_set_baudrate": [_handle, ctypes.c_int],
        "dogs102_capture": [_handle, ctypes.c_char_p],
        "dogs102_start": [_handle],
        "dogs102_clear": [_handle],
        "dogs102_frame": [_handle, ctypes.c_char_p],
        "dogs102_command": [_handle, ctypes.c_char_p, ctypes.c_size_t],
        "dogs102_data": [_handle, ctypes.c_char_p, ctypes.c_size_t],
        "dogs102_set": [_handle, ctypes.c_int, ctypes.c_int],
        "dogs102_screenshot": [_handle, ctypes.c_char_p],
        "dogs102_pixel": [_handle, ctypes.c_int, ctypes.c_int],
        "dogs102_list": [ctypes.POINTER(BridgeInfo), ctypes.c_size_t]}.items():
    getattr(_lib, _name).argtypes = _args
    getattr(_lib, _name).restype = ctypes.c_int
_lib.dogs102_close.argtypes = [_handle]
_lib.dogs102_close.restype = None
_lib.dogs102_error.argtypes = [_handle]
_lib.dogs102_error.restype = ctypes.c_char_p
_lib.dogs102_version.argtypes = []
_lib.dogs102_version.restype = ctypes.c_char_p


class Error(OSError):
    """A failed library call: `code` is the library's negative number."""

    def __init__(self, code, message):
        super().__init__(message)
        self.code = code


def _text(value):
    return value.decode("utf-8", "replace") if value else ""


def _path(path):
    return os.fsencode(path) if path is not None else None


def library_version():
    """The version of the loaded libdogs102."""
    return _text(_lib.dogs102_version())


def list_bridges(capacity=16):
    """The attached FTDI bridges as dicts (index, bus, address, vendor,
    product, device, manufacturer, description, serial)."""
    while True:
        entries = (BridgeInfo * capacity)()
        found = _lib.dogs102_list(entries, capacity)
        if found < 0:
            raise Error(found, _text(_lib.dogs102_error(None)))
        if found <= capacity:
            return [{name: (_text(value) if isinstance(value, bytes) else value)
                     for name, value in ((field, getattr(entry, field))
                                         for field, _ in BridgeInfo._fields_)}
                    for entry in entries[:found]]
        capacity = found


class Display:
    """One bridge with the module on it: None for the first FTDI bridge, a
    libftdi description (d:BUS/ADDR, i:VID:PID, s:VID:PID:SERIAL), or
    "simulate" for the simulated bridge and module.

    A Display may be shared between threads: its calls take turns (the
    library lets only one call at a time work on a handle)."""

    def __init__(self, device=None):
        self._lock = threading.Lock()
        self._handle = _handle()
        code = _lib.dogs102_open(ctypes.byref(self._handle),
                                 device.encode() if device is not None else None)
        if code < 0:
            message = _text(_lib.dogs102_error(self._handle))
            self.close()
            raise Error(code, message)

    def close(self):
        with self._lock:
            if self._handle:
                _lib.dogs102_close(self._handle)
                self._handle = _handle()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def __del__(self):
        try:
            self.close()
        except Exception:  # the interpreter may be shutting down around it
            pass

    def _call(self, function, *arguments):
        """One library call on the open handle; its reason read before
        another thread's call can replace it."""
        with self._lock:
            if not self._handle:
                raise ValueError("the display has been closed")
            code = function(self._handle, *arguments)
            if code < 0:
                raise Error(code, _text(_lib.dogs102_error(self._handle)))
            return code

    def set_baudrate(self, baud):
        self._call(_lib.dogs102_set_baudrate, int(baud))

    def capture(self, path):
        """Every later write's samples into a file; None ends the capture."""
        self._call(_lib.dogs102_capture, _path(path))

    def start(self):
        """The window's "Start": baud rate, bit-bang mode, the start-up sequence."""
        self._call(_lib.dogs102_start)

    def clear(self):
        self._call(_lib.dogs102_clear)

    def frame(self, frame):
        """Sends the pages of a 1024-byte frame that changed; returns how many."""
        frame = bytes(frame)
        if len(frame) != FRAME_BYTES:
            raise ValueError("a frame is %d bytes, not %d" % (FRAME_BYTES, len(frame)))
        return self._call(_lib.dogs102_frame, frame)

    def command(self, data):
        data = bytes(data)
        self._call(_lib.dogs102_command, data, len(data))

    def data(self, data):
        data = bytes(data)
        self._call(_lib.dogs102_data, data, len(data))

    def set(self, setting, value):
        self._call(_lib.dogs102_set, int(setting), int(value))

    def screenshot(self, path):
        """The simulated module's glass as a PNG file."""
        self._call(_lib.dogs102_screenshot, _path(path))

    def pixel(self, x, y):
        """True when the simulated module shows the pixel lit."""
        return self._call(_lib.dogs102_pixel, int(x), int(y)) == 1

    @property
    def closed(self):
        return not self._handle
