// Host time to encode and hand over each display command, against the time its
// samples take on the wire; and the display model's decoding rate.
#include "bench_common.h"
#include "display/controller.h"
#include "display/controller_model.h"
#include "display/transfer.h"
#include "image/frame_buffer.h"
#include "text/text_writer.h"

namespace dogs::bench {
namespace {

template <typename Command>
void runCommand(benchmark::State& state, Command command) {
  DiscardingBridge bridge;
  DisplayLink link(bridge);
  link.Oeffnen();
  Textcursor cursor;
  TextWriter writer(link, cursor);
  Bildpuffer image;
  for (std::size_t i = 0; i < image.bytes().size(); ++i)
    image[i] = static_cast<std::uint8_t>(i * 37);
  std::uint64_t perCommand = 0;
  for (auto _ : state) {
    const std::uint64_t before = bridge.samples;
    command(link, writer, cursor, image);
    perCommand = bridge.samples - before;
  }
  reportAgainstWire(state, perCommand);
}

void Bildschreiben_(benchmark::State& state) {
  runCommand(state, [](DisplayLink& link, TextWriter&, Textcursor&, Bildpuffer& image) {
    Bildschreiben(link, image.bytes());
  });
}
void LCDloeschen_(benchmark::State& state) {
  runCommand(state, [](DisplayLink& link, TextWriter&, Textcursor& cursor, Bildpuffer&) {
    LCDloeschen(link);
    cursor.home();
  });
}
void Start_(benchmark::State& state) {
  runCommand(state, [](DisplayLink& link, TextWriter&, Textcursor&, Bildpuffer&) { Start(link); });
}
void TextLine(benchmark::State& state) {
  // One full line of 16 characters from the start of a line: three address
  // writes and sixteen glyph writes.
  runCommand(state, [](DisplayLink&, TextWriter& writer, Textcursor& cursor, Bildpuffer&) {
    cursor.home();
    writer.Textschreiben(U"DOGS102 USB 2026");
  });
}

void ModelDecoding(benchmark::State& state) {
  // A whole image's samples, decoded by the display model.
  DiscardingBridge bridge;
  DisplayLink link(bridge);
  Bildpuffer image;
  for (std::size_t i = 0; i < image.bytes().size(); ++i)
    image[i] = static_cast<std::uint8_t>(i * 37);
  std::vector<std::uint8_t> samples;
  for (int page = 0; page < 8; ++page) {
    link.emptyBuffer();
    link.command(pageAddress(page));
    link.command(0x10);
    link.command(0x00);
    for (int column = 0; column < 128; ++column) link.data(image.byteAt(page, column));
    samples.insert(samples.end(), link.encoder().Sendepuffer().begin(),
                   link.encoder().Sendepuffer().end());
  }
  ControllerModel model;
  for (auto _ : state) {
    model.feed(samples);
    benchmark::DoNotOptimize(model.column());
  }
  // Decoding time against the wire time of the same samples: the inverse is
  // how many times faster than the wire the model decodes.
  state.counters["samples/s"] = benchmark::Counter(static_cast<double>(samples.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate);
  reportAgainstWire(state, samples.size());
}

}  // namespace
}  // namespace dogs::bench

BENCHMARK(dogs::bench::Bildschreiben_)
    ->Name("Bildschreiben")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(dogs::bench::LCDloeschen_)
    ->Name("LCDloeschen")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(dogs::bench::Start_)->Name("Start")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(dogs::bench::TextLine)
    ->Name("Textzeile (16 Zeichen)")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(dogs::bench::ModelDecoding)
    ->Name("Display model decoding")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
int main(int argc, char** argv) { return dogs::bench::runWithRatios(argc, argv, "wire"); }
