// The libftdi1 bridge against an FT232R emulated at the kernel's USB interface:
// the real libftdi1 and libusb run unchanged, and every usbdevfs ioctl they make
// is answered here. Runs with libumockdev-preload.so.0 preloaded (the binary
// re-executes itself with it when started without).
#include <gtest/gtest.h>
#include <linux/ioctl.h>
#include <linux/usbdevice_fs.h>
#include <umockdev.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "display/controller.h"
#include "device/ftdi_bridge.h"
#include "display/transfer.h"
#include "fakes.h"
#include "image/frame_buffer.h"
#include "text/text_writer.h"

namespace dogs {
namespace {

using testing::byteSamples;
using testing::commandSamples;
using testing::raisedMessage;
using testing::Samples;

constexpr const char* kDeviceNode = "/dev/bus/usb/001/002";
constexpr const char* kFt232r =
    "P: /devices/pci0000:00/0000:00:14.0/usb1/1-1\n"
    "N: bus/usb/001/002\n"
    "E: SUBSYSTEM=usb\n"
    "E: DEVTYPE=usb_device\n"
    "E: DEVNAME=/dev/bus/usb/001/002\n"
    "E: BUSNUM=001\n"
    "E: DEVNUM=002\n"
    "E: MAJOR=189\n"
    "E: MINOR=1\n"
    "A: busnum=1\\n\n"
    "A: devnum=2\\n\n"
    "A: speed=12\\n\n"
    "A: dev=189:1\n"
    "A: idVendor=0403\n"
    "A: idProduct=6001\n"
    "A: bcdDevice=0600\n"
    "A: bConfigurationValue=1\\n\n"
    "A: bNumConfigurations=1\n"
    "H: descriptors=12010002000000080304016000060102030109022000010100802D0904000002FFFFFF02"
    "0705810240000007050202400000\n";

// What the emulated device saw, in order.
struct Control {
  std::uint8_t requestType, request;
  std::uint16_t value, index;
  bool operator==(const Control&) const = default;
};

class EmulatedFt232r {
 public:
  EmulatedFt232r(bool attached) : testbed_(umockdev_testbed_new()), handler_(umockdev_ioctl_base_new()) {
    g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(&EmulatedFt232r::onIoctl), this);
    if (attached) {
      GError* error = nullptr;
      EXPECT_TRUE(umockdev_testbed_attach_ioctl(testbed_, kDeviceNode, handler_, &error));
      EXPECT_TRUE(umockdev_testbed_add_from_string(testbed_, kFt232r, &error));
      if (error != nullptr) ADD_FAILURE() << error->message;
    }
  }
  ~EmulatedFt232r() {
    g_object_unref(handler_);
    g_object_unref(testbed_);
  }

  // Bulk OUT transfers from the n-th on (1-based) fail as if the device were gone.
  void failBulkFrom(int n) {
    std::lock_guard lock(mutex_);
    failBulkFrom_ = n;
  }
  std::vector<std::string> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<Control> controls() {
    std::lock_guard lock(mutex_);
    return controls_;
  }
  std::vector<Samples> bulk() {
    std::lock_guard lock(mutex_);
    return bulk_;
  }
  void forget() {
    std::lock_guard lock(mutex_);
    events_.clear();
    controls_.clear();
    bulk_.clear();
  }

 private:
  static gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
    return static_cast<EmulatedFt232r*>(self)->answer(client);
  }

  gboolean answer(UMockdevIoctlClient* client) {
    std::lock_guard lock(mutex_);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    const gulong request = umockdev_ioctl_client_get_request(client);
    switch (request) {
      case USBDEVFS_GET_CAPABILITIES: {
        UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, sizeof(guint32), nullptr);
        *reinterpret_cast<guint32*>(data->data) =
            USBDEVFS_CAP_BULK_SCATTER_GATHER | USBDEVFS_CAP_ZERO_PACKET |
            USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM;
        umockdev_ioctl_data_unref(data);
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
      }
      case USBDEVFS_GETDRIVER: {
        if (driver_.empty()) {
          umockdev_ioctl_client_complete(client, -1, ENODATA);
          return TRUE;
        }
        UMockdevIoctlData* data =
            umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_getdriver), nullptr);
        auto* query = reinterpret_cast<usbdevfs_getdriver*>(data->data);
        std::snprintf(query->driver, sizeof(query->driver), "%s", driver_.c_str());
        umockdev_ioctl_data_unref(data);
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
      }
      case USBDEVFS_IOCTL: {
        UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_ioctl), nullptr);
        const int code = reinterpret_cast<usbdevfs_ioctl*>(data->data)->ioctl_code;
        umockdev_ioctl_data_unref(data);
        if (code == static_cast<int>(USBDEVFS_DISCONNECT) && driver_.empty()) {
          umockdev_ioctl_client_complete(client, -1, ENODATA);  // no driver bound
        } else if (code == static_cast<int>(USBDEVFS_DISCONNECT)) {
          events_.push_back("detach " + driver_);
          driver_.clear();
          umockdev_ioctl_client_complete(client, 0, 0);
        } else {
          umockdev_ioctl_client_complete(client, -1, ENOTTY);
        }
        return TRUE;
      }
      case USBDEVFS_CLAIMINTERFACE:
        if (claimed_) {
          events_.push_back("claim refused");
          umockdev_ioctl_client_complete(client, -1, EBUSY);
        } else {
          claimed_ = true;
          driver_ = "usbfs";
          events_.push_back("claim");
          umockdev_ioctl_client_complete(client, 0, 0);
        }
        return TRUE;
      case USBDEVFS_RELEASEINTERFACE:
        claimed_ = false;
        driver_.clear();
        events_.push_back("release");
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
      case USBDEVFS_SUBMITURB:
        submit(client, arg);
        return TRUE;
      case USBDEVFS_REAPURB:
      case USBDEVFS_REAPURBNDELAY: {
        if (completed_.empty()) {
          umockdev_ioctl_client_complete(client, -1, EAGAIN);
          return TRUE;
        }
        UMockdevIoctlData* urb = completed_.front();
        completed_.pop_front();
        UMockdevIoctlData* pointer = umockdev_ioctl_data_resolve(arg, 0, sizeof(gpointer), nullptr);
        umockdev_ioctl_data_set_ptr(pointer, 0, urb);
        umockdev_ioctl_data_unref(pointer);
        umockdev_ioctl_data_unref(urb);
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
      }
      default:
        umockdev_ioctl_client_complete(client, -1, ENOTTY);
        return TRUE;
    }
  }

  void submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
    UMockdevIoctlData* urbData = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr);
    auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData->data);
    UMockdevIoctlData* buffer = umockdev_ioctl_data_resolve(
        urbData, G_STRUCT_OFFSET(usbdevfs_urb, buffer), static_cast<gsize>(urb->buffer_length), nullptr);
    const auto* bytes = buffer->data;
    urb->status = 0;
    urb->actual_length = 0;
    if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
      const Control control{bytes[0], bytes[1], static_cast<std::uint16_t>(bytes[2] | bytes[3] << 8),
                            static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8)};
      controls_.push_back(control);
      char text[64];
      std::snprintf(text, sizeof(text), "control %02X %02X %04X %04X", control.requestType,
                    control.request, control.value, control.index);
      events_.push_back(text);
    } else if (urb->type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == 0x02) {
      bulk_.emplace_back(bytes, bytes + urb->buffer_length);
      events_.push_back("bulk " + std::to_string(urb->buffer_length));
      if (failBulkFrom_ > 0 && static_cast<int>(bulk_.size()) >= failBulkFrom_) {
        urb->status = -EPIPE;
      } else {
        urb->actual_length = urb->buffer_length;
      }
    } else {
      events_.push_back("other urb");
      urb->status = -EPIPE;
    }
    umockdev_ioctl_data_unref(buffer);
    completed_.push_back(urbData);  // handed back at the next reap
    umockdev_ioctl_client_complete(client, 0, 0);
  }

  UMockdevTestbed* testbed_;
  UMockdevIoctlBase* handler_;
  std::mutex mutex_;
  std::string driver_ = "ftdi_sio";
  bool claimed_ = false;
  int failBulkFrom_ = 0;
  std::deque<UMockdevIoctlData*> completed_;
  std::vector<std::string> events_;
  std::vector<Control> controls_;
  std::vector<Samples> bulk_;
};

const Control kReset{0x40, 0x00, 0x0000, 0x0001};
const Control kBaud9600{0x40, 0x03, 0x4138, 0x0000};   // set by libftdi inside open
const Control kBaud38400{0x40, 0x03, 0xC04E, 0x0000};  // before bit-bang: the chip runs at 38,400
const Control kBitbangAllOutputs{0x40, 0x0B, 0x01FF, 0x0001};

struct UsbFixture : ::testing::Test {
  EmulatedFt232r device{true};
  FtdiBridge bridge;
  DisplayLink link{bridge};
};

TEST(UsbNoDevice, StartShowsOpenFailedAndConfiguresNothing) {
  EmulatedFt232r nothing(false);  // an empty testbed: no bridge attached
  FtdiBridge bridge;
  DisplayLink link(bridge);
  EXPECT_EQ(raisedMessage([&] { Start(link); }), "Open failed");
  EXPECT_TRUE(nothing.controls().empty());
}

TEST_F(UsbFixture, StartDetachesClaimsConfiguresThenSendsTheStartupSequence) {
  Start(link);
  EXPECT_EQ(device.events(), (std::vector<std::string>{
                                 "detach ftdi_sio", "claim", "control 40 00 0000 0001",
                                 "control 40 03 4138 0000", "control 40 03 C04E 0000",
                                 "control 40 0B 01FF 0001", "bulk 312"}));
  EXPECT_EQ(device.controls(), (std::vector<Control>{kReset, kBaud9600, kBaud38400, kBitbangAllOutputs}));
  EXPECT_EQ(device.bulk().at(0),
            commandSamples({0x40, 0xA1, 0xC0, 0xA4, 0xA6, 0xA2, 0x2F, 0x27, 0x81, 0x10, 0xFA, 0x90, 0xAF}));
}

TEST_F(UsbFixture, ImageAndClearGoOutAsTheirExactBulkTransfers) {
  Start(link);
  device.forget();
  Bildpuffer image;
  image.toggle(0, 0);
  Bildschreiben(link, image.bytes());
  auto bulk = device.bulk();
  ASSERT_EQ(bulk.size(), 32U);
  for (std::size_t page = 0; page < 8; ++page) {
    EXPECT_EQ(bulk[page * 4], commandSamples({static_cast<int>(0xB0 + page)}));
    EXPECT_EQ(bulk[page * 4 + 1], commandSamples({0x10}));
    EXPECT_EQ(bulk[page * 4 + 2], commandSamples({0x00}));
    EXPECT_EQ(bulk[page * 4 + 3].size(), 3072U);
  }
  EXPECT_EQ(Samples(bulk[3].begin(), bulk[3].begin() + 24), byteSamples(0x01, true));
  EXPECT_EQ(Samples(bulk[3].begin() + 24, bulk[3].begin() + 48), byteSamples(0x00, true));

  device.forget();
  LCDloeschen(link);
  bulk = device.bulk();
  ASSERT_EQ(bulk.size(), 32U);
  std::vector<std::size_t> sizes;
  for (const auto& transfer : bulk) sizes.push_back(transfer.size());
  std::vector<std::size_t> expected = {24, 48, 72, 3072};
  for (int page = 1; page < 8; ++page) expected.insert(expected.end(), {3096, 3120, 3144, 3072});
  EXPECT_EQ(sizes, expected);
  EXPECT_TRUE(device.controls().empty());
}

TEST_F(UsbFixture, AFailedBulkTransferEndsTheProgramAndNothingMoreIsSent) {
  Start(link);
  device.forget();
  device.failBulkFrom(6);  // page 1's column-upper address
  Bildpuffer image;
  EXPECT_EQ(raisedMessage([&] { Bildschreiben(link, image.bytes()); }), "Schreiben fehlerhaft");
  EXPECT_EQ(device.bulk().size(), 6U);
}

TEST_F(UsbFixture, CloseReleasesASecondCloseIsReportedAndStartWorksAgain) {
  Start(link);
  EXPECT_FALSE(link.Schliessen());
  EXPECT_EQ(device.events().back(), "release");
  const auto second = link.Schliessen();
  ASSERT_TRUE(second);
  EXPECT_STREQ(second->message(), "Schliessen FTDI Schaltkreis fehlerhaft");

  device.forget();
  Start(link);
  const auto events = device.events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "claim");
  EXPECT_EQ(device.controls(), (std::vector<Control>{kReset, kBaud9600, kBaud38400, kBitbangAllOutputs}));
  EXPECT_EQ(device.bulk().size(), 1U);
}

TEST_F(UsbFixture, StartWhileStillOpenIsRefusedBecauseTheInterfaceIsClaimed) {
  Start(link);
  device.forget();
  EXPECT_EQ(raisedMessage([&] { Start(link); }), "Open failed");
  EXPECT_EQ(device.events(), std::vector<std::string>{"claim refused"});
}

TEST_F(UsbFixture, TextGoesOutAsAddressesThenOneTransferPerCharacter) {
  Start(link);
  device.forget();
  Textcursor cursor;
  TextWriter writer(link, cursor);
  writer.Textschreiben(U"OK");
  std::vector<std::string> expected = {"bulk 24", "bulk 24", "bulk 24", "bulk 192", "bulk 192"};
  EXPECT_EQ(device.events(), expected);
}

}  // namespace
}  // namespace dogs

int main(int argc, char** argv) {
  const char* preload = std::getenv("LD_PRELOAD");
  if (preload == nullptr || std::strstr(preload, "libumockdev-preload") == nullptr) {
    // The emulation works through the preload library: start again with it.
    setenv("LD_PRELOAD", "libumockdev-preload.so.0", 1);
    execv("/proc/self/exe", argv);
    std::perror("re-executing with libumockdev-preload.so.0");
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
