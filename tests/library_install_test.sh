#!/usr/bin/env bash
# libdogs102 as a user gets it: installed by `cmake --install` into a fresh
# prefix, a C program built against it with pkg-config and with CMake's
# find_package, the Python package imported from there by Debian's python3.
# The C program and `dogs102-usb send` and `stream` show the same frame: the
# same samples on the wire, the same picture in the screenshot.
#   tests/library_install_test.sh BUILD_DIR SOURCE_DIR PROGRAM
set -euo pipefail
build=$1
source=$2
program=$3
python=/usr/bin/python3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for component in library development python; do
  cmake --install "$build" --prefix "$prefix" --component "$component" >/dev/null
done
libdir=$(find "$prefix" -name libdogs102.so.0 -printf '%h\n' | head -n1)
[ -n "$libdir" ] || fail "libdogs102.so.0 not installed"
for file in include/dogs102/dogs102.h lib/python3/dist-packages/dogs102/__init__.py \
            lib/python3/dist-packages/dogs102/luma.py; do
  [ -f "$prefix/$file" ] || fail "$file not installed"
done
for file in libdogs102.so pkgconfig/dogs102.pc cmake/dogs102/dogs102Config.cmake \
            cmake/dogs102/dogs102Targets.cmake; do
  [ -e "$libdir/$file" ] || fail "$libdir/$file not installed"
done
[ "$(readelf -d "$libdir/libdogs102.so.0" | sed -n 's/.*soname: \[\(.*\)\]/\1/p')" = libdogs102.so.0 ] ||
  fail "soname is not libdogs102.so.0"
# Only the C interface is exported: nothing of the C++ core or the standard library.
# Every kind of symbol counts (vtables are V, read-only data R, unique objects u):
# all but the version node itself.
exported=$(nm -D --defined-only "$libdir/libdogs102.so.0" | awk '$2 != "A" {print $3}')
stray=$(grep -v '^dogs102_[a-z_]*@@DOGS102_0$' <<<"$exported" || true)
[ -z "$stray" ] || fail "exported beyond the C interface: $stray"

# The C example with pkg-config, as the README shows it; the header is C.
export PKG_CONFIG_PATH=$libdir/pkgconfig
# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -Wpedantic -Werror "$source/examples/frame.c" \
  $(pkg-config --cflags --libs dogs102) -o "$work/frame-pc"
# ... and with CMake's package.
cmake -S "$source/examples" -B "$work/example" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/example" >/dev/null

# A frame with something different in every page.
"$python" -c 'import sys; sys.stdout.buffer.write(bytes((i * 37 + i // 128) % 256 for i in range(1024)))' \
  >"$work/frame.lcd"
LD_LIBRARY_PATH=$libdir "$work/frame-pc" simulate "$work/frame.lcd" "$work/c.png" "$work/c.bin" >/dev/null
"$work/example/frame" simulate "$work/frame.lcd" "$work/cmake.png" "$work/cmake.bin" >/dev/null
"$program" send --simulate --capture "$work/send.bin" --screenshot "$work/send.png" "$work/frame.lcd"
"$program" stream --simulate --capture "$work/stream.bin" --screenshot "$work/stream.png" <"$work/frame.lcd"
for other in cmake send stream; do
  cmp "$work/c.bin" "$work/$other.bin" || fail "the library's wire differs from $other's"
done
"$python" - "$work"/{c,cmake,send,stream}.png <<'EOF' || fail "the screenshots differ"
import sys
from PIL import Image
pictures = [Image.open(path) for path in sys.argv[1:]]
first = pictures[0]
assert first.size == (102, 64), first.size
pixels = [[value != 0 for value in picture.convert("L").getdata()] for picture in pictures]
for path, other in zip(sys.argv[2:], pixels[1:]):
    if other != pixels[0]:
        sys.exit("differs from " + path)
if all(pixels[0]) or not any(pixels[0]):
    sys.exit("the screenshot shows no frame")
EOF

# The Python package as installed, with Debian's python3, luma.core and Pillow.
export PYTHONPATH=$prefix/lib/python3/dist-packages
unset DOGS102_LIBRARY
"$python" -c 'from dogs102.luma import dogs102'
# ... over the library installed beside it, not one found elsewhere.
loaded=$("$python" -c 'import dogs102; print(dogs102._lib._name)')
[ "$(realpath "$loaded")" = "$(realpath "$libdir/libdogs102.so.0")" ] || fail "Python loaded $loaded"
"$python" -c 'import dogs102, sys; sys.exit(0 if dogs102.library_version() else 1)'
"$python" "$source/tests/luma_test.py" -q
# Each setting through the package: the same wire as `dogs102-usb set` (which starts first).
for row in "--contrast 40:0:40" "--inverse on:2:1" "--all-on on:3:1" "--sleep:4:1" "--wake:4:0" \
           "--scroll 5:5:5"; do
  IFS=: read -r option setting value <<<"$row"
  # shellcheck disable=SC2086
  "$program" set --simulate --capture "$work/set.bin" $option >/dev/null
  "$python" - "$work/library-set.bin" "$setting" "$value" <<'EOF'
import sys
import dogs102
with dogs102.Display("simulate") as display:
    display.capture(sys.argv[1])
    display.start()
    display.set(int(sys.argv[2]), int(sys.argv[3]))
EOF
  cmp "$work/set.bin" "$work/library-set.bin" || fail "the library's $option differs from set's"
done
# The clock example for a second, against the installed package.
"$python" "$source/examples/luma_clock.py" --device simulate --seconds 1 --screenshot "$work/clock.png"
[ -s "$work/clock.png" ] || fail "the luma clock wrote no screenshot"
echo "installed library, C example, CMake package and Python package: ok"
