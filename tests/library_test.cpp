// libdogs102 through its C interface alone: the simulated module, captures of
// what went on the wire, and the errors a C caller sees.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QImage>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/controller.h"
#include "display/encoder.h"
#include "dogs102/dogs102.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The process id in the folder name keeps test programs that run at the same time apart. Only the
// folder itself is created, so a name with a folder of its own, such as "missing/glass.png", gives
// a path whose parent does not exist; the tests of refused files rely on that.
std::string scratch(const std::string& name) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("dogs102-library-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

// A file that cannot be opened reads as empty rather than as an error, so a capture that was never
// made shows up as a failed comparison.
Bytes readAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The samples of these bytes as the core's encoder makes them.
Bytes encoded(std::initializer_list<std::uint8_t> commands,
              std::initializer_list<std::uint8_t> data = {}) {
  // A fresh encoder for each call, so the result holds these bytes alone. Binbyte loads a value,
  // then Befehlsbyte or Datenbyte appends its samples as a command or as data; leaving out the
  // second step would add nothing for that value. Commands come before data whatever the caller
  // meant, so another order needs two calls joined together.
  dogs::Encoder encoder;
  for (const std::uint8_t value : commands) {
    encoder.Binbyte(value);
    encoder.Befehlsbyte();
  }
  for (const std::uint8_t value : data) {
    encoder.Binbyte(value);
    encoder.Datenbyte();
  }
  return encoder.Sendepuffer();
}

// A simulated module, started, its writes captured from the start on.
class Simulated : public ::testing::Test {
 protected:
  // The capture has to be on before the start, or the start-up sequence would be missing from the
  // file and the offset kept in started would be wrong. A failed ASSERT here skips the test's
  // body, but TearDown still runs and closes whatever handle there is.
  void SetUp() override {
    ASSERT_EQ(dogs102_open(&display, "simulate"), DOGS102_OK) << dogs102_error(display);
    ASSERT_EQ(dogs102_capture(display, capturePath.c_str()), DOGS102_OK) << dogs102_error(display);
    ASSERT_EQ(dogs102_start(display), DOGS102_OK) << dogs102_error(display);
    started = readAll(capturePath).size();
  }
  void TearDown() override { dogs102_close(display); }

  // What went on the wire since start.
  Bytes sinceStart() const {
    // Read anew on each call while the capture is still open, so the tests depend on every write
    // having reached the file by the time the library call returns.
    const Bytes all = readAll(capturePath);
    return {all.begin() + static_cast<std::ptrdiff_t>(started), all.end()};
  }

  std::string capturePath = scratch("capture.bin");
  dogs102* display = nullptr;
  // Size of the capture file once the start-up sequence is in it; sinceStart() cuts off that many
  // bytes.
  std::size_t started = 0;
};

// A frame with a pattern in every page that shows which pixel is which.
std::vector<unsigned char> patternFrame() {
  // Byte i is i * 37 + i / 128, cut to 8 bits. As 37 is odd, the 128 bytes of a page all differ.
  // The second term tells pages apart: 256 * 37 is a multiple of 256, so without it page 2 would
  // repeat page 0, whereas with it byte 0 is 0, byte 128 is 129 and byte 256 is 2.
  std::vector<unsigned char> frame(DOGS102_FRAME_BYTES);
  for (std::size_t i = 0; i < frame.size(); ++i)
    frame[i] = static_cast<unsigned char>(i * 37 + i / 128);
  return frame;
}

bool framePixel(const std::vector<unsigned char>& frame, int x, int y) {
  // A page is 128 bytes and 8 rows, with the lowest bit as the top row. Pixel (50, 28) is in page
  // 3, so byte 3 * 128 + 50 = 434, bit 4. The shift binds tighter than the &, so the bit is moved
  // down before it is masked.
  return (frame[static_cast<std::size_t>((y / 8) * 128 + x)] >> (y % 8) & 1) != 0;
}

TEST(LibraryStart, WritesTheStartupSequenceAsOneCapture) {
  const std::string path = scratch("start.bin");
  dogs102* display = nullptr;
  ASSERT_EQ(dogs102_open(&display, "simulate"), DOGS102_OK);
  ASSERT_EQ(dogs102_capture(display, path.c_str()), DOGS102_OK);
  ASSERT_EQ(dogs102_start(display), DOGS102_OK);
  dogs::Encoder encoder;
  for (const std::uint8_t value : dogs::kStartupSequence) {
    encoder.Binbyte(value);
    encoder.Befehlsbyte();
  }
  // The whole file is compared, so one sample too many before, within or after the sequence fails
  // as well.
  EXPECT_EQ(readAll(path), encoder.Sendepuffer());
  // Started, the glass shows the (empty) memory: no pixel lit.
  EXPECT_EQ(dogs102_pixel(display, 0, 0), 0);
  dogs102_close(display);
}

TEST_F(Simulated, FrameSendsTheChangedPagesOnly) {
  std::vector<unsigned char> frame = patternFrame();
  // The result is the number of pages sent, here all 8, the first frame after a start.
  EXPECT_EQ(dogs102_frame(display, frame.data()), 8);
  const std::size_t whole = sinceStart().size();
  // 131 bytes a page are its 128 columns and three more, as many as the page and column address
  // takes in CommandAndDataAreOneWriteEach.
  EXPECT_EQ(whole, 8U * 131U * dogs::kSamplesPerByte);
  for (int y = 0; y < DOGS102_HEIGHT; ++y) {
    for (int x = 0; x < DOGS102_WIDTH; ++x)
      ASSERT_EQ(dogs102_pixel(display, x, y), framePixel(frame, x, y) ? 1 : 0) << x << "," << y;
  }
  EXPECT_EQ(dogs102_frame(display, frame.data()), 0);
  EXPECT_EQ(sinceStart().size(), whole) << "an equal frame makes no write";
  // Flips bit 4 of byte 434, which is pixel (50, 28). One changed bit costs its whole page, 131
  // bytes, and no other page is sent.
  frame[3 * 128 + 50] ^= 0x10;
  EXPECT_EQ(dogs102_frame(display, frame.data()), 1);
  EXPECT_EQ(sinceStart().size(), whole + 131U * dogs::kSamplesPerByte);
  EXPECT_EQ(dogs102_pixel(display, 50, 3 * 8 + 4), framePixel(frame, 50, 28) ? 1 : 0);
  // Another write makes the next frame go whole.
  EXPECT_EQ(dogs102_clear(display), DOGS102_OK);
  EXPECT_EQ(dogs102_frame(display, frame.data()), 8);
}

TEST_F(Simulated, EachSettingIsItsBytesInOneWrite) {
  struct Case {
    int setting;
    int value;
    Bytes bytes;
  };
  // The order of the bytes counts: going to sleep sends 0xAE before 0xA5, and waking undoes them
  // in reverse, 0xA4 before 0xAF. A scroll value is added to 0x40, so 5 gives 0x45. Mounting 0
  // sends the same two directions as the start-up sequence.
  const std::vector<Case> cases = {
      {DOGS102_CONTRAST, 40, encoded({0x81, 40})},    {DOGS102_CONTRAST, 63, encoded({0x81, 63})},
      {DOGS102_MOUNTING, 180, encoded({0xA0, 0xC8})}, {DOGS102_MOUNTING, 0, encoded({0xA1, 0xC0})},
      {DOGS102_INVERSE, 1, encoded({0xA7})},          {DOGS102_INVERSE, 0, encoded({0xA6})},
      {DOGS102_ALL_ON, 1, encoded({0xA5})},           {DOGS102_ALL_ON, 0, encoded({0xA4})},
      {DOGS102_SLEEP, 1, encoded({0xAE, 0xA5})},      {DOGS102_SLEEP, 0, encoded({0xA4, 0xAF})},
      {DOGS102_SCROLL, 5, encoded({0x45})},           {DOGS102_SCROLL, 0, encoded({0x40})},
  };
  for (const Case& row : cases) {
    // The capture only grows, so what lies past this size after the call is what that one setting
    // wrote.
    const std::size_t before = sinceStart().size();
    ASSERT_EQ(dogs102_set(display, row.setting, row.value), DOGS102_OK) << dogs102_error(display);
    const Bytes all = sinceStart();
    EXPECT_EQ(Bytes(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), row.bytes)
        << "setting " << row.setting << " = " << row.value;
  }
  // Out of range: refused, said why, nothing written.
  const std::size_t before = sinceStart().size();
  // Values just outside a range, such as 64 where 63 is the highest contrast accepted above, a
  // mounting that is neither 0 nor 180, and two numbers that name no setting.
  for (const auto& [setting, value] : std::vector<std::pair<int, int>>{{DOGS102_CONTRAST, 64},
                                                                       {DOGS102_CONTRAST, -1},
                                                                       {DOGS102_MOUNTING, 90},
                                                                       {DOGS102_INVERSE, 2},
                                                                       {DOGS102_SLEEP, -1},
                                                                       {DOGS102_SCROLL, 64},
                                                                       {6, 0},
                                                                       {-1, 0}}) {
    EXPECT_EQ(dogs102_set(display, setting, value), DOGS102_ERROR_ARGUMENT)
        << setting << "=" << value;
    EXPECT_STRNE(dogs102_error(display), "");
  }
  EXPECT_EQ(sinceStart().size(), before);
}

TEST_F(Simulated, SettingsShowOnTheGlass) {
  std::vector<unsigned char> frame(DOGS102_FRAME_BYTES, 0);
  frame[0] = 0x01;  // the top left pixel
  // All 8 pages go out although seven of them are blank, since there is no earlier frame to
  // compare with.
  ASSERT_EQ(dogs102_frame(display, frame.data()), 8);
  EXPECT_EQ(dogs102_pixel(display, 0, 0), 1);
  ASSERT_EQ(dogs102_set(display, DOGS102_INVERSE, 1), DOGS102_OK);
  EXPECT_EQ(dogs102_pixel(display, 0, 0), 0);
  EXPECT_EQ(dogs102_pixel(display, 1, 0), 1);
  // Inverse goes off before the sleep check, so that the pixel is lit again and its going dark can
  // only come from the sleep.
  ASSERT_EQ(dogs102_set(display, DOGS102_INVERSE, 0), DOGS102_OK);
  ASSERT_EQ(dogs102_set(display, DOGS102_SLEEP, 1), DOGS102_OK);
  EXPECT_EQ(dogs102_pixel(display, 0, 0), 0) << "asleep, the glass shows nothing";
  ASSERT_EQ(dogs102_set(display, DOGS102_SLEEP, 0), DOGS102_OK);
  EXPECT_EQ(dogs102_pixel(display, 0, 0), 1);
  // Glass row y shows memory row (63 + y) % 64, so the pixel of row 0 appears at y = 1.
  ASSERT_EQ(dogs102_set(display, DOGS102_SCROLL, 63), DOGS102_OK);
  EXPECT_EQ(dogs102_pixel(display, 0, 1), 1) << "row 63 on top, row 0 below it";
}

TEST_F(Simulated, UpsideDownTurnsTheFrameAndSendsItWhole) {
  const std::vector<unsigned char> frame = patternFrame();
  ASSERT_EQ(dogs102_frame(display, frame.data()), 8);
  ASSERT_EQ(dogs102_set(display, DOGS102_MOUNTING, 180), DOGS102_OK);
  EXPECT_EQ(dogs102_frame(display, frame.data()), 8) << "the memory's columns moved";
  for (int y = 0; y < DOGS102_HEIGHT; ++y) {
    for (int x = 0; x < DOGS102_WIDTH; ++x) {
      // dogs102_pixel counts from the top left of the glass as wired, not as mounted, so frame
      // pixel (0, 0) is expected at (101, 63).
      ASSERT_EQ(dogs102_pixel(display, DOGS102_WIDTH - 1 - x, DOGS102_HEIGHT - 1 - y),
                framePixel(frame, x, y) ? 1 : 0)
          << x << "," << y;
    }
  }
  // Start again: the start-up's directions, frames from column 0.
  ASSERT_EQ(dogs102_start(display), DOGS102_OK);
  ASSERT_EQ(dogs102_frame(display, frame.data()), 8);
  // Two points away from the centre: had the turn survived the start, frame pixel (7, 9) would be
  // found at (94, 54) instead.
  EXPECT_EQ(dogs102_pixel(display, 7, 9), framePixel(frame, 7, 9) ? 1 : 0);
  EXPECT_EQ(dogs102_pixel(display, 93, 60), framePixel(frame, 93, 60) ? 1 : 0);
}

TEST_F(Simulated, CommandAndDataAreOneWriteEach) {
  // Page 2, column 5. Page 2 covers rows 16 to 23, and the column moves on by one after each data
  // byte, so 0xFF fills column 5 and 0x81 lights only rows 16 and 23 of column 6, which the pixel
  // checks below pick out.
  const unsigned char address[] = {0xB2, 0x10, 0x05};
  const unsigned char data[] = {0xFF, 0x81};
  ASSERT_EQ(dogs102_command(display, address, sizeof address), DOGS102_OK);
  ASSERT_EQ(dogs102_data(display, data, sizeof data), DOGS102_OK);
  Bytes expected = encoded({0xB2, 0x10, 0x05});
  const Bytes dataSamples = encoded({}, {0xFF, 0x81});
  expected.insert(expected.end(), dataSamples.begin(), dataSamples.end());
  EXPECT_EQ(sinceStart(), expected);
  EXPECT_EQ(dogs102_pixel(display, 5, 16), 1);
  EXPECT_EQ(dogs102_pixel(display, 5, 23), 1);
  EXPECT_EQ(dogs102_pixel(display, 6, 17), 0);
  EXPECT_EQ(dogs102_pixel(display, 6, 23), 1);
  // A null pointer is accepted with a size of 0 only; with a size of 3 it is an argument error.
  EXPECT_EQ(dogs102_command(display, nullptr, 0), DOGS102_OK);
  EXPECT_EQ(sinceStart(), expected) << "no bytes, no write";
  EXPECT_EQ(dogs102_data(display, nullptr, 3), DOGS102_ERROR_ARGUMENT);
  // More than one write can carry (a negative size cast to size_t among
  // them): refused before a byte is read, nothing written.
  for (const std::size_t n : {std::size_t{DOGS102_MOST_BYTES} + 1, SIZE_MAX}) {
    EXPECT_EQ(dogs102_data(display, data, n), DOGS102_ERROR_ARGUMENT) << n;
    EXPECT_EQ(dogs102_command(display, address, n), DOGS102_ERROR_ARGUMENT) << n;
    EXPECT_NE(std::string(dogs102_error(display)).find("at most"), std::string::npos);
  }
  EXPECT_EQ(sinceStart(), expected);
}

TEST_F(Simulated, ScreenshotIsTheGlassAsPng) {
  const std::vector<unsigned char> frame = patternFrame();
  ASSERT_EQ(dogs102_frame(display, frame.data()), 8);
  const std::string path = scratch("glass.png");
  ASSERT_EQ(dogs102_screenshot(display, path.c_str()), DOGS102_OK) << dogs102_error(display);
  const QImage image(QString::fromStdString(path));
  ASSERT_EQ(image.size(), QSize(102, 64));
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 102; ++x)
      ASSERT_EQ(qGray(image.pixel(x, y)) == 0, framePixel(frame, x, y)) << x << "," << y;
  }
  // A folder that is not there: refused, and nothing left behind.
  const std::string missing = scratch("missing/glass.png");
  EXPECT_EQ(dogs102_screenshot(display, missing.c_str()), DOGS102_ERROR_FILE);
  EXPECT_NE(std::string(dogs102_error(display)).find("missing/glass.png"), std::string::npos);
  EXPECT_EQ(dogs102_screenshot(display, nullptr), DOGS102_ERROR_ARGUMENT);
}

TEST(LibraryErrors, AFailedOpenLeavesAHandleThatSaysWhy) {
  dogs102* display = nullptr;
  EXPECT_EQ(dogs102_open(&display, "q:nothing"), DOGS102_ERROR_OPEN);
  // Even a failed open hands out a handle, because the reason is read through it; the caller has
  // to close it like any other.
  ASSERT_NE(display, nullptr);
  EXPECT_NE(std::string(dogs102_error(display)).find("not a bridge description: q:nothing"),
            std::string::npos)
      << dogs102_error(display);
  // Every later call fails with a reason, none crashes.
  const std::vector<unsigned char> frame(DOGS102_FRAME_BYTES);
  EXPECT_LT(dogs102_start(display), 0);
  EXPECT_STRNE(dogs102_error(display), "");
  EXPECT_EQ(dogs102_frame(display, frame.data()), DOGS102_ERROR_WRITE);
  EXPECT_EQ(dogs102_screenshot(display, "x.png"), DOGS102_ERROR_NOT_SIMULATED);
  EXPECT_EQ(dogs102_pixel(display, 0, 0), DOGS102_ERROR_NOT_SIMULATED);
  dogs102_close(display);

  EXPECT_EQ(dogs102_open(nullptr, "simulate"), DOGS102_ERROR_ARGUMENT);
  EXPECT_EQ(dogs102_start(nullptr), DOGS102_ERROR_ARGUMENT);
  dogs102_close(nullptr);
  EXPECT_STREQ(dogs102_version(), DOGS102_TEST_VERSION);
}

TEST(LibraryErrors, ArgumentsOutOfRange) {
  dogs102* display = nullptr;
  ASSERT_EQ(dogs102_open(&display, "simulate"), DOGS102_OK);
  EXPECT_STREQ(dogs102_error(display), "");
  EXPECT_EQ(dogs102_frame(display, nullptr), DOGS102_ERROR_ARGUMENT);
  EXPECT_EQ(dogs102_set_baudrate(display, 0), DOGS102_ERROR_ARGUMENT);
  EXPECT_EQ(dogs102_set_baudrate(display, 9600), DOGS102_OK);
  // The first coordinates past each edge of the 102 x 64 glass.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {102, 0}, {0, 64}, {0, -1}})
    EXPECT_EQ(dogs102_pixel(display, x, y), DOGS102_ERROR_ARGUMENT) << x << "," << y;
  EXPECT_EQ(dogs102_list(nullptr, 1), DOGS102_ERROR_ARGUMENT);
  dogs102_close(display);
}

TEST(LibraryCapture, AFileThatFailsEndsTheCaptureNotTheDisplay) {
  dogs102* display = nullptr;
  ASSERT_EQ(dogs102_open(&display, "simulate"), DOGS102_OK);
  // On Linux /dev/full opens normally and fails each write for lack of space, so the capture
  // itself succeeds and the error comes only with the first bytes, in dogs102_start.
  ASSERT_EQ(dogs102_capture(display, "/dev/full"), DOGS102_OK);
  EXPECT_EQ(dogs102_start(display), DOGS102_ERROR_FILE);
  EXPECT_NE(std::string(dogs102_error(display)).find("/dev/full"), std::string::npos);
  // The capture has ended; the display goes on.
  std::vector<unsigned char> frame(DOGS102_FRAME_BYTES, 0xFF);
  // Returns 8 and no file error, which shows that the broken capture is no longer written to, and
  // that the module was started despite the error.
  EXPECT_EQ(dogs102_frame(display, frame.data()), 8);
  EXPECT_EQ(dogs102_pixel(display, 101, 63), 1);
  EXPECT_EQ(dogs102_capture(display, scratch("no/such/folder.bin").c_str()), DOGS102_ERROR_FILE);
  dogs102_close(display);
}

TEST(LibraryCapture, EndedByNullLeavesTheFileAsItWas) {
  const std::string path = scratch("ended.bin");
  dogs102* display = nullptr;
  ASSERT_EQ(dogs102_open(&display, "simulate"), DOGS102_OK);
  ASSERT_EQ(dogs102_capture(display, path.c_str()), DOGS102_OK);
  ASSERT_EQ(dogs102_start(display), DOGS102_OK);
  ASSERT_EQ(dogs102_capture(display, nullptr), DOGS102_OK);
  ASSERT_EQ(dogs102_clear(display), DOGS102_OK);
  // The clear after the end of the capture reached the module but not the file, which holds the
  // start-up sequence alone.
  EXPECT_EQ(readAll(path).size(), dogs::kStartupSequence.size() * dogs::kSamplesPerByte);
  dogs102_close(display);
}

TEST(LibraryList, FillsNoMoreThanAsked) {
  dogs102_bridge_info none{};
  // The number of bridges depends on the machine, and listing may fail there, so both outcomes are
  // accepted. With no handle involved, the reason for a failure is read with a null one.
  const int found = dogs102_list(&none, 0);
  if (found < 0) {
    EXPECT_STRNE(dogs102_error(nullptr), "");
  } else {
    EXPECT_EQ(none.device[0], '\0') << "capacity 0 writes nothing";
  }
}

}  // namespace
