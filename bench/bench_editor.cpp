// Showing the editor and drawing an all-lit image (8,192 markers) on the
// window's backing image, against one 60 Hz frame.
#include <QApplication>

#include "bench_common.h"
#include "image/editor.h"
#include "window/main_window.h"

namespace dogs::bench {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

void EditorAllLit(benchmark::State& state) {
  Session session(std::make_unique<DiscardingBridge>());
  Form1 form(session);
  Bildpuffer lit;
  lit.bytes().fill(0xFF);
  for (auto _ : state) {
    EditorEinblenden(form, session.image());
    PunkteZeichnen(form, lit);
  }
  setReference(state, kFrameSeconds);
}

}  // namespace
}  // namespace dogs::bench

BENCHMARK(dogs::bench::EditorAllLit)
    ->Name("EditorEinblenden + 8192 markers")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return dogs::bench::runWithRatios(argc, argv, "60 Hz frame");
}
