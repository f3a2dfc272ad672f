#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "display/bridge.h"
#include "fakes.h"
#include "image/drawing_surface.h"

namespace dogs::bench {

// Samples per second on the wire: 38,400 baud x 16, the bridge maker's figure
// for asynchronous bit-bang (an assumption; measurements on this chip family
// report about a quarter of it).
inline constexpr double kWireSamplesPerSecond = 614400.0;

// Accepts every write and throws the bytes away.
class DiscardingBridge : public testing::AcceptingBridge {
 public:
  std::uint64_t samples = 0;

 protected:
  void onWrite(std::span<const std::uint8_t> data) override {
    benchmark::DoNotOptimize(data.data());
    samples += data.size();
  }
};

class NullSurface : public DrawingSurface {
 public:
  void line(int, int, int, int, Colour) override {}
  void rectangle(int, int, int, int, Colour) override {}
  void fillRectangle(int, int, int, int, Colour) override {}
  void clear() override {}
  Colour backgroundColour() const override { return 0; }
};

// Each benchmark names the time it is measured against in the counter
// "reference_ms"; the reporter prints host time beside it as a percentage.
inline void setReference(benchmark::State& state, double referenceSeconds) {
  state.counters["reference_ms"] = referenceSeconds * 1e3;
}

// Wire time of one command's samples at the assumed sample rate.
inline void reportAgainstWire(benchmark::State& state, std::uint64_t samplesPerCommand) {
  state.counters["samples"] = static_cast<double>(samplesPerCommand);
  setReference(state, static_cast<double>(samplesPerCommand) / kWireSamplesPerSecond);
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::string referenceName) : referenceName_(std::move(referenceName)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto reference = run.counters.find("reference_ms");
      if (reference == run.counters.end() || run.iterations == 0) continue;
      const double hostMs =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
      rows_.push_back({run.benchmark_name(), hostMs, reference->second.value});
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-46s %10s %16s %9s\n", "command", "host ms", (referenceName_ + " ms").c_str(),
                "ratio");
    for (const Row& row : rows_) {
      std::printf("%-46s %10.4f %16.3f %8.3f%%\n", row.name.c_str(), row.hostMs, row.referenceMs,
                  100.0 * row.hostMs / row.referenceMs);
    }
  }

 private:
  struct Row {
    std::string name;
    double hostMs;
    double referenceMs;
  };
  std::string referenceName_;
  std::vector<Row> rows_;
};

// Runs the registered benchmarks with the ratio table at the end.
inline int runWithRatios(int argc, char** argv, const char* referenceName) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(referenceName);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace dogs::bench
