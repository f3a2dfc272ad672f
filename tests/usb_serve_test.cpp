// The display server against an emulated FT232R that is pulled out and put
// back: the failure is told once, the clients stay, the bridge is tried again
// and the screen drawn whole when it is back.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "device/ftdi_bridge.h"
#include "emulated_ft232r.h"
#include "server/display_server.h"
#include "server_peer.h"

namespace dogs::server {
namespace {

using dogs::testing::EmulatedFt232r;
using dogs::testing::Testbed;
using testing::Peer;
using testing::pumpUntil;

void ensureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "usb_emulation_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
}

// One write with all eight pages: 8 x (3 commands + 128 data bytes) x 24 samples.
constexpr std::size_t kWholeFrame = 8 * 131 * 24;
constexpr std::size_t kStartSamples = 13 * 24;  // the controller's start-up commands

TEST(UsbServe, AnUnpluggedBridgeIsToldOnceTriedAgainAndTheScreenRedrawn) {
  ensureApplication();
  Testbed testbed;
  auto device = std::make_unique<EmulatedFt232r>(testbed);
  SessionOptions sessionOptions;
  sessionOptions.device = device->busAddress();
  Session session(sessionOptions, [](const SessionOptions& options) {
    return std::make_unique<FtdiBridge>(options.device);
  });
  ServerOptions options;
  options.port = 0;
  options.retryMilliseconds = 100;
  QStringList reports;
  DisplayServer server(session, options, [&](const QString& line) { reports << line; });
  ASSERT_TRUE(server.listen());
  server.startDisplay();
  ASSERT_TRUE(server.displayUp());
  // The start sequence, then the blank screen whole.
  EXPECT_EQ(device->bulkSamples().size(), kStartSamples + kWholeFrame);

  Peer peer(server.port());
  peer.ask("hello");
  EXPECT_EQ(peer.ask("screen_add s"), (std::vector<std::string>{"success", "listen s"}));
  peer.ask("widget_add s w string");
  device->unplugAtBulk(static_cast<int>(device->bulk().size()) + 1);
  EXPECT_EQ(peer.ask("widget_set s w 1 1 gone"), (std::vector<std::string>{"success"}));
  EXPECT_TRUE(pumpUntil([&] { return !server.displayUp(); }));
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].startsWith("display not reachable: ")) << reports[0].toStdString();
  EXPECT_TRUE(reports[0].endsWith("; trying again every 2 s")) << reports[0].toStdString();
  // Still out: the client is served, nothing more is said.
  EXPECT_EQ(peer.ask("widget_set s w 1 1 back"), (std::vector<std::string>{"success"}));
  pumpUntil([] { return false; }, 400);
  EXPECT_EQ(reports.size(), 1);

  // Pulled out: gone from the bus as well.
  const auto pullOut = [&] {
    umockdev_testbed_remove_device(testbed.get(), ("/sys/devices/pci0000:00/0000:00:14.0/usb1/" +
                                                   std::string(device->identity().port))
                                                      .c_str());
    device.reset();
  };
  pullOut();
  device = std::make_unique<EmulatedFt232r>(testbed);  // and put back
  EXPECT_TRUE(pumpUntil([&] { return server.displayUp(); }, 3000));
  EXPECT_EQ(reports.value(1), "display back");
  // Started again, then the screen as it is now, whole.
  EXPECT_EQ(device->bulkSamples().size(), kStartSamples + kWholeFrame);
  EXPECT_EQ(peer.ask("noop"), (std::vector<std::string>{"noop complete"}));

  // A second outage is told as the first was, and so is its end.
  device->unplugAtBulk(static_cast<int>(device->bulk().size()) + 1);
  EXPECT_EQ(peer.ask("widget_set s w 1 1 again"), (std::vector<std::string>{"success"}));
  EXPECT_TRUE(pumpUntil([&] { return !server.displayUp(); }));
  ASSERT_EQ(reports.size(), 3);
  EXPECT_TRUE(reports[2].startsWith("display not reachable: ")) << reports[2].toStdString();
  pullOut();
  device = std::make_unique<EmulatedFt232r>(testbed);
  EXPECT_TRUE(pumpUntil([&] { return server.displayUp(); }, 3000));
  EXPECT_EQ(reports.value(3), "display back");
  EXPECT_EQ(reports.size(), 4);
}

}  // namespace
}  // namespace dogs::server
