// The controller's settings beyond the start-up sequence: contrast and the
// upside-down mounting after "Start", what the model makes of contrast, power
// save and scrolling, and the decoder that reads a capture back.
#include <gtest/gtest.h>

#include <random>

#include "display/capture_decoder.h"
#include "display/controller.h"
#include "display/controller_model.h"
#include "fakes.h"
#include "session/session.h"

namespace dogs {
namespace {

using testing::byteSamples;
using testing::commandSamples;
using testing::RecordingBridge;
using testing::Samples;

// A byte as the controller receives it, read from the middle sample of each bit.
struct WireByte {
  int value;
  bool data;
  bool operator==(const WireByte&) const = default;
};
void PrintTo(const WireByte& byte, std::ostream* out) {
  *out << (byte.data ? "data " : "cmd ") << std::hex << byte.value;
}
std::vector<WireByte> wireBytes(const Samples& samples) {
  std::vector<WireByte> bytes;
  for (std::size_t at = 0; at + 24 <= samples.size(); at += 24) {
    int value = 0;
    for (std::size_t bit = 0; bit < 8; ++bit) value = value << 1 | (samples[at + bit * 3 + 1] & 1);
    bytes.push_back({value, (samples[at + 22] & 0x04) != 0});
  }
  return bytes;
}
std::vector<WireByte> commands(std::initializer_list<int> values) {
  std::vector<WireByte> bytes;
  for (const int value : values) bytes.push_back({value, false});
  return bytes;
}

struct RecordedSession {
  explicit RecordedSession(SessionOptions options = {}) {
    auto made = std::make_unique<RecordingBridge>();
    bridge = made.get();
    session = std::make_unique<Session>(std::move(made), std::move(options));
  }
  RecordingBridge* bridge = nullptr;
  std::unique_ptr<Session> session;
};

// ---- what follows "Start"

struct StartCase {
  const char* name;
  std::optional<int> contrast;
  Mounting mounting;
  std::vector<WireByte> settings;  // the second write; empty: none
};
void PrintTo(const StartCase& test, std::ostream* out) { *out << test.name; }

class StartSettings : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartSettings, FollowStartsUnchangedWriteAsOneMoreWrite) {
  SessionOptions options;
  options.contrast = GetParam().contrast;
  options.mounting = GetParam().mounting;
  RecordedSession recorded(options);
  recorded.session->start();
  const auto writes = recorded.bridge->writes();
  ASSERT_EQ(writes.at(0).size(), 312U);
  EXPECT_EQ(wireBytes(writes.at(0)), commands({0x40, 0xA1, 0xC0, 0xA4, 0xA6, 0xA2, 0x2F, 0x27, 0x81,
                                               0x10, 0xFA, 0x90, 0xAF}));
  if (GetParam().settings.empty()) {
    EXPECT_EQ(writes.size(), 1U);
  } else {
    ASSERT_EQ(writes.size(), 2U);
    EXPECT_EQ(wireBytes(writes.at(1)), GetParam().settings);
    EXPECT_EQ(writes.at(1).size(), GetParam().settings.size() * 24);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartSettings,
    ::testing::Values(StartCase{"none", std::nullopt, Mounting::normal, {}},
                      StartCase{"contrast", 20, Mounting::normal, commands({0x81, 20})},
                      StartCase{"contrast_0", 0, Mounting::normal, commands({0x81, 0})},
                      StartCase{"contrast_63", 63, Mounting::normal, commands({0x81, 63})},
                      StartCase{"upside_down", std::nullopt, Mounting::upsideDown,
                                commands({0xA0, 0xC8})},
                      StartCase{"both", 5, Mounting::upsideDown, commands({0x81, 5, 0xA0, 0xC8})}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SettingTable, EachSettingSendsItsRowInTheOrderGivenInOneWrite) {
  RecordedSession recorded;
  recorded.session->start();
  recorded.bridge->calls.clear();
  const std::vector<SettingValue> settings = {
      {Setting::contrast, 33}, {Setting::inverseOn},  {Setting::inverseOff}, {Setting::allOnOn},
      {Setting::allOnOff},     {Setting::scroll, 17}, {Setting::sleep},      {Setting::wake},
  };
  recorded.session->applySettings(settings);
  ASSERT_EQ(recorded.bridge->writes().size(), 1U);
  EXPECT_EQ(wireBytes(recorded.bridge->writes().at(0)),
            commands({0x81, 33, 0xA7, 0xA6, 0xA5, 0xA4, 0x51, 0xAE, 0xA5, 0xA4, 0xAF}));
  recorded.session->applySettings({});
  EXPECT_EQ(recorded.bridge->writes().size(), 1U);  // nothing to set: no write
}

// ---- upside down: every column-addressing write from column 30, 102 columns

// The data bytes of each write, and the column address of the writes before them.
TEST(UpsideDown, EveryPageWriteAddressesColumn30AndSends102Columns) {
  SessionOptions options;
  options.mounting = Mounting::upsideDown;
  RecordedSession recorded(options);
  Session& session = *recorded.session;
  session.start();
  for (std::size_t i = 0; i < 1024; ++i) session.image().bytes()[i] = static_cast<std::uint8_t>(i);
  std::array<std::uint8_t, 1024> frame{};
  frame.fill(0x5A);
  session.clearDisplay();
  session.sendImage();
  session.sendFrame(frame);
  session.writeText(U"ABCDEFGHIJKLMNOP");  // 16 characters: 128 columns, 102 shown
  // Every column address is 30 (0x11, 0x0E), and no write carries a run of
  // more than 102 data bytes (the clear's address writes carry the page before
  // again). The start-up write, with its contrast 0x10, is left out.
  int longest = 0;
  const auto writes = recorded.bridge->writes();
  for (std::size_t w = 1; w < writes.size(); ++w) {
    int run = 0;
    for (const WireByte& byte : wireBytes(writes[w])) {
      if (byte.data) {
        longest = std::max(longest, ++run);
        continue;
      }
      run = 0;
      if (byte.value <= 0x1F) {
        EXPECT_TRUE(byte.value == 0x11 || byte.value == 0x0E) << byte.value;
      }
    }
  }
  EXPECT_EQ(longest, 102);
  // The picture's own columns 0-101 of each page go out: after Start, the
  // settings, the clear's 32 writes and page 0's three address writes.
  const auto page0 = wireBytes(recorded.bridge->writes().at(2 + 32 + 3));
  ASSERT_EQ(page0.size(), 102U);
  for (std::size_t c = 0; c < 102; ++c) EXPECT_EQ(page0[c].value, static_cast<int>(c));
}

// The module's glass, as seen in the normal mounting.
using Glass = std::array<std::array<bool, 102>, 64>;
Glass glassOf(const ControllerModel& model) {
  Glass glass{};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 102; ++x)
      glass[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = model.visiblePixel(x, y);
  return glass;
}
Glass turned(const Glass& glass) {
  Glass out{};
  for (std::size_t y = 0; y < 64; ++y)
    for (std::size_t x = 0; x < 102; ++x) out[y][x] = glass[63 - y][101 - x];
  return out;
}

struct DrawCase {
  const char* name;
  std::function<void(Session&)> draw;
};
void PrintTo(const DrawCase& test, std::ostream* out) { *out << test.name; }
class UpsideDownPicture : public ::testing::TestWithParam<DrawCase> {};

TEST_P(UpsideDownPicture, IsTheNormalPictureTurnedBy180Degrees) {
  Glass seen[2];
  for (const Mounting mounting : {Mounting::normal, Mounting::upsideDown}) {
    SessionOptions options;
    options.simulate = true;
    options.mounting = mounting;
    Session session(options, nullptr);
    std::mt19937 random(17);
    for (auto& byte : session.image().bytes()) byte = static_cast<std::uint8_t>(random());
    session.start();
    GetParam().draw(session);
    ASSERT_EQ(session.model()->oddities().total(), 0U);
    seen[mounting == Mounting::upsideDown ? 1 : 0] = glassOf(*session.model());
  }
  EXPECT_EQ(seen[1], turned(seen[0]));
  EXPECT_NE(seen[0], turned(seen[0]));  // a picture that shows the difference
}

INSTANTIATE_TEST_SUITE_P(Table, UpsideDownPicture,
                         ::testing::Values(DrawCase{"picture", [](Session& s) { s.sendImage(); }},
                                           DrawCase{"frames",
                                                    [](Session& s) {
                                                      s.sendFrame(s.image().bytes());
                                                      s.image().bytes()[3 * 128 + 7] ^= 0xFF;
                                                      s.sendFrame(s.image().bytes());
                                                    }},
                                           DrawCase{"text",
                                                    [](Session& s) {
                                                      s.clearDisplay();
                                                      s.writeText(
                                                          U"THE QUICK BROWN FOX 0123456789");
                                                    }},
                                           DrawCase{"clear_after_picture",
                                                    [](Session& s) {
                                                      s.sendImage();
                                                      s.clearDisplay();
                                                      s.writeText(U"X");
                                                    }}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- the model's settings

TEST(ModelSettings, ContrastPowerSaveAndUnmodelledCommandsAreKept) {
  ControllerModel model;
  model.feed(commandSamples({0xAF, 0xA1, 0x81, 0x2A}));
  EXPECT_EQ(model.contrast(), 42);
  EXPECT_FALSE(model.powerSave());
  model.feed(commandSamples({0xB0, 0x10, 0x00}));
  model.feed(byteSamples(0x01, true));
  model.feed(commandSamples({0xAE}));
  EXPECT_FALSE(model.powerSave());  // display off alone is not the power save
  model.feed(commandSamples({0xA5}));
  EXPECT_TRUE(model.powerSave());
  EXPECT_FALSE(model.visiblePixel(0, 0));
  EXPECT_FALSE(model.visiblePixel(5, 5));
  model.feed(commandSamples({0xA4, 0xAF}));
  EXPECT_FALSE(model.powerSave());
  EXPECT_TRUE(model.visiblePixel(0, 0));  // the RAM kept its content
  EXPECT_TRUE(model.unmodelledCommands().empty());
  model.feed(commandSamples({0xE3, 0xAD, 0x01, 0xB9, 0xAD, 0x02, 0x35, 0xE0, 0xE0}));
  EXPECT_EQ(model.unmodelledCommands(), (std::vector<std::uint8_t>{0xAD, 0xB9, 0x35, 0xE0}));
}

// Glass row y shows RAM row (63 - y + start) mod 64 with the rows mirrored,
// (y + start) mod 64 without: scrolling by s moves the picture by s rows
// towards the top of the glass as the viewer of either mounting sees it.
TEST(ModelSettings, StartLineCombinesWithMirroredRows) {
  for (const int com : {0xC0, 0xC8}) {
    for (const int start : {0, 1, 17, 63}) {
      ControllerModel model;
      model.feed(commandSamples({0xAF, 0xA1, com, 0x40 | start}));
      for (int page = 0; page < 8; ++page) {
        model.feed(commandSamples({0xB0 | page, 0x10, 0x00}));
        // Column c is lit in RAM row c alone.
        for (int column = 0; column < 64; ++column)
          model.feed(byteSamples(
              column / 8 == page ? static_cast<std::uint8_t>(1U << (column % 8)) : 0, true));
      }
      for (int y = 0; y < 64; ++y) {
        const int row = com == 0xC8 ? (63 - y + start) % 64 : (y + start) % 64;
        for (int x = 0; x < 64; ++x)
          ASSERT_EQ(model.visiblePixel(x, y), x == row)
              << "COM " << com << " start " << start << " y " << y << " x " << x;
      }
    }
  }
}

}  // namespace
}  // namespace dogs
