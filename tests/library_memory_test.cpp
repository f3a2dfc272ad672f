// libdogs102 when memory runs out: every call answers DOGS102_ERROR_MEMORY
// with its reason, and no exception comes out of the C interface. This
// program's operator new stands in for the whole process's, the library's
// included, and fails while `failing` is set.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "dogs102/dogs102.h"

namespace {
std::atomic<bool> failing{false};
}  // namespace

void* operator new(std::size_t size) {
  if (failing.load()) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;  // NOLINT
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }  // NOLINT
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }  // NOLINT
void operator delete[](void* memory) noexcept { std::free(memory); }  // NOLINT
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }  // NOLINT

namespace {

TEST(LibraryMemory, EveryCallSaysOutOfMemoryAndRaisesNothing) {
  dogs102* display = nullptr;
  ASSERT_EQ(dogs102_open(&display, "simulate"), DOGS102_OK);
  ASSERT_EQ(dogs102_start(display), DOGS102_OK);
  const std::vector<unsigned char> frame(DOGS102_FRAME_BYTES, 0x5A);
  const unsigned char bytes[] = {0xAF};
  // Each call refused, or needing memory for its work or its reason.
  const std::vector<std::pair<const char*, std::function<int()>>> calls = {
      {"set, no such setting", [&] { return dogs102_set(display, 99, 0); }},
      {"set, out of range", [&] { return dogs102_set(display, DOGS102_CONTRAST, 64); }},
      {"set_baudrate 0", [&] { return dogs102_set_baudrate(display, 0); }},
      {"pixel out of range", [&] { return dogs102_pixel(display, 500, 0); }},
      {"data too long", [&] { return dogs102_data(display, bytes, SIZE_MAX); }},
      {"frame", [&] { return dogs102_frame(display, frame.data()); }},
      {"screenshot", [&] { return dogs102_screenshot(display, "/nonexistent/dir/glass.png"); }},
      {"capture", [&] { return dogs102_capture(display, "/nonexistent/dir/capture.bin"); }},
  };
  for (const auto& [name, call] : calls) {
    int result = 0;
    failing = true;
    try {
      result = call();
    } catch (...) {
      failing = false;
      ADD_FAILURE() << name << ": an exception came out of the library";
      continue;
    }
    failing = false;
    EXPECT_EQ(result, DOGS102_ERROR_MEMORY) << name;
    EXPECT_STREQ(dogs102_error(display), "out of memory") << name;
  }
  // Memory back, the handle works on.
  EXPECT_EQ(dogs102_frame(display, frame.data()), 8);
  EXPECT_EQ(dogs102_pixel(display, 1, 1), 1);
  dogs102_close(display);

  failing = true;
  dogs102* none = nullptr;
  const int opened = dogs102_open(&none, "simulate");
  failing = false;
  EXPECT_EQ(opened, DOGS102_ERROR_MEMORY);
  EXPECT_EQ(none, nullptr);
  EXPECT_STREQ(dogs102_error(none), "out of memory");
}

}  // namespace
