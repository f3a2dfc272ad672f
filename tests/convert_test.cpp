// The conversion without Qt: placement, tone and dithering, and the bit
// formats written and read back. Also runs under the sanitizers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "convert/conversion.h"
#include "convert/frame_formats.h"
#include "convert/messages.h"

namespace dogs::convert {
namespace {

namespace fs = std::filesystem;

// The generator is seeded, so a given size and seed yield the same picture on every run and a
// failure can be repeated. The low bit of each draw picks 0 or 255 and nothing in between, so a
// threshold from 1 to 255 can't change what is black.
GreyImage blackAndWhite(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  GreyImage picture(width, height);
  for (auto& p : picture.pixels) p = (random() & 1U) != 0 ? 0 : 255;
  return picture;
}

// Fills the whole frame, hidden columns included, with bytes that repeat for a given seed. The
// cast keeps the low 8 bits of each draw, so every byte value can turn up in the tests that write
// frames out and read them back.
FrameBytes randomFrame(unsigned seed) {
  std::mt19937 random(seed);
  FrameBytes bytes{};
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// Counts over all 128 columns, not just the visible ones, so a stray pixel in the hidden part or
// outside the picture changes the total.
int litCount(const FrameBytes& bytes) {
  int count = 0;
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) count += isLit(bytes, x, y) ? 1 : 0;
  }
  return count;
}

// Edges are inclusive: a single pixel at 3,5 is {3, 5, 3, 5}. The defaults are inside out, with
// left and top past the frame and right and bottom before it, so the first lit pixel replaces all
// four through min and max. A frame with nothing lit keeps them and equals no box of real pixels.
struct Box {
  int left = kFrameWidth, top = kFrameHeight, right = -1, bottom = -1;
  friend bool operator==(const Box&, const Box&) = default;
};
// GoogleTest finds this operator through the argument's namespace and uses it to print both boxes
// when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "x " << b.left << ".." << b.right << ", y " << b.top << ".." << b.bottom;
}
Box litBox(const FrameBytes& bytes) {
  Box box;
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      if (!isLit(bytes, x, y)) continue;
      // All four values are worked out from the old box before the assignment takes place, so no
      // edge is computed from one that has already moved.
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
             std::max(box.bottom, y)};
    }
  }
  return box;
}

// The numbers between the first '{' and the last '}', written as 0x.. or decimal.
std::vector<unsigned long> listedNumbers(const std::string& text) {
  std::vector<unsigned long> numbers;
  const std::size_t open = text.find('{');
  // The list ends at the first "};", so an inner brace followed by a comma does not cut it short.
  // Both marks must be in the text, the opening brace first, or the length computed below makes no
  // sense.
  const std::size_t close = text.find("};");
  std::string body = text.substr(open + 1, close - open - 1);
  // Drop comments.
  for (std::size_t c = body.find("/*"); c != std::string::npos; c = body.find("/*")) {
    // The length counts from the start of the comment to two characters past its closing mark, so
    // both marks go too. This must come before the split into tokens: a word from a comment would
    // make stoul throw, and a page number in one would count as data.
    body.erase(c, body.find("*/", c) + 2 - c);
  }
  // With commas and inner braces turned into blanks, the stream's >> splits the body into one
  // token for each number, and a comma after the last number adds nothing.
  std::replace_if(
      body.begin(), body.end(), [](char c) { return c == ',' || c == '{' || c == '}'; }, ' ');
  std::istringstream in(body);
  // Base 0 lets stoul choose by prefix: 0x10 is 16, 010 is 8 and 10 is 10. The result is unsigned
  // long, so a value over 255 would show up in a comparison instead of being cut to a byte.
  for (std::string token; in >> token;) numbers.push_back(std::stoul(token, nullptr, 0));
  return numbers;
}

// The expected values are the left and top offset, the width and height, and whether the picture
// was scaled. A picture within 128 x 64 goes to the corner unscaled, even at 120 wide where its
// right part is hidden. Anything larger must fit 102 x 64.
TEST(Placement, SmallPicturesStayOneToOneLargerOnesFitTheVisibleAreaCentred) {
  struct Case {
    int width, height;
    Placement expected;
  };
  // For 129 x 64 the width decides: 102/129 of 64 is 50.6, so 51 rows, and of the 13 rows to spare
  // 6 go above. 64 x 128 is held by its height: half size is 32 wide, leaving 35 columns at each
  // side. 5000 x 10 would be 0.2 rows high, but a side never shrinks below one pixel here.
  for (const Case c :
       {Case{1, 1, {0, 0, 1, 1, false}}, Case{128, 64, {0, 0, 128, 64, false}},
        Case{120, 20, {0, 0, 120, 20, false}}, Case{129, 64, {0, 6, 102, 51, true}},
        Case{1920, 1080, {0, 3, 102, 57, true}}, Case{64, 128, {35, 0, 32, 64, true}},
        Case{5000, 10, {0, 31, 102, 1, true}},
        // Odd gaps: the extra column goes to the right. 303 x 200 at 0.32 is
        // 96.96 x 64, so 97 wide with 5 columns to spare; 65 x 128 at 0.5 is
        // 32.5, rounded to 33, with 69 to spare.
        Case{303, 200, {2, 0, 97, 64, true}}, Case{65, 128, {34, 0, 33, 64, true}}}) {
    EXPECT_EQ(placementFor(c.width, c.height), c.expected) << c.width << " x " << c.height;
  }
}

// With fit set, the one-to-one rule no longer applies and small pictures are enlarged as well. 10
// x 10 grows 6.4 times to 64 x 64 with (102 - 64) / 2 = 19 columns to its left. 103 x 64 becomes
// 63 rows (63.4 rounded), and the one spare row goes below, so top stays 0. 1920 x 1080 lands as
// it does without fit.
TEST(Placement, FitScalesEveryPictureToTheVisibleAreaCentred) {
  struct Case {
    int width, height;
    Placement expected;
  };
  for (const Case c : {Case{128, 64, {0, 6, 102, 51, true}}, Case{103, 64, {0, 0, 102, 63, true}},
                       Case{51, 32, {0, 0, 102, 64, true}}, Case{10, 10, {19, 0, 64, 64, true}},
                       Case{1, 1, {19, 0, 64, 64, true}}, Case{1920, 1080, {0, 3, 102, 57, true}}}) {
    EXPECT_EQ(placementFor(c.width, c.height, true), c.expected) << c.width << " x " << c.height;
  }
}

TEST(Placement, FitEnlargesSmallPicturesIntoWholeBlocks) {
  // A 2 x 2 checkerboard grows into 32 x 32 blocks, centred in the visible area.
  GreyImage checker(2, 2, 255);
  checker.at(0, 0) = 0;
  checker.at(1, 1) = 0;
  ConversionOptions fit;
  fit.fit = true;
  const FrameBytes bytes = convertPicture(checker, fit);
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      const bool inside = x >= 19 && x < 83;
      // Dividing by 32 gives the block's column and row, and the blocks where both agree are the
      // two black ones: x = 51 is column 1, so it is lit for y from 32 to 63. The test on inside
      // is needed because integer division rounds towards zero: x = 18 gives -1 / 32 = 0 and would
      // pass for column 0.
      const bool dark = inside && ((x - 19) / 32 == y / 32);
      // ASSERT ends the test at the first wrong pixel; an EXPECT could report up to 8192 of them.
      ASSERT_EQ(isLit(bytes, x, y), dark) << x << "," << y;
    }
  }
  // A picture just too wide for the visible columns keeps its whole width in view.
  const GreyImage wide(120, 10, 0);
  // 102/120 of 10 rows is 8.5, rounded up to 9. That leaves 55 rows, 27 of them above, so rows 27
  // to 35 are lit. Without fit the same picture is copied one to one and reaches columns 102 to
  // 119, which the next line relies on.
  EXPECT_EQ(litBox(convertPicture(wide, fit)), (Box{0, 27, 101, 35}));
  EXPECT_TRUE(litBeyondVisible(convertPicture(wide, {})));
  EXPECT_FALSE(litBeyondVisible(convertPicture(wide, fit)));
}

TEST(Placement, PixelArtUpTo128x64IsCopiedBitForBit) {
  // The full frame, a size that ends in the middle of a byte both across and down, and a single
  // row.
  for (const auto& [width, height] : {std::pair{128, 64}, {5, 3}, {128, 1}}) {
    const GreyImage picture = blackAndWhite(width, height, 7);
    const FrameBytes bytes = convertPicture(picture, {});
    for (int y = 0; y < kFrameHeight; ++y) {
      for (int x = 0; x < kFrameWidth; ++x) {
        const bool inside = x < width && y < height;
        // Everything outside the picture must stay unlit. The check on inside comes first so that
        // at() is not asked for a pixel the picture doesn't have.
        ASSERT_EQ(isLit(bytes, x, y), inside && picture.at(x, y) == 0)
            << width << " x " << height << " at " << x << "," << y;
      }
    }
  }
}

TEST(Placement, FullHdPictureLandsCentredWithinTheVisibleColumns) {
  const GreyImage black(1920, 1080, 0);
  // 57 rows with 3 above them end at row 59, and column 101 is the last visible one.
  EXPECT_EQ(litBox(convertPicture(black, {})), (Box{0, 3, 101, 59}));
  // A tall one is centred across the visible columns, not all 128.
  const GreyImage tall(500, 1000, 0);
  // 64/1000 of 500 is 32 columns. Centred in 102 they start at 35; centred in 128 they would start
  // at 48.
  EXPECT_EQ(litBox(convertPicture(tall, {})), (Box{35, 0, 66, 63}));
  // Odd gaps: one column more on the right than on the left.
  EXPECT_EQ(litBox(convertPicture(GreyImage(303, 200, 0), {})), (Box{2, 0, 98, 63}));
  // 33 columns from 34 to 66 leave 34 on the left and 35 on the right, up to column 101.
  EXPECT_EQ(litBox(convertPicture(GreyImage(65, 128, 0), {})), (Box{34, 0, 66, 63}));
}

TEST(Placement, ScalingAveragesTheAreaEachPixelCovers) {
  // One-pixel stripes: any sampling that picks pixels instead of averaging
  // them gives black or white, averaging gives mid grey throughout.
  for (const bool across : {true, false}) {
    // 204 x 128 shrinks by exactly two, so each result pixel covers one black and one white
    // stripe. 1920 x 1080 shrinks by a broken ratio, which tests the weighting of source pixels
    // that are only partly covered.
    for (const auto& [width, height] : {std::pair{204, 128}, {1920, 1080}}) {
      GreyImage stripes(width, height);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) stripes.at(x, y) = (across ? x : y) % 2 == 0 ? 0 : 255;
      }
      // The grey picture after scaling and before any threshold, where the averages can still be
      // seen.
      const GreyImage placed = placedPicture(stripes);
      const auto [low, high] = std::minmax_element(placed.pixels.begin(), placed.pixels.end());
      // The margin around 127.5 allows for the broken ratio. One result column covers 1920 / 102 =
      // 18.82 source columns, of which 9 to 9.82 can be black, so the mean lies between about 122
      // and 133.
      EXPECT_GE(*low, 120) << width << (across ? " across" : " down");
      EXPECT_LE(*high, 135) << width << (across ? " across" : " down");
    }
  }
  // Whole ratios average exactly: two pixels of 0 and 255 make 127.5, rounded
  // to 128; three of 0, 0, 255 make 85; 255, 255, 0 make 170.
  struct Exact {
    // The sizes are whole multiples of 102 x 64, two or three times, and period equals that
    // factor. Every result pixel therefore covers exactly one full period, whichever way the
    // stripes run, and the average needs no tolerance.
    int width, height, period;
    std::vector<std::uint8_t> tones;  // one period of the stripes
    std::uint8_t average;
  };
  for (const Exact& c : {Exact{204, 128, 2, {0, 255}, 128}, Exact{306, 192, 3, {0, 0, 255}, 85},
                         Exact{306, 192, 3, {255, 255, 0}, 170}}) {
    for (const bool across : {true, false}) {
      GreyImage stripes(c.width, c.height);
      for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x)
          stripes.at(x, y) = c.tones[static_cast<std::size_t>((across ? x : y) % c.period)];
      }
      const GreyImage placed = placedPicture(stripes);
      // The size is pinned first, as the loop below only looks at the pixels that are there and
      // would pass on a picture that is too small.
      ASSERT_EQ(placed.width, 102);
      ASSERT_EQ(placed.height, 64);
      // The values are compared as int so that a failure prints numbers and not characters.
      for (const std::uint8_t pixel : placed.pixels)
        ASSERT_EQ(int{pixel}, int{c.average}) << c.width << (across ? " across" : " down");
    }
  }
}

// A one-row picture with the given number of pixels of each tone.
GreyImage fromHistogram(const std::vector<std::pair<int, int>>& counts) {
  // Tones stay in the order they are listed, left to right. The histogram doesn't care, but the
  // automatic threshold test further down tells the tones apart by their columns.
  std::vector<std::uint8_t> pixels;
  for (const auto& [tone, count] : counts) pixels.insert(pixels.end(), count, static_cast<std::uint8_t>(tone));
  GreyImage picture(static_cast<int>(pixels.size()), 1);
  // The width was taken from the same vector, so the number of pixels still equals width times
  // height after the exchange.
  picture.pixels = pixels;
  return picture;
}

TEST(Tone, OtsuSplitsTheHistogramWhereTheClassesDifferMost) {
  // Levels worked out by hand from the between-class variance (a pixel below
  // the level is lit).
  std::vector<std::pair<int, int>> overlapping;  // two bell curves, at 60 and at 170
  for (int v = 0; v < 256; ++v) {
    // The two curves have spreads of 10 and 20 tones and different heights. The 1 added to each
    // count keeps every tone present, so each step of the level moves at least one pixel and no
    // two levels give the same split.
    const int count = static_cast<int>(std::lround(100 * std::exp(-(v - 60) * (v - 60) / 200.0)) +
                                       std::lround(40 * std::exp(-(v - 170) * (v - 170) / 800.0)) + 1);
    overlapping.emplace_back(v, count);
  }
  // The best level lies midway between the means of the two classes it makes. Here 30..126 average
  // 64.8 and 127..249 average 188; midway is 126.4, so 126 is still dark, 127 is light, and the
  // level is 127. The drop in the counts at 90 is not where the split belongs.
  std::vector<std::pair<int, int>> heavyDark;  // 30..89 ten each, 90..249 two each
  for (int v = 30; v < 250; ++v) heavyDark.emplace_back(v, v < 90 ? 10 : 2);
  struct Case {
    const char* what;
    GreyImage picture;
    int level;
  };
  // With only two tones every level between them splits the pixels the same way: 21 to 60 for
  // tones 20 and 60. The middle of that range is expected, 40 here and 105 for tones 10 and 200. A
  // single tone can't be split in two, so the default of 128 comes back.
  const Case cases[] = {
      {"a dark photo: two tones, both below 128", fromHistogram({{20, 50}, {60, 50}}), 40},
      {"two tones far apart, unequal", fromHistogram({{10, 20}, {200, 80}}), 105},
      {"overlapping bell curves", fromHistogram(overlapping), 116},
      {"a heavy dark class and a long light tail", fromHistogram(heavyDark), 127},
      {"one tone: the default", fromHistogram({{90, 10}}), 128},
  };
  for (const Case& c : cases) EXPECT_EQ(otsuThreshold(c.picture), c.level) << c.what;

  // The automatic threshold is what the conversion uses: the dark photo's
  // darker half is lit, where the default 128 lights every pixel.
  const GreyImage photo = fromHistogram({{20, 50}, {60, 50}});
  // The photo is 100 x 1 and so is copied one to one: tone 20 stands in columns 0 to 49 and tone
  // 60 in 50 to 99. At level 40 only the first half is lit, so the box ends at 49.
  ConversionOptions automatic;
  automatic.autoThreshold = true;
  const FrameBytes bytes = convertPicture(photo, automatic);
  EXPECT_EQ(litBox(bytes), (Box{0, 0, 49, 0}));
  EXPECT_EQ(litBox(convertPicture(photo, {})), (Box{0, 0, 99, 0}));
}

// The comparison is strict: a pixel equal to the threshold is unlit. Hence threshold 0 lights
// nothing, not even black, and 255 leaves only pure white unlit.
TEST(Tone, DarkerThanTheThresholdIsLitAndInvertSwapsIt) {
  struct Case {
    std::uint8_t grey;
    int threshold;
    bool lit;
  };
  for (const Case c : {Case{0, 128, true}, Case{127, 128, true}, Case{128, 128, false},
                       Case{255, 128, false}, Case{254, 255, true}, Case{255, 255, false},
                       Case{0, 1, true}, Case{1, 1, false}, Case{0, 0, false}}) {
    for (const bool invert : {false, true}) {
      ConversionOptions options;
      options.threshold = c.threshold;
      options.invert = invert;
      const FrameBytes bytes = convertPicture(GreyImage(1, 1, c.grey), options);
      // Comparing with != acts as an exclusive or: invert swaps the expected state and leaves it
      // alone when off.
      EXPECT_EQ(isLit(bytes, 0, 0), c.lit != invert)
          << int{c.grey} << " at threshold " << c.threshold << (invert ? " inverted" : "");
      // The 127 other columns and 63 other rows are not part of the picture and stay dark,
      // inverted or not.
      EXPECT_EQ(litCount(bytes), isLit(bytes, 0, 0) ? 1 : 0);
    }
  }
}

TEST(Tone, EveryModeLeavesABlackAndWhitePictureAsItIs) {
  const GreyImage picture = blackAndWhite(100, 50, 3);
  for (const int threshold : {0, 1, 128, 255}) {
    ConversionOptions plain;
    plain.threshold = threshold;
    const FrameBytes expected = convertPicture(picture, plain);
    // The plain result is checked against the picture before it serves as the reference for the
    // dither modes; otherwise all modes could agree on something wrong. At threshold 0 no pixel
    // lies below the threshold, so even black counts as unlit.
    EXPECT_EQ(litCount(expected),
              threshold == 0
                  ? 0
                  : static_cast<int>(std::count(picture.pixels.begin(), picture.pixels.end(), 0)));
    // The list of modes includes None, which simply repeats the reference.
    for (const Dither mode : kDitherModes) {
      ConversionOptions options = plain;
      options.dither = mode;
      EXPECT_EQ(convertPicture(picture, options), expected)
          << ditherName(mode) << " at threshold " << threshold;
    }
  }
}

// A flat grey should light a share of pixels close to 1 - grey / 255: about 0.5 for 128, 0.75 for
// 64 and 0.25 for 192. The bounds leave 0.10 either way for edge effects and the coarse steps of
// the matrices.
TEST(Tone, DitheringReproducesGreyLevelsThePlainThresholdCannot) {
  struct Case {
    std::uint8_t grey;
    double low, high;
  };  // share of lit pixels
  for (const Dither mode : kDitherModes) {
    // Without dithering a flat field is either all lit or all unlit, so no share in between can be
    // asked of it.
    if (mode == Dither::None) continue;
    for (const Case c : {Case{128, 0.40, 0.60}, Case{64, 0.65, 0.85}, Case{192, 0.15, 0.35}}) {
      ConversionOptions options;
      options.dither = mode;
      // 8192 is 128 x 64. The field fills the frame one to one, so every pixel of the frame
      // counts.
      const double share = litCount(convertPicture(GreyImage(128, 64, c.grey), options)) / 8192.0;
      EXPECT_GE(share, c.low) << ditherName(mode) << " grey " << int{c.grey};
      EXPECT_LE(share, c.high) << ditherName(mode) << " grey " << int{c.grey};
    }
  }
  // The same mid-grey field without dithering is all unlit.
  EXPECT_EQ(litCount(convertPicture(GreyImage(128, 64, 128), {})), 0);

  // Each mode is its own: on a gradient no two give the same pattern.
  GreyImage gradient(128, 64);
  // 2 * 127 is 254, so the ramp stays within a byte and passes through the threshold at column 64.
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 128; ++x) gradient.at(x, y) = static_cast<std::uint8_t>(2 * x);
  }
  std::vector<FrameBytes> patterns;
  for (const Dither mode : kDitherModes) {
    ConversionOptions options;
    options.dither = mode;
    patterns.push_back(convertPicture(gradient, options));
    // Compares the newest pattern with each earlier one, so every pair is looked at once and no
    // pattern meets itself. No mode is skipped in this loop, which keeps an index into patterns
    // valid for kDitherModes as well.
    for (std::size_t i = 0; i + 1 < patterns.size(); ++i) {
      EXPECT_NE(patterns[i], patterns.back())
          << ditherName(kDitherModes[i]) << " and " << ditherName(mode);
    }
  }
}

TEST(Tone, EachModeGivesTheTextbookPatternOnSmallPictures) {
  // Worked out apart from this code, in exact fractions, by
  // tests/golden/dither_patterns.py: Floyd-Steinberg's 7, 3, 5, 1 sixteenths in
  // serpentine order, Atkinson's six eighths left to right, and the Bayer
  // matrices written out. '#' is lit. Each picture is 8 x 4 at the default
  // threshold; the patterns tell apart swapped weights, a lost serpentine, a
  // transposed matrix and the 4 x 4 matrix from the 8 x 8 one.
  const auto picture = [](const std::string& name) {
    GreyImage image(8, 4);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 8; ++x) {
        // The name both labels a case in failure messages and defines its picture: after the five
        // characters "grey " the rest is the tone. The ramp rises by 30 a column, from 16 to 16 +
        // 30 * 7 = 226.
        image.at(x, y) = static_cast<std::uint8_t>(
            name == "ramp 16..226 across" ? 16 + 30 * x : std::stoi(name.substr(5)));
      }
    }
    return image;
  };
  struct Case {
    Dither mode;
    std::string picture;
    // The top four rows of the frame from top to bottom, eight characters each.
    std::array<const char*, 4> rows;
  };
  // Floyd-Steinberg on grey 96, first row: 96 is lit and passes on 96 * 7/16 = 42, so the next
  // pixel is 138, unlit, with an error of 138 - 255 = -117. That takes 51 off the third, which is
  // lit at 45, and so on to "#.##.##.". The two Bayer modes differ in one pixel only, the last of
  // the second row at grey 105, so that tone must stay in the table.
  const Case cases[] = {
      {Dither::FloydSteinberg, "grey 96", {"#.##.##.", ".##.##.#", "#.#.#.##", "#.##.##."}},
      {Dither::FloydSteinberg, "grey 105", {"#.#.##.#", "#.##.#.#", "#.#.#.#.", ".#.##.##"}},
      {Dither::FloydSteinberg, "grey 160", {".#..#..#", "#..#..#.", ".#..#..#", "..#.#.#."}},
      {Dither::FloydSteinberg,
       "ramp 16..226 across",
       {"###.#...", "#.##.#..", "###.#...", "####..#."}},
      {Dither::Atkinson, "grey 96", {"########", "#..#..#.", "####.##.", ".##.##.#"}},
      {Dither::Atkinson, "grey 105", {"##.##.##", ".##.##..", "#.#..###", "#.###.##"}},
      {Dither::Atkinson, "grey 160", {"........", ".##.##..", "....#..#", "#..#..#."}},
      {Dither::Atkinson, "ramp 16..226 across", {"####....", "###..#..", "###.#...", "###.#..."}},
      {Dither::Bayer4, "grey 96", {".#.#.#.#", "#.###.##", ".#.#.#.#", "###.###."}},
      {Dither::Bayer4, "grey 105", {".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "###.###."}},
      {Dither::Bayer4, "grey 160", {"...#...#", "#.#.#.#.", ".#...#..", "#.#.#.#."}},
      {Dither::Bayer4, "ramp 16..226 across", {".#.#....", "###.#.#.", "##.#.#..", "###.#.#."}},
      {Dither::Bayer8, "grey 96", {".#.#.#.#", "#.###.##", ".#.#.#.#", "###.###."}},
      {Dither::Bayer8, "grey 105", {".#.#.#.#", "#.#.#.##", ".#.#.#.#", "###.###."}},
      {Dither::Bayer8, "grey 160", {"...#...#", "#.#.#.#.", ".#...#..", "#.#.#.#."}},
      {Dither::Bayer8, "ramp 16..226 across", {".#.#....", "###.#.#.", "##.#.#..", "###.#.#."}},
  };
  for (const Case& c : cases) {
    ConversionOptions options;
    options.dither = c.mode;
    const FrameBytes bytes = convertPicture(picture(c.picture), options);
    std::array<std::string, 4> rows;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 8; ++x)
        rows[static_cast<std::size_t>(y)] += isLit(bytes, x, y) ? '#' : '.';
    }
    for (std::size_t y = 0; y < 4; ++y)
      EXPECT_EQ(rows[y], c.rows[y]) << ditherName(c.mode) << ", " << c.picture << ", row " << y;
    // The rows above cover only the 8 x 4 corner; the box makes sure that no error is spread to
    // pixels beyond the picture.
    EXPECT_LE(litBox(bytes).right, 7) << ditherName(c.mode) << ", " << c.picture;
    EXPECT_LE(litBox(bytes).bottom, 3) << ditherName(c.mode) << ", " << c.picture;
  }
}

// White inverted is lit, so the lit box shows exactly which area invert worked on. For the small
// picture it is 10 * 6 = 60 pixels; for the large one the rows above 3 and below 59 must stay
// dark, in every mode.
TEST(Tone, InvertCoversThePicturesAreaOnly) {
  ConversionOptions options;
  options.invert = true;
  const FrameBytes small = convertPicture(GreyImage(10, 6, 255), options);
  EXPECT_EQ(litCount(small), 60);
  EXPECT_EQ(litBox(small), (Box{0, 0, 9, 5}));
  for (const Dither mode : kDitherModes) {
    options.dither = mode;
    EXPECT_EQ(litBox(convertPicture(GreyImage(1920, 1080, 255), options)), (Box{0, 3, 101, 59}))
        << ditherName(mode);
  }
}

TEST(Tone, VisibleOnlyClearsTheHiddenColumns) {
  ConversionOptions options;
  options.visibleOnly = true;
  // The picture is copied one to one and would light all 128 columns; only 0 to 101 may remain.
  EXPECT_EQ(litBox(convertPicture(GreyImage(128, 64, 0), options)), (Box{0, 0, 101, 63}));
  // Display bits: invert over the whole frame, then the hidden columns cleared.
  FrameBytes bits{};
  options.invert = true;
  // visibleOnly is still set from above. The order of the two steps matters: were the hidden
  // columns cleared first, inverting would light them all again.
  applyToBits(bits, options);
  EXPECT_EQ(litCount(bits), 102 * 64);
  EXPECT_EQ(litBox(bits), (Box{0, 0, 101, 63}));
}

// A single lit pixel must give exactly one non-zero byte with one bit set, so any error in byte
// position or bit order shows. The pixels sit at the ends of bytes and pages: 7,0 is the last in
// its row byte, 0,7 the last in its column byte, 127,63 the frame's last and 101,63 the last
// visible one.
TEST(BitOrder, PinnedPixelsInEveryFormat) {
  struct Case {
    int x, y;
    bool visibleOnly;
  };
  for (const Case c : {Case{0, 0, false}, Case{7, 0, false}, Case{0, 7, false},
                       Case{127, 63, false}, Case{101, 63, true}, Case{8, 9, true}}) {
    Frame frame;
    setLit(frame.bytes, c.x, c.y, true);
    const std::string where = std::to_string(c.x) + "," + std::to_string(c.y);
    const int width = c.visibleOnly ? 102 : 128;
    // Rounded up to whole bytes: 128 pixels take 16, 102 take 13, with two bits of the last byte
    // unused.
    const int rowBytes = (width + 7) / 8;

    const std::string lcd = lcdData(std::vector{frame});
    ASSERT_EQ(lcd.size(), 1024U);
    for (std::size_t i = 0; i < lcd.size(); ++i) {
      // A byte holds eight pixels of one column with the top one in the lowest bit, and 128 such
      // bytes make a page of eight rows. Pixel 8,9 is in byte 8 + 128 * 1 = 136 as bit 1, so the
      // byte is 2.
      const auto expected =
          i == static_cast<std::size_t>(c.x + 128 * (c.y / 8)) ? 1U << (c.y % 8) : 0U;
      // The cast matters for pixels in a page's last row: 0x80 held in a signed char would compare
      // as -128.
      EXPECT_EQ(static_cast<std::uint8_t>(lcd[i]), expected) << where << " lcd byte " << i;
    }

    const std::string pbm = pbmData(frame.bytes, c.visibleOnly);
    const std::string header = "P4\n" + std::to_string(width) + " 64\n";
    ASSERT_EQ(pbm.substr(0, header.size()), header);
    ASSERT_EQ(pbm.size(), header.size() + static_cast<std::size_t>(rowBytes * 64));
    for (std::size_t i = header.size(); i < pbm.size(); ++i) {
      // Bytes run along the rows here, with the leftmost pixel in the highest bit. Pixel 101,63 at
      // 102 wide is in byte 63 * 13 + 12 = 831 after the header, as 0x80 >> 5 = 0x04.
      const std::size_t expectedAt =
          header.size() + static_cast<std::size_t>(c.y * rowBytes + c.x / 8);
      const auto expected = i == expectedAt ? 0x80U >> (c.x % 8) : 0U;
      EXPECT_EQ(static_cast<std::uint8_t>(pbm[i]), expected) << where << " pbm byte " << i;
    }

    const std::string xbm = xbmData(frame.bytes, c.visibleOnly, "pic");
    EXPECT_NE(xbm.find("#define pic_width " + std::to_string(width) + "\n"), std::string::npos);
    EXPECT_NE(xbm.find("#define pic_height 64\n"), std::string::npos);
    EXPECT_NE(xbm.find("static unsigned char pic_bits[] = {"), std::string::npos);
    const std::vector<unsigned long> xbits = listedNumbers(xbm);
    ASSERT_EQ(xbits.size(), static_cast<std::size_t>(rowBytes * 64)) << where;
    for (std::size_t i = 0; i < xbits.size(); ++i) {
      // The byte positions are those of PBM but the leftmost pixel is in the lowest bit: 101,63
      // gives 1 << 5 = 32 where PBM has 0x04.
      const auto expected =
          i == static_cast<std::size_t>(c.y * rowBytes + c.x / 8) ? 1UL << (c.x % 8) : 0UL;
      EXPECT_EQ(xbits[i], expected) << where << " xbm byte " << i;
    }

    // The C source takes no visible-only setting: it holds the full 1024 bytes in the same order
    // as the display data, so it is compared with that byte by byte.
    const std::vector<unsigned long> cbytes =
        listedNumbers(cSourceData(std::vector{frame}, "pic", true));
    ASSERT_EQ(cbytes.size(), 1024U);
    for (std::size_t i = 0; i < cbytes.size(); ++i) {
      EXPECT_EQ(cbytes[i], static_cast<unsigned char>(lcd[i])) << where << " C byte " << i;
    }
  }
}

// Each frame has its own seed, 11 to 13, and its own delay, so a swap of frames or delays shows.
// The middle delay, 100, equals the default, which the single-frame test relies on.
std::vector<Frame> threeFrames() {
  std::vector<Frame> frames(3);
  const int delays[] = {40, 100, 250};
  for (std::size_t i = 0; i < frames.size(); ++i) {
    frames[i].bytes = randomFrame(static_cast<unsigned>(i) + 11);
    frames[i].delayMs = delays[i];
  }
  return frames;
}

TEST(Lcd, HoldsWholeFramesOneAfterAnother) {
  const std::vector<Frame> frames = threeFrames();
  const ReadResult back = readLcd(lcdData(frames));
  ASSERT_TRUE(back.ok());
  ASSERT_EQ(back.frames.size(), 3U);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back.frames[i].bytes, frames[i].bytes);
    // The display data has no room for delays, so whatever was written, each frame comes back with
    // the default.
    EXPECT_EQ(back.frames[i].delayMs, kDefaultDelayMs);
  }
  // No size here is a whole, non-zero number of 1024-byte frames: nothing, one byte, one too few,
  // one too many, and a frame and a half. A bad size must give no frames at all, not the whole
  // ones it contains.
  for (const std::size_t size : {0UL, 1UL, 1023UL, 1025UL, 1500UL}) {
    const ReadResult bad = readLcd(std::string(size, '\x55'));
    EXPECT_FALSE(bad.ok()) << size;
    EXPECT_TRUE(bad.frames.empty());
  }
  EXPECT_EQ(readLcd("").error, ReadError{ReadProblem::emptyFile});
  // The error carries the size found, for the message; the empty braces are the token, which this
  // problem doesn't use.
  EXPECT_EQ(readLcd(std::string(1500, 'x')).error, (ReadError{ReadProblem::lcdSize, {}, 1500}));
}

TEST(CSource, OneOrSeveralFramesReadBackWithTheirDelays) {
  const std::vector<Frame> three = threeFrames();
  const std::string several = cSourceData(three, "logo", false);
  for (const char* expected :
       {"#include <stdint.h>\n", "#define LOGO_WIDTH 128\n", "#define LOGO_HEIGHT 64\n",
        "#define LOGO_FRAMES 3\n", "static const uint8_t logo[LOGO_FRAMES][1024]",
        "static const uint16_t logo_delays_ms[LOGO_FRAMES]", "= {40, 100, 250};",
        "/* frame 1, page 0 */", "/* frame 3, page 7 */"}) {
    EXPECT_NE(several.find(expected), std::string::npos) << expected;
  }
  EXPECT_EQ(several.find("#ifndef"), std::string::npos);
  const ReadResult back = readCSource(several);
  ASSERT_TRUE(back.ok());
  // Whole frames are compared, so the delays 40, 100 and 250 must survive as well as the bytes.
  EXPECT_EQ(back.frames, three);

  // The frame with the 100 ms delay is taken on purpose: a single frame is written without a
  // delays array and reads back with the default, so another delay would not come back equal.
  const std::vector<Frame> one{three[1]};
  const std::string single = cSourceData(one, "logo", true);
  for (const char* expected : {"#ifndef LOGO_H\n", "static const uint8_t logo[1024]",
                               "/* page 0 */\n", "/* page 7 */\n"}) {
    EXPECT_NE(single.find(expected), std::string::npos) << expected;
  }
  for (const char* absent : {"FRAMES", "delays", "frame 1"})
    EXPECT_EQ(single.find(absent), std::string::npos);
  EXPECT_EQ(readCSource(single).frames, one);
}

// The numbers 0..n-1 modulo 256 as a C initialiser.
std::string initialiser(std::size_t count) {
  std::string list = "{";
  // Each number is followed by a comma, the last one too, as C allows; the reader must not count
  // an empty element after it. A count of 0 gives "{}".
  for (std::size_t i = 0; i < count; ++i) list += std::to_string(i % 256) + ",";
  return list + "}";
}

TEST(CSource, TheFirstInitialiserIsReadInAnyIntegerNotation) {
  const std::string rest(1019 * 2, ' ');
  std::string zeros;
  // With the five numbers written out in the source below, these make up the 1024 of one frame.
  for (int i = 0; i < 1019; ++i) zeros += ", 0";
  // The lists before pic stand in a comment, a directive, a line comment and a string, and none
  // may be taken. In pic itself 010 is octal 8, 0b11 is 3, the suffix of 1u is ignored and the 5
  // in the comment doesn't count. The 300 in the later list would be out of range if it were read
  // as bytes.
  const std::string source =
      "/* { 1, 2 } */ #include <stdint.h>\n"
      "#define NOT_THIS { 9, 9 }\n"
      "// const int x[] = { 7 };\n"
      "const char* label = \"= { 3 }\";\n"
      "const uint8_t pic[1024] = { 255, 0x7F, 010, 0b11, 1u /* , 5 */" +
      zeros +
      " };\n"
      "static const int other[] = { 300 };\n"
      "static const uint16_t pic_delays_ms[1] = { 0 };\n";
  const ReadResult read = readCSource(source);
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read.frames.size(), 1U);
  const FrameBytes& b = read.frames[0].bytes;
  EXPECT_EQ((std::vector<int>{b[0], b[1], b[2], b[3], b[4], b[5]}),
            (std::vector<int>{255, 127, 8, 3, 1, 0}));
  EXPECT_EQ(read.frames[0].delayMs, kDefaultDelayMs);  // 0 means none

  // A flat list without inner braces is cut into frames every 1024 numbers. Byte 5 of the second
  // frame is number 1029, and 1029 modulo 256 is 5.
  const ReadResult two = readCSource("x = " + initialiser(2048) + "; x_delays_ms[] = { 30, 70 };");
  ASSERT_TRUE(two.ok());
  ASSERT_EQ(two.frames.size(), 2U);
  EXPECT_EQ(two.frames[1].bytes[5], 5);
  EXPECT_EQ(two.frames[1].delayMs, 70);
}

// A ReadError holds the problem, the offending token and up to two numbers: the count found, or
// the highest value allowed, 255 for a byte and 2147483647 for a delay. For delays the second
// number is the count of frames, so three delays for two frames give 3 and 2.
TEST(CSource, WhatIsNotFramesIsRefusedWithTheReason) {
  struct Case {
    std::string source;
    ReadError error;
  };
  // A long token is cut to 40 characters plus dots, hence the quote and 39 letters. An unclosed
  // quote runs to the end of its line and no further. In the case with SMALL the first branch is
  // the one read, so its single number is refused although the other branch holds a full frame.
  for (const Case& c :
       {Case{"", {ReadProblem::emptyFile}}, Case{"int x = 5;", {ReadProblem::noNumberList}},
        Case{"x = " + initialiser(1000) + ";", {ReadProblem::numberCount, {}, 1000}},
        Case{"x = " + initialiser(1025) + ";", {ReadProblem::numberCount, {}, 1025}},
        Case{"x = {};", {ReadProblem::numberCount, {}, 0}},
        Case{"x = { 1, 256 };", {ReadProblem::valueOutOfRange, "256", 255}},
        Case{"x = { 1, -1 };", {ReadProblem::unexpectedToken, "-"}},
        Case{"x = { 1, FOO };", {ReadProblem::unexpectedToken, "FOO"}},
        Case{"x = { 0x };", {ReadProblem::unexpectedToken, "0x"}},
        Case{"x = { 1, 2", {ReadProblem::openNumberList}},
        Case{"x = " + initialiser(2048) + "; x_delays_ms[] = { 1, 2, 3 };",
             {ReadProblem::delayCount, {}, 3, 2}},
        // A literal in the list is not a byte, even where its value would fit.
        Case{"x = { 1, 'A', 2 };", {ReadProblem::unexpectedToken, "'A'"}},
        Case{"x = { \"AB\" };", {ReadProblem::unexpectedToken, "\"AB\""}},
        Case{"x = { 1, '\\'', 2 };", {ReadProblem::unexpectedToken, "'\\''"}},
        Case{"x = { 1, 'A, 2 };\n", {ReadProblem::unexpectedToken, "'A, 2 };"}},
        Case{"x = { L'A' };", {ReadProblem::unexpectedToken, "L"}},
        Case{"x = { \"" + std::string(100, 'a') + "\" };",
             {ReadProblem::unexpectedToken, "\"" + std::string(39, 'a') + "..."}},
        Case{"x = " + initialiser(2048) + "; x_delays_ms[] = { 1, '2' };",
             {ReadProblem::unexpectedToken, "'2'"}},
        Case{"x = " + initialiser(1024) + "; x_delays_ms[] = { 2147483648 };",
             {ReadProblem::valueOutOfRange, "2147483648", 2147483647}},
        // Preprocessor lines are no lists, however they look.
        Case{"#define X = { 9 }\n", {ReadProblem::noNumberList}},
        Case{"#define X \\\n  = { 9 }\n", {ReadProblem::noNumberList}},
        Case{"#define X /* a comment\n over lines */ = { 9 }\n", {ReadProblem::noNumberList}},
        Case{"#if 0\nx = " + initialiser(1024) + ";\n#endif\n", {ReadProblem::noNumberList}},
        // Only one branch of a group is read.
        Case{"#ifdef SMALL\nx = { 1 };\n#else\nx = " + initialiser(1024) + ";\n#endif\n",
             {ReadProblem::numberCount, {}, 1}}}) {
    const ReadResult read = readCSource(c.source);
    EXPECT_EQ(read.error, c.error) << c.source.substr(0, 60);
    // A refusal leaves nothing half read behind, even if good numbers came before the bad one.
    EXPECT_TRUE(read.frames.empty());
  }
}

// A number too long for the reader is refused as written, never taken for
// what is left of it after the top digits fall off (2^64 + 1 read as 1).
TEST(CSource, ANumberPastWhatTheReaderHoldsIsRefusedNotCutDown) {
  // Hex, decimal, binary and octal in turn, as each base has to notice the overflow.
  for (const std::string& number :
       {std::string("0x10000000000000001"), std::string("18446744073709551617"),
        "0b1" + std::string(63, '0') + "1", std::string("02000000000000000000001")}) {
    for (const bool asDelay : {false, true}) {
      SCOPED_TRACE(number + (asDelay ? " as a delay" : " as a byte"));
      // For the delay a valid frame must come first, or the reader would stop at the byte list and
      // never get to the delays.
      const std::string bytes = asDelay ? initialiser(1024) : "{ " + number + " }";
      const std::string delays = asDelay ? " x_delays_ms[] = { " + number + " };" : "";
      const ReadResult read = readCSource("x = " + bytes + ";" + delays);
      // Must be an ASSERT, as the error is dereferenced right below.
      ASSERT_FALSE(read.ok());
      // The number as written (a long one cut short with "...").
      const std::string& token = read.error->token;
      // When the token was shortened, only the part before the dots is compared; without dots find
      // returns npos and the whole token counts. More than 16 characters are asked for so that a
      // short remnant such as "0" can't pass as a beginning of the number. The binary one has 67
      // characters and is the one to be cut.
      EXPECT_TRUE(token.size() > 16 && number.starts_with(token.substr(0, token.find("..."))))
          << token;
      EXPECT_TRUE(read.frames.empty());
    }
  }
}

// A "//" comment whose line ends in a backslash goes on over the next line, as
// in a compiler: what stands there is comment, not numbers or the list's end.
TEST(CSource, ALineCommentContinuedByABackslashTakesTheNextLineAlong) {
  // 1023 zeros, which with the leading 1 make exactly one frame, so a single number more from the
  // comment would spoil the count.
  std::string zeros;
  for (std::size_t i = 1; i < kFrameSize; ++i) zeros += ",0";
  // In a CRLF file the backslash is followed by a carriage return and not directly by the line
  // feed; the line must still count as continued.
  for (const std::string lineBreak : {"\n", "\r\n"}) {
    SCOPED_TRACE(lineBreak == "\n" ? "LF" : "CRLF");
    // Without the splice: three more numbers, a list that ends early, delays.
    const ReadResult read = readCSource("x = { 1" + zeros + " // the last \\" + lineBreak +
                                        " 2, 3 }; y = { 4 };\n }; // and on \\" + lineBreak +
                                        "x_delays_ms[] = { 7 };\n");
    ASSERT_TRUE(read.ok()) << read.error->token;
    ASSERT_EQ(read.frames.size(), 1U);
    EXPECT_EQ(read.frames[0].bytes[0], 1);
    // The delays stand on the line taken along by the second comment, so the 7 must not arrive.
    EXPECT_EQ(read.frames[0].delayMs, kDefaultDelayMs);
  }
}

// Which list a file's frames come from when preprocessor lines, groups and
// other lists surround it: the first byte of each frame and the delays tell.
TEST(CSource, OnlyTheListACompilerWouldSeeIsRead) {
  // One frame whose first byte is `first`, as a list.
  const auto list = [](int first) {
    std::string text = "{ " + std::to_string(first);
    for (std::size_t i = 1; i < kFrameSize; ++i) text += ",0";
    return text + " }";
  };
  struct Case {
    std::string source;
    // One entry a frame, so the number of frames read is checked along with their order.
    std::vector<int> firstBytes;
    std::vector<int> delays;
  };
  // 100 is the default delay and stands where no delays are found or a 0 is given, as in {30, 0}.
  // Delays are looked up by the frames' full name plus the suffix: b_delays_ms is passed over for
  // frames named a, and an array itself called pic_delays_ms finds its delays in
  // pic_delays_ms_delays_ms.
  for (const Case& c : std::initializer_list<Case>{
           {"#define X = { 9 }\nconst uint8_t pic[] = " + list(1) + ";\n", {1}, {100}},
           {"#if 0\nconst uint8_t pic[] = " + list(2) + ";\n#endif\nconst uint8_t pic[] = " +
                list(3) + ";\n",
            {3},
            {100}},
           // Groups nested in a skipped branch, and directives with blanks and comments.
           {"#if 0\n#if 1\nx = " + list(4) + ";\n#else\nx = " + list(5) +
                ";\n#endif\n#elif 0\ny = " + list(6) + ";\n#  else /* taken */\nz = " +
                list(7) + ";\n#endif\n",
            {7},
            {100}},
           {"#if 0\n#ifdef A\nx = " + list(4) + ";\n#endif\n#ifndef B\nx = " + list(5) +
                ";\n#endif\nx = " + list(6) + ";\n#endif\nx = " + list(3) + ";\n",
            {3},
            {100}},
           {"#if (0) // never\nx = " + list(4) + ";\n#elif defined(BIG)\nx = " + list(5) +
                ";\n#else\nx = " + list(6) + ";\n#endif\n",
            {5},
            {100}},
           // Conditions are not evaluated: the first branch is read, no other.
           {"#ifdef __AVR__\n#include <avr/pgmspace.h>\n#else\nx = " + list(1) +
                ";\n#endif\nx = " + list(2) + ";\n",
            {2},
            {100}},
           // An #endif in a comment or a continued line does not end the group.
           {"#if 0\n/*\n#endif\n*/\n#define A \\\n#endif\nx = " + list(4) +
                ";\n#endif\nx = " + list(8) + ";\n",
            {8},
            {100}},
           // Text in a skipped branch need not be C.
           {"#if 0\nDon't read this: { 'quote\n#endif\nx = " + list(9) + ";\n", {9}, {100}},
           // Delays belong to the frames' array by name, in the branch that is read.
           {"uint8_t a[2][1024] = {" + list(1) + "," + list(2) +
                "};\nuint16_t b_delays_ms[2] = {5, 6};\n#if 0\nuint16_t a_delays_ms[2] = {7, "
                "8};\n#else\nuint16_t a_delays_ms[2] = {30, 0};\n#endif\n",
            {1, 2},
            {30, 100}},
           {"uint8_t pic_delays_ms[2][1024] = {" + list(1) + "," + list(2) +
                "};\nuint16_t pic_delays_ms_delays_ms[] = {40, 50};\n",
            {1, 2},
            {40, 50}},
           {"uint8_t pic[1024] UNUSED = " + list(1) + ";\nint other[] = { 'x', \"y\" };\n"
            "uint32_t pic_delays_ms[1] = { 70000 };\n",
            {1},
            {70000}}}) {
    const ReadResult read = readCSource(c.source);
    // The source is shortened in messages, as each list in it runs to more than 2000 characters.
    ASSERT_TRUE(read.ok()) << c.source.substr(0, 80);
    std::vector<int> firstBytes;
    std::vector<int> delays;
    for (const Frame& frame : read.frames) {
      firstBytes.push_back(frame.bytes[0]);
      delays.push_back(frame.delayMs);
    }
    EXPECT_EQ(firstBytes, c.firstBytes) << c.source.substr(0, 80);
    EXPECT_EQ(delays, c.delays) << c.source.substr(0, 80);
  }
}

// The program's own output reads back whatever its name, the delays array's
// suffix included, and whatever the delays.
TEST(CSource, OwnOutputReadsBackUnderAnyName) {
  // Delays of 40, 70000 and 65535: one past 16 bits and one at the very limit.
  std::vector<Frame> frames = threeFrames();
  frames[1].delayMs = 70000;
  frames[2].delayMs = 65535;
  // The first name makes the writer produce intro_delays_ms_delays_ms for the delays, so the byte
  // array must not be mistaken for a delays list because of its ending.
  for (const std::string name : {"intro_delays_ms", "logo", "delays_ms"}) {
    for (const bool header : {false, true}) {
      const ReadResult back = readCSource(cSourceData(frames, name, header));
      ASSERT_TRUE(back.ok()) << name;
      EXPECT_EQ(back.frames, frames) << name;
    }
  }
  // One delay over 65535 widens the type of the whole array, the small ones included.
  EXPECT_NE(cSourceData(frames, "x", false).find("static const uint32_t x_delays_ms[X_FRAMES]"),
            std::string::npos);
  // Files within 16 bits are written as before.
  frames[1].delayMs = 65535;
  EXPECT_NE(cSourceData(frames, "x", false).find("static const uint16_t x_delays_ms[X_FRAMES]"),
            std::string::npos);
}

// A list of 20 MB: read whole, into its frames.
TEST(CSource, AListOfManyMegabytesIsRead) {
  constexpr std::size_t kFrames = 3300;
  std::string source = "const uint8_t big[] = {\n";
  source.reserve(kFrames * kFrameSize * 6 + 100);
  for (std::size_t i = 0; i < kFrames * kFrameSize; ++i) {
    // Each entry takes six characters, as in "0x1f, ", and the closing zero makes seven. The
    // remainder by 256 keeps it to two hex digits.
    char number[8];
    // All bytes of a frame hold the frame's own number modulo 256, so a list cut at the wrong
    // place shows up as a neighbour's value.
    std::snprintf(number, sizeof number, "0x%02zx, ", i / kFrameSize % 256);
    source += number;
    if (i % 16 == 15) source += "\n";
  }
  source += "};\n";
  // Guards the test itself: 3300 * 1024 entries of six characters are about 20.3 million, and
  // fewer would no longer test the size meant.
  ASSERT_GT(source.size(), 20'000'000U);
  const ReadResult read = readCSource(source);
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read.frames.size(), kFrames);
  // The last byte of frame 1000 must be 232; had the cut slipped by one byte, it would be 233 from
  // the next frame.
  EXPECT_EQ(read.frames[1000].bytes[1023], 1000 % 256);
}

TEST(CSource, IdentifiersFromFileNames) {
  struct Case {
    const char* stem;
    const char* id;
  };
  // The two bytes of the non-ASCII letter become one underscore, and a name that then begins with
  // an underscore and a letter is given "image" in front. The literal is split there because the b
  // and e after \x9C would be read as more hex digits. Keywords get an underscore at the end, and
  // class is among them since the output must compile as C++ too.
  for (const Case c : {Case{"logo", "logo"}, Case{"my-logo v2", "my_logo_v2"}, Case{"2x", "_2x"},
                       Case{"", "image"},
                       Case{"\xC3\x9C"
                            "ber",
                            "image_ber"},
                       Case{"int", "int_"}, Case{"class", "class_"}, Case{"Logo_1", "Logo_1"},
                       Case{"_Bool", "image_Bool"}, Case{"__func__", "image__func__"},
                       Case{"_Static_assert", "image_Static_assert"}, Case{"_x", "image_x"}}) {
    EXPECT_EQ(cIdentifier(c.stem), c.id) << c.stem;
  }
}

// The C output as a compiler sees it: on its own and included by a program
// that prints its bytes and delays, as C and as C++, warnings as errors.
TEST(CSource, CompilesCleanlyAsCAndAsCppAndHoldsTheBytes) {
  // The process id in the name keeps test runs at the same time from writing into each other's
  // files.
  const fs::path dir =
      fs::temp_directory_path() / ("dogs102-csource-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::vector<Frame> frames = threeFrames();
  // A second set for the 32-bit delays: 65536 is the first value that no longer fits 16 bits.
  std::vector<Frame> slow = frames;
  slow[0].delayMs = 65536;
  slow[2].delayMs = 3'600'000;  // an hour
  struct Case {
    std::string file;
    std::vector<Frame> frames;
  };
  // One frame without delays, several with 16-bit delays and several with 32-bit ones. The name "3
  // frames.c" has a leading digit and a blank, so it also tests the identifier and the quoting on
  // the command line.
  for (const Case& c : {Case{"logo.h", {frames[0]}}, Case{"3 frames.c", frames},
                        Case{"slow.h", slow}}) {
    const std::string id = cIdentifier(fs::path(c.file).stem().string());
    const bool several = c.frames.size() > 1;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a compiler opens it.
    std::ofstream(dir / c.file) << cSourceData(c.frames, id, c.file.ends_with(".h"));
    // The program includes the generated file, as its arrays are static and can't be linked to. It
    // takes sizeof of the whole array and walks it as flat bytes, so a two-dimensional one prints
    // frame after frame and a wrong dimension changes the length of the output.
    std::ofstream(dir / "print.c")
        << "#include <stdio.h>\n#include \"" << c.file << "\"\n"
        << "int main(void) {\n"
        << "  const uint8_t* bytes = (const uint8_t*)" << id << ";\n"
        << "  for (unsigned i = 0; i < sizeof " << id << "; ++i) printf(\"%u \", bytes[i]);\n"
        << (several ? "  for (unsigned i = 0; i < sizeof " + id + "_delays_ms / sizeof " + id +
                          "_delays_ms[0]; ++i) printf(\"d%lu \", (unsigned long)" + id +
                          "_delays_ms[i]);\n"
                    : "")
        << "  return 0;\n}\n";
    std::string expected;
    for (const Frame& f : c.frames) {
      // Every number is followed by a blank, the last one too, just as the program's printf writes
      // them.
      for (const auto b : f.bytes) expected += std::to_string(b) + " ";
    }
    if (several) {
      for (const Frame& f : c.frames) expected += "d" + std::to_string(f.delayMs) + " ";
    }
    // Both compilers come from macros set outside this source. C is held to C99, so the output may
    // not use anything newer.
    for (const auto& [compiler, language] :
         {std::pair{DOGS_C_COMPILER, "c -std=c99"}, {DOGS_CXX_COMPILER, "c++"}}) {
      const std::string flags =
          std::string(" -Wall -Wextra -Wpedantic -Werror -x ") + language + " ";
      // -x sets the language whatever the file's ending, so the same .c and .h files go through
      // both compilers, and -Werror turns any warning into a failed run.
      const std::string in = "cd '" + dir.string() + "' && ";
      // Compiled without the program around it, the file shows that it brings along every include
      // it needs.
      const std::string alone = in + compiler + flags + "-c '" + c.file + "' -o alone.o";
      EXPECT_EQ(std::system(alone.c_str()), 0) << alone;
      const std::string program =
          in + compiler + flags + "print.c -o print && ./print > printed.txt";
      // Must stop the test on failure: after a failed build printed.txt could still hold the
      // output of the previous compiler and be compared as if it were new.
      ASSERT_EQ(std::system(program.c_str()), 0) << program;
      std::ifstream printed(dir / "printed.txt");
      const std::string output((std::istreambuf_iterator<char>(printed)),
                               std::istreambuf_iterator<char>());
      EXPECT_EQ(output, expected) << c.file << " as " << language;
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace dogs::convert
