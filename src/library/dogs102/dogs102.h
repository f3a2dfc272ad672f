/* libdogs102: drive a 102 x 64 graphic LCD on an FT232R in bit-bang mode.
 *
 * A plain C interface over the program's core. Every call that can fail
 * returns a negative DOGS102_ERROR_* number; dogs102_error() then tells why,
 * in English. Calls on one handle must not run at the same time in several
 * threads; different handles are independent.
 *
 * A frame is 1024 bytes in the display's page layout: byte page * 128 + column
 * (pages 0-7, columns 0-127 of which 0-101 are visible), bit 0 the top row of
 * the page; the same layout as a .lcd file or `dogs102-usb stream` reads.
 */
#ifndef DOGS102_DOGS102_H
#define DOGS102_DOGS102_H

#include <stddef.h> /* NOLINT(modernize-deprecated-headers): a C header */

#if defined(DOGS102_BUILDING) && defined(__GNUC__)
#define DOGS102_API __attribute__((visibility("default")))
#else
#define DOGS102_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct dogs102 dogs102; /* NOLINT(modernize-use-using) */

enum {
  DOGS102_OK = 0,
  DOGS102_ERROR_ARGUMENT = -1,      /* a null pointer, a value out of range */
  DOGS102_ERROR_OPEN = -2,          /* the bridge could not be opened */
  DOGS102_ERROR_BAUDRATE = -3,      /* the bridge refused the baud rate */
  DOGS102_ERROR_BITMODE = -4,       /* the bridge refused bit-bang mode */
  DOGS102_ERROR_WRITE = -5,         /* a write to the bridge failed */
  DOGS102_ERROR_FILE = -6,          /* a capture or screenshot file could not be written */
  DOGS102_ERROR_NOT_SIMULATED = -7, /* screenshot and pixel need the simulated module */
  DOGS102_ERROR_MEMORY = -8,        /* out of memory */
  DOGS102_ERROR_LIST = -9           /* the USB buses could not be searched */
};

/* What dogs102_set changes. */
enum dogs102_setting {
  DOGS102_CONTRAST = 0, /* 0-63 (the start-up sets 16) */
  DOGS102_MOUNTING = 1, /* 0 or 180 degrees; the next frame goes out whole */
  DOGS102_INVERSE = 2,  /* 1: lit and unlit swapped, 0: normal */
  DOGS102_ALL_ON = 3,   /* 1: every pixel lit whatever the memory holds, 0: the memory */
  DOGS102_SLEEP = 4,    /* 1: power save (display off, all pixels on), 0: awake */
  DOGS102_SCROLL = 5    /* 0-63: the memory row shown as the top row */
};

#define DOGS102_WIDTH 102
#define DOGS102_HEIGHT 64
#define DOGS102_FRAME_BYTES 1024
/* The most bytes one dogs102_command or dogs102_data takes: what a single
 * write to the bridge carries (24 samples a byte, at most INT_MAX samples). */
#define DOGS102_MOST_BYTES 89478485

/* Opens a bridge: device NULL (or "") for the first FTDI bridge attached, a
 * libftdi description as --device takes (d:BUS/ADDR, i:VID:PID,
 * i:VID:PID:INDEX, s:VID:PID:SERIAL), or "simulate" for a simulated bridge
 * with a simulated module. On success and on failure alike *handle is set
 * (NULL only when there was no memory for it) and must be given to
 * dogs102_close; after a failure dogs102_error(*handle) says why (with NULL
 * too). */
DOGS102_API int dogs102_open(dogs102** handle, const char* device);
/* Closes the bridge and frees the handle; NULL is ignored. */
DOGS102_API void dogs102_close(dogs102* handle);
/* Why the last call on the handle failed ("" when none has). With NULL: why
 * the last dogs102_list of this thread failed, or its last dogs102_open that
 * had no memory for a handle. Valid until the next call. */
DOGS102_API const char* dogs102_error(const dogs102* handle);
/* The library's version, "MAJOR.MINOR.PATCH". */
DOGS102_API const char* dogs102_version(void);

/* The baud rate for the bit-bang clock (38400 unless set); set now and by
 * every later dogs102_start. */
DOGS102_API int dogs102_set_baudrate(dogs102* handle, int baud);
/* Writes every later write's samples to a file, one byte per sample (a raw
 * 8-channel logic capture), as --capture does; path NULL ends the capture.
 * When the file fails later, the call that wrote returns DOGS102_ERROR_FILE
 * (the display got its bytes) and the capture ends. */
DOGS102_API int dogs102_capture(dogs102* handle, const char* path);

/* The window's "Start": baud rate, bit-bang mode, the start-up sequence in
 * one write. Sets the mounting back to 0 degrees. */
DOGS102_API int dogs102_start(dogs102* handle);
/* Zeroes the display's memory ("LCD loeschen"). */
DOGS102_API int dogs102_clear(dogs102* handle);
/* Sends the pages that differ from the frame sent before, in one write, as
 * `dogs102-usb stream` does (the first frame after dogs102_start, clear,
 * command, data or a mounting goes out whole). Returns the number of pages
 * sent (0: equal to the last frame, no write). */
DOGS102_API int dogs102_frame(dogs102* handle, const unsigned char frame[DOGS102_FRAME_BYTES]);
/* Sends bytes as commands, or as display data, in one write (none for n 0);
 * n above DOGS102_MOST_BYTES is refused. */
DOGS102_API int dogs102_command(dogs102* handle, const unsigned char* bytes, size_t n);
DOGS102_API int dogs102_data(dogs102* handle, const unsigned char* bytes, size_t n);
/* Changes one setting (enum dogs102_setting) in one write. */
DOGS102_API int dogs102_set(dogs102* handle, int setting, int value);

/* The simulated module's glass as a PNG file: 102 x 64, 1 bit a pixel, lit
 * pixels black; written atomically (an older file stays on failure). */
DOGS102_API int dogs102_screenshot(dogs102* handle, const char* png_path);
/* 1 when the simulated module shows the pixel lit, 0 when not (x 0-101, y
 * 0-63 from the top left). */
DOGS102_API int dogs102_pixel(dogs102* handle, int x, int y);

/* One attached FTDI bridge. Strings are cut to fit and always terminated. */
typedef struct dogs102_bridge_info { /* NOLINT(modernize-use-using) */
  int index;                         /* counts among all attached FTDI bridges */
  unsigned bus;                      /* with address: the device "d:BUS/ADDR" */
  unsigned address;
  unsigned vendor; /* USB ids */
  unsigned product;
  char device[32];       /* what dogs102_open takes for this bridge: d:BUS/ADDR */
  char manufacturer[64]; /* the device's strings, empty when unreadable */
  char description[64];
  char serial[64];
} dogs102_bridge_info;

/* Fills up to `capacity` entries (bridges may be NULL when capacity is 0) and
 * returns how many bridges are attached, which may be more than capacity; a
 * negative number when the buses could not be searched (dogs102_error(NULL)). */
DOGS102_API int dogs102_list(dogs102_bridge_info* bridges, size_t capacity);

#ifdef __cplusplus
}
#endif

#endif /* DOGS102_DOGS102_H */
