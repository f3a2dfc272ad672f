// `decode`: host time to read a capture back into controller traffic and the
// picture it leaves, against the wire time of the same samples at 614,400
// samples/s (an assumed bridge rate), for a full "LCD loeschen" and a picture,
// both after "Start", normal and upside down.
//
// Bar: host time below 1 % of the wire time (100 times faster).
#include "bench_common.h"
#include "display/capture_decoder.h"
#include "display/controller.h"
#include "display/transfer.h"

namespace dogs::bench {
namespace {

// Keeps every write, one after the other: a capture.
class CapturingBridge : public testing::AcceptingBridge {
 public:
  std::vector<std::uint8_t> samples;

 protected:
  void onWrite(std::span<const std::uint8_t> data) override {
    samples.insert(samples.end(), data.begin(), data.end());
  }
};

template <typename Steps>
std::vector<std::uint8_t> capture(Mounting mounting, Steps steps) {
  CapturingBridge bridge;
  DisplayLink link(bridge);
  link.setMounting(mounting);
  Start(link);
  steps(link);
  return bridge.samples;
}

void decode(benchmark::State& state, const std::vector<std::uint8_t>& samples) {
  for (auto _ : state) {
    const DecodedCapture decoded = decodeCapture(samples);
    benchmark::DoNotOptimize(decoded.faultCount());
    if (decoded.faultCount() != 0) state.SkipWithError("the capture decoded with faults");
  }
  reportAgainstWire(state, samples.size());
}

void Decode_LCDloeschen(benchmark::State& state) {
  decode(state, capture(Mounting::normal, [](DisplayLink& link) { LCDloeschen(link); }));
}

std::array<std::uint8_t, kPageImageBytes> picture() {
  std::array<std::uint8_t, kPageImageBytes> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37);
  return bytes;
}

void Decode_Bildschreiben(benchmark::State& state) {
  const auto image = picture();
  decode(state, capture(Mounting::normal, [&](DisplayLink& link) { Bildschreiben(link, image); }));
}

void Decode_Bildschreiben_upsideDown(benchmark::State& state) {
  const auto image = picture();
  decode(state,
         capture(Mounting::upsideDown, [&](DisplayLink& link) { Bildschreiben(link, image); }));
}

BENCHMARK(Decode_LCDloeschen);
BENCHMARK(Decode_Bildschreiben);
BENCHMARK(Decode_Bildschreiben_upsideDown);

}  // namespace
}  // namespace dogs::bench

int main(int argc, char** argv) { return dogs::bench::runWithRatios(argc, argv, "wire"); }
