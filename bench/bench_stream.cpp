// The frame stream of animations and `stream`: host time to diff and encode
// one frame against the time its samples take on the wire, for a frame that
// changes every page and for one that changes a single page. Printed side by
// side for 614,400 samples/s (38,400 baud x 16, the bridge maker's figure)
// and 1,000,000 samples/s (about what full-speed USB carries), with the frame
// rate that results (host and wire one after the other: a write returns when
// the bridge has taken its samples) and its share of the wire's own limit.
//
// Bars: one write per frame; host time below 1 % of the frame's wire time.
#include <array>
#include <cstdio>

#include "bench_common.h"
#include "display/frame_stream.h"

namespace dogs::bench {
namespace {

constexpr double kUsbSamplesPerSecond = 1000000.0;

// Counts writes as well as samples.
class CountingBridge : public DiscardingBridge {
 public:
  Status write(DeviceHandle handle, Samples data, std::uint32_t& written) override {
    ++writes;
    return DiscardingBridge::write(handle, data, written);
  }
  std::uint64_t writes = 0;
};

using Frame = std::array<std::uint8_t, kPages * kColumns>;

// Two frames that differ in the first `changedPages` pages, shown in turn.
void StreamFrames(benchmark::State& state) {
  const int changedPages = static_cast<int>(state.range(0));
  Frame first{};
  for (std::size_t i = 0; i < first.size(); ++i) first[i] = static_cast<std::uint8_t>(i * 37);
  Frame second = first;
  for (std::size_t i = 0; i < static_cast<std::size_t>(changedPages * kColumns); ++i)
    second[i] ^= 0x5A;

  CountingBridge bridge;
  DisplayLink link(bridge);
  link.Oeffnen();
  FrameStream stream(link);
  (void)stream.send(first);
  const std::uint64_t samplesBefore = bridge.samples;
  const std::uint64_t writesBefore = bridge.writes;
  bool flip = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(stream.send(flip ? first : second));
    flip = !flip;
  }
  const auto frames = static_cast<double>(state.iterations());
  state.counters["samples"] = static_cast<double>(bridge.samples - samplesBefore) / frames;
  state.counters["writes"] = static_cast<double>(bridge.writes - writesBefore) / frames;
}

// The console output, then one table: each frame kind beside both wire rates.
class StreamReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.iterations == 0 || run.counters.count("samples") == 0) continue;
      const double hostSeconds =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      rows_.push_back({run.benchmark_name(), hostSeconds, run.counters.at("samples").value,
                       run.counters.at("writes").value});
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-36s %8s %6s %9s |%10s %8s %7s %7s |%10s %8s %7s %7s\n", "frame", "samples",
                "writes", "host us", "wire ms", "host/", "fps", "of", "wire ms", "host/", "fps",
                "of");
    std::printf("%-36s %8s %6s %9s |%10s %8s %7s %7s |%10s %8s %7s %7s\n", "", "", "", "",
                "@614400/s", "wire", "", "limit", "@1000000/s", "wire", "", "limit");
    bool oneWrite = true;
    double worstRatio = 0;
    for (const Row& row : rows_) {
      std::printf("%-36s %8.0f %6.2f %9.2f", row.name.c_str(), row.samples, row.writes,
                  row.hostSeconds * 1e6);
      for (const double rate : {kWireSamplesPerSecond, kUsbSamplesPerSecond}) {
        const double wire = row.samples / rate;
        const double ratio = row.hostSeconds / wire;
        const double fps = 1.0 / (row.hostSeconds + wire);
        std::printf(" |%10.3f %7.3f%% %7.1f %6.2f%%", wire * 1e3, 100.0 * ratio, fps,
                    100.0 * fps * wire);
        worstRatio = std::max(worstRatio, ratio);
      }
      std::printf("\n");
      oneWrite = oneWrite && row.writes == 1.0;
    }
    std::printf("\nbar: one write per frame .................. %s\n", oneWrite ? "met" : "MISSED");
    std::printf("bar: host below 1 %% of the wire time ...... %s (worst %.3f %%)\n",
                worstRatio < 0.01 ? "met" : "MISSED", 100.0 * worstRatio);
  }

 private:
  struct Row {
    std::string name;
    double hostSeconds;
    double samples;
    double writes;
  };
  std::vector<Row> rows_;
};

}  // namespace
}  // namespace dogs::bench

BENCHMARK(dogs::bench::StreamFrames)
    ->Name("stream frame/all pages")
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(dogs::bench::StreamFrames)
    ->Name("stream frame/one page")
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  dogs::bench::StreamReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
