// The status display server: host time from a client's `widget_set` line to
// the bytes handed to the bridge (protocol, drawing the screen, the frame
// stream's diff and encoding) beside the wire time of the pages that changed;
// and a server idling with one client for 10 s: CPU time beside wall time
// (no busy wake-ups: it should stay near zero).
//
// Bars: host time below 1 % of the changed pages' wire time; idle CPU time
// below 1 % of the wall time.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <chrono>
#include <cstdio>

#include "bench_common.h"
#include "server/display_server.h"
#include "server/protocol.h"
#include "server/renderer.h"
#include "session/session.h"

namespace dogs::bench {
namespace {

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One string widget on row `row` changing its text each time: one page a frame.
void widgetSetToWire() {
  auto owned = std::make_unique<DiscardingBridge>();
  DiscardingBridge& bridge = *owned;
  Session session(std::move(owned));
  session.start();
  server::Protocol protocol(server::Grid{}, "0.5.9", "bench", [](int, const std::string&) {});
  protocol.connect(1);
  for (const char* line : {"hello", "screen_add s", "widget_add s t title", "widget_set s t Bench",
                           "widget_add s w string"})
    protocol.handle(1, line);
  (void)session.sendFrame(server::renderScreen(protocol.visible(), protocol.grid(), 0));
  constexpr int kRounds = 5000;
  const std::uint64_t before = bridge.samples;
  int pages = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) {
    const std::string line = "widget_set s w 1 3 {Load " + std::to_string(i % 1000) + "}";
    protocol.handle(1, line);
    pages += session.sendFrame(server::renderScreen(protocol.visible(), protocol.grid(), 0));
  }
  const double host =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
  const double samples = static_cast<double>(bridge.samples - before) / kRounds;
  const double wire = samples / kWireSamplesPerSecond;
  std::printf("%-40s %8s %8s %10s %10s %8s\n", "serve", "pages", "samples", "host us", "wire ms",
              "host/wire");
  std::printf("%-40s %8.2f %8.0f %10.2f %10.3f %7.3f%%\n", "widget_set to the wire (one row)",
              static_cast<double>(pages) / kRounds, samples, host * 1e6, wire * 1e3,
              100.0 * host / wire);
}

void idleWithOneClient() {
  SessionOptions options;
  options.simulate = true;
  Session session(options, nullptr);
  server::ServerOptions serverOptions;
  serverOptions.port = 0;
  server::DisplayServer server(session, serverOptions, [](const QString&) {});
  if (!server.listen()) return;
  server.startDisplay();
  QTcpSocket client;
  client.connectToHost(QHostAddress::LocalHost, server.port());
  client.write("hello\nscreen_add s\nwidget_add s w string\nwidget_set s w 1 1 idle\n");
  QElapsedTimer wall;
  wall.start();
  const double cpuBefore = cpuSeconds();
  QTimer::singleShot(10000, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
  const double cpu = cpuSeconds() - cpuBefore;
  const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
  std::printf("%-40s %10s %10s %8s\n", "idle, one client", "wall s", "CPU s", "CPU/wall");
  std::printf("%-40s %10.2f %10.4f %7.3f%%\n", "", seconds, cpu, 100.0 * cpu / seconds);
}

}  // namespace
}  // namespace dogs::bench

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  dogs::bench::widgetSetToWire();
  dogs::bench::idleWithOneClient();
  return 0;
}
