/* Sends one frame to the module through libdogs102.
 *
 *   frame [DEVICE] FRAME.lcd [SCREENSHOT.png] [CAPTURE]
 *
 * DEVICE is "simulate" or a libftdi description (d:BUS/ADDR, i:VID:PID,
 * s:VID:PID:SERIAL); without it the first FTDI bridge attached. FRAME.lcd
 * holds 1024 bytes in the display's page layout. The screenshot needs the
 * simulated module. Build it with
 *
 *   cc frame.c $(pkg-config --cflags --libs dogs102) -o frame
 */
#include <dogs102/dogs102.h>
#include <stdio.h>
#include <string.h>

static int fail(dogs102 *display, const char *what) {
  fprintf(stderr, "frame: %s: %s\n", what, dogs102_error(display));
  dogs102_close(display);
  return 1;
}

int main(int argc, char **argv) {
  int first = 1;
  const char *device = NULL;
  if (argc > 1 && strstr(argv[1], ".lcd") == NULL) device = argv[first++];
  if (argc - first < 1 || argc - first > 3) {
    fprintf(stderr, "usage: frame [DEVICE] FRAME.lcd [SCREENSHOT.png] [CAPTURE]\n");
    return 2;
  }
  unsigned char frame[DOGS102_FRAME_BYTES] = {0};
  FILE *file = fopen(argv[first], "rb");
  if (file == NULL || fread(frame, 1, sizeof frame, file) != sizeof frame) {
    fprintf(stderr, "frame: cannot read 1024 bytes from %s\n", argv[first]);
    if (file != NULL) fclose(file);
    return 1;
  }
  fclose(file);
  const char *screenshot = argc - first > 1 ? argv[first + 1] : NULL;
  const char *capture = argc - first > 2 ? argv[first + 2] : NULL;

  dogs102 *display = NULL;
  if (dogs102_open(&display, device) < 0) return fail(display, "open");
  if (capture != NULL && dogs102_capture(display, capture) < 0) return fail(display, "capture");
  if (dogs102_start(display) < 0) return fail(display, "start");
  const int pages = dogs102_frame(display, frame);
  if (pages < 0) return fail(display, "frame");
  if (screenshot != NULL && dogs102_screenshot(display, screenshot) < 0)
    return fail(display, "screenshot");
  printf("libdogs102 %s: %d pages sent\n", dogs102_version(), pages);
  dogs102_close(display);
  return 0;
}
