#!/usr/bin/env bash
# libdogs102's header as C and C++ callers compile it (the oldest standards
# included, every warning an error), and the library's source in a build
# without libftdi, where the bridge is the stand-in and the listing is empty.
#   tests/library_compile_test.sh C_COMPILER CXX_COMPILER SOURCE_DIR
set -euo pipefail
cc=$1
cxx=$2
source=$3
warnings=(-Wall -Wextra -Wpedantic -Werror)
caller='#include <dogs102/dogs102.h>
int main(void) {
  static const unsigned char frame[DOGS102_FRAME_BYTES] = {0};
  dogs102 *display = 0;
  dogs102_bridge_info bridges[2];
  int result = dogs102_open(&display, "simulate");
  result += dogs102_frame(display, frame) + dogs102_set(display, DOGS102_SCROLL, 0);
  result += dogs102_pixel(display, DOGS102_WIDTH - 1, DOGS102_HEIGHT - 1);
  result += dogs102_data(display, frame, DOGS102_MOST_BYTES < 1 ? 0 : 1);
  dogs102_close(display);
  return result + dogs102_list(bridges, 2) + (result == DOGS102_ERROR_ARGUMENT);
}'
for std in c89 c99 c11; do
  "$cc" -x c -std=$std "${warnings[@]}" -I"$source/src/library" -fsyntax-only - <<<"$caller" ||
    { echo "FAIL: the header as $std" >&2; exit 1; }
done
for std in c++98 c++11 c++20; do
  "$cxx" -x c++ -std=$std "${warnings[@]}" -I"$source/src/library" -fsyntax-only - <<<"$caller" ||
    { echo "FAIL: the header as $std" >&2; exit 1; }
done
"$cxx" -std=c++20 "${warnings[@]}" -I"$source/src" -I"$source/src/library" -DDOGS102_BUILDING \
  -DDOGS102_VERSION='"0"' -fsyntax-only "$source/src/library/dogs102.cpp" ||
  { echo "FAIL: the library without libftdi" >&2; exit 1; }
echo "the header as C and C++, the library without libftdi: ok"
