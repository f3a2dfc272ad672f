// The pixel editor's drawing, and the session's image files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fakes.h"
#include "image/editor.h"
#include "session/session.h"

namespace dogs {
namespace {

namespace fs = std::filesystem;
using testing::RecordingBridge;
using testing::RecordingSurface;
using Op = RecordingSurface::Op;

// Checks the editor's drawing through the calls a recording surface collects, and the session's
// image files in a temporary directory. An editor cell is 100 units wide and high, so a press at
// (250, 930) means column 2, row 9, which is byte 130, mask 0x02. The file tests share
// ImageFileFixture: useDirectory creates the session and has to run before save or load, whose
// failures gather in `messages` for the test to inspect.
TEST(Editor, PressesToggleTheCellUnderThePointer) {
  struct Case {
    double x, y;
    std::size_t index;
    std::uint8_t mask;
  };
  // The first case is the last point inside the area, and 99.9 still belongs to column 0:
  // positions are cut down to a cell, not rounded.
  for (const Case c : {Case{12799, 6399, 1023, 0x80}, Case{250, 930, 130, 0x02},
                       Case{0, 0, 0, 0x01}, Case{99.9, 0, 0, 0x01}}) {
    RecordingSurface surface;
    Bildpuffer image;
    Mausdruck(surface, image, c.x, c.y);
    EXPECT_EQ(image[c.index], c.mask) << c.x << "," << c.y;
  }
  // 12800 and 6400 are already outside. -1 needs a check before the conversion to a cell, as -1 /
  // 100 cut to an integer would give column 0.
  for (const auto& [x, y] :
       {std::pair{12800.0, 0.0}, {0.0, 6400.0}, {-1.0, 5.0}, {20000.0, 9000.0}}) {
    RecordingSurface surface;
    Bildpuffer image;
    Mausdruck(surface, image, x, y);
    EXPECT_TRUE(surface.ops.empty());
    for (const auto b : image.bytes()) EXPECT_EQ(b, 0);
  }
}

TEST(Editor, MarkerIsBlankedThenPaintedRedWhileLit) {
  RecordingSurface surface;
  Bildpuffer image;
  Mausdruck(surface, image, 250, 930);
  const Colour bg = surface.background;
  // The marker is inset by 20 units in its cell: column 2 spans 200 to 300, so it is filled from
  // 220 to 280, which leaves the grid lines untouched.
  EXPECT_EQ(surface.ops, (std::vector<Op>{{"fill", 220, 920, 280, 980, bg},
                                          {"fill", 220, 920, 280, 980, kRed}}));
  surface.ops.clear();
  Mausdruck(surface, image, 260, 999);  // same cell: now unlit, blanked only
  EXPECT_EQ(surface.ops, (std::vector<Op>{{"fill", 220, 920, 280, 980, bg}}));
  EXPECT_EQ(image[130], 0);
}

TEST(Editor, ShowingTheEditorBlanksFramesGridsAndClearsTheBuffer) {
  RecordingSurface surface;
  Bildpuffer image;
  image.toggle(3, 3);
  EditorEinblenden(surface, image);
  // Background and frame, then 127 vertical and 63 horizontal lines: only the inner cell borders.
  // The vertical ones are therefore ops 2 to 128, the horizontal ones 129 to 191.
  ASSERT_EQ(surface.ops.size(), 2U + 127U + 63U);
  EXPECT_EQ(surface.ops[0], (Op{"fill", 0, 0, 12800, 6400, surface.background}));
  EXPECT_EQ(surface.ops[1], (Op{"rect", 0, 0, 12800, 6400, kNearBlack}));
  EXPECT_EQ(surface.ops[2], (Op{"line", 100, 0, 100, 6400, kBlack}));
  EXPECT_EQ(surface.ops[128], (Op{"line", 12700, 0, 12700, 6400, kBlack}));
  EXPECT_EQ(surface.ops[129], (Op{"line", 0, 100, 12800, 100, kBlack}));
  EXPECT_EQ(surface.ops.back(), (Op{"line", 0, 6300, 12800, 6300, kBlack}));
  for (const auto b : image.bytes()) EXPECT_EQ(b, 0);
}

// Gives each test an empty directory. The process id in its name keeps test processes running at
// the same time apart, and SetUp removes what an aborted run may have left under the same name.
struct ImageFileFixture : ::testing::Test {
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dogs102-image-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // Owner rights come back first, because remove_all cannot empty a directory that its owner may
    // not write to.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
  }
  // A file that cannot be opened reads as an empty vector, so a comparison with expected bytes
  // fails instead of throwing.
  static std::vector<std::uint8_t> read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  // A returned failure is kept, not asserted here, so tests can expect either none or a particular
  // text.
  void save(const std::string& name) {
    if (const auto failure = session->saveImage(name)) messages.push_back(*failure);
  }
  void load(const std::string& name) {
    if (const auto failure = session->loadImage(name)) messages.push_back(*failure);
  }
  void useDirectory(const std::string& directory) {
    SessionOptions options;
    options.imageDirectory = directory;
    session = std::make_unique<Session>(std::make_unique<RecordingBridge>(), options);
  }

  fs::path dir;
  std::unique_ptr<Session> session;
  std::vector<std::string> messages;
};

TEST_F(ImageFileFixture, SaveWritesTheBufferRawAndLoadRestoresIt) {
  useDirectory(dir.string());
  Bildpuffer& image = session->image();
  save("bild");
  EXPECT_EQ(read(dir / "bild.lcd"), std::vector<std::uint8_t>(1024, 0));

  image.toggle(127, 63);
  image.toggle(0, 0);
  image.toggle(64, 30);
  // A copy, since `image` refers to the session's own buffer, which changes below.
  const Bildpuffer drawn = image;
  save("bild");
  auto bytes = read(dir / "bild.lcd");
  ASSERT_EQ(bytes.size(), 1024U);
  EXPECT_EQ(bytes[1023], 0x80);
  EXPECT_EQ(bytes[0], 0x01);

  image.clear();
  // Pixel (9, 9) is not in the saved picture, so loading has to overwrite the buffer; merely
  // adding the file's lit bits would leave it on.
  image.toggle(9, 9);
  load("bild");
  EXPECT_EQ(image.bytes(), drawn.bytes());
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(fs::status(dir / "bild.lcd").permissions() & fs::perms::others_write, fs::perms::none);
}

TEST_F(ImageFileFixture, SaveReplacesALongerFileAndKeepsTheTypedSuffix) {
  useDirectory(dir.string());
  write(dir / "alt.lcd", std::vector<std::uint8_t>(3000, 0xEE));
  save("alt");
  EXPECT_EQ(read(dir / "alt.lcd"), std::vector<std::uint8_t>(1024, 0));

  save("doppelt.lcd");
  EXPECT_TRUE(fs::exists(dir / "doppelt.lcd.lcd"));
  // Two entries, one per save: no helper file stays behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(ImageFileFixture, ShortAndLongFilesLoadWhatFits) {
  useDirectory(dir.string());
  Bildpuffer& image = session->image();
  write(dir / "kurz.lcd", {0x01, 0x02, 0x03});
  std::vector<std::uint8_t> lang(1500, 0x00);
  lang[1023] = 0x80;
  // One byte past the buffer's 1024; it must be ignored.
  lang[1024] = 0xFF;
  write(dir / "lang.lcd", lang);

  load("kurz");
  EXPECT_EQ(image[0], 1);
  EXPECT_EQ(image[2], 3);
  EXPECT_EQ(std::count(image.bytes().begin(), image.bytes().end(), 0), 1021);

  load("lang");
  EXPECT_EQ(image[1023], 0x80);
  // Only byte 1023 is non-zero now, so the three bytes from the short file were replaced too.
  EXPECT_EQ(std::count(image.bytes().begin(), image.bytes().end(), 0), 1023);
  EXPECT_TRUE(messages.empty());
}

TEST_F(ImageFileFixture, MissingFileIsReportedLeavesTheBufferAndCreatesNothing) {
  useDirectory(dir.string());
  load("fehlt");
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0], "Datei laden failed: " + (dir / "fehlt.lcd").string() + "\nfile missing");
  EXPECT_EQ(session->image()[0], 0);
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(ImageFileFixture, SaveIntoAMissingSubdirectoryOrOverADirectoryIsReported) {
  useDirectory(dir.string());
  save("gibtsnicht/bild");
  fs::create_directory(dir / "ordner.lcd");
  save("ordner");
  load("ordner");
  ASSERT_EQ(messages.size(), 3U);
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(messages[0].rfind("Datei speichern failed: ", 0), 0U);
  EXPECT_NE(messages[0].find("directory missing"), std::string::npos);
  EXPECT_EQ(messages[1].rfind("Datei speichern failed: ", 0), 0U);
  EXPECT_EQ(messages[2].rfind("Datei laden failed: ", 0), 0U);
  EXPECT_TRUE(fs::is_directory(dir / "ordner.lcd"));
  // Just the directory made above: neither failed save leaves a file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace dogs
