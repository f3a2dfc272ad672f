// Text in real fonts: host time to lay out and draw a full screen of text
// beside the wire time of the pages it sends (all eight: as long as one
// "Bildschreiben", 40.9 ms at 614,400 samples/s), and host time to open a font
// by short name, by file and by fontconfig family beside a 20 ms budget.
//
// Bars: drawing under 1 % of the pages' wire time; opening under 20 ms;
// wrapping one word of 130,000 characters under 100 ms. The
// first fontconfig look-up of a process (reading fontconfig's caches) is
// timed once and printed before the table.
#include <chrono>
#include <cstdio>
#include <string>

#include "bench_common.h"
#include "typeset/font.h"
#include "typeset/layout.h"

namespace dogs::bench {
namespace {

// Samples of one page in Bildschreiben's form: three address bytes and 128 data bytes.
constexpr std::uint64_t kSamplesPerPage = (3 + 128) * 24;

void drawScreen(benchmark::State& state, const std::string& font, int size,
                const std::u32string& text) {
  const typeset::Font opened = typeset::Font::open(font, size);
  typeset::PageFrame frame{};
  typeset::BlockReport report;
  for (auto _ : state) {
    frame = {};
    report = typeset::drawBlock(frame, opened, text, {});
    benchmark::DoNotOptimize(frame.data());
  }
  reportAgainstWire(state, report.pages.count() * kSamplesPerPage);
}

std::u32string lines(int count, const std::u32string& line) {
  std::u32string text;
  for (int i = 0; i < count; ++i) text += (i == 0 ? U"" : U"\n") + line;
  return text;
}

// 8 lines of 20 characters in the 5 x 8 font: the whole visible display.
void FixedFullScreen(benchmark::State& state) {
  drawScreen(state, "fixed", 8, lines(8, U"Grüße 12:34 -5 °C €x"));
}
BENCHMARK(FixedFullScreen);

// 4 lines in a 16 px scalable font (hinted, monochrome).
void DejaVu16FourLines(benchmark::State& state) {
  drawScreen(state, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16,
             lines(4, U"Grüße 12:34 °C"));
}
BENCHMARK(DejaVu16FourLines);

// --wrap over one word of 130,000 characters (each broken where a line runs
// out), beside 100 ms: the layout walks the word once, so this is as quick
// as as many short words.
void WrapOneLongWord(benchmark::State& state) {
  const typeset::Font opened = typeset::Font::open("fixed", 8);
  const std::u32string word(130000, U'x');
  typeset::PageFrame frame{};
  for (auto _ : state) {
    frame = {};
    benchmark::DoNotOptimize(typeset::drawBlock(frame, opened, word, {.wrap = true}).lines);
  }
  setReference(state, 0.100);
}
BENCHMARK(WrapOneLongWord)->Unit(benchmark::kMillisecond);

void openFont(benchmark::State& state, const std::string& name, int size) {
  for (auto _ : state) benchmark::DoNotOptimize(typeset::Font::open(name, size).ascent());
  setReference(state, 0.020);
}

void OpenShortName(benchmark::State& state) { openFont(state, "fixed", 8); }
BENCHMARK(OpenShortName);

void OpenFamilyName(benchmark::State& state) { openFont(state, "DejaVu Sans", 16); }
BENCHMARK(OpenFamilyName);

void OpenBitmapFamily(benchmark::State& state) { openFont(state, "Fixed", 8); }
BENCHMARK(OpenBitmapFamily);

}  // namespace
}  // namespace dogs::bench

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  (void)dogs::typeset::Font::open("DejaVu Sans", 16);
  const std::chrono::duration<double, std::milli> first = std::chrono::steady_clock::now() - start;
  std::printf("first family look-up of the process (fontconfig's caches read): %.2f ms of 20 ms\n",
              first.count());
  return dogs::bench::runWithRatios(argc, argv, "wire or budget");
}
