#pragma once
// FT232R bridges emulated at the kernel's USB interface with umockdev: the
// real libftdi1 and libusb run unchanged, and every usbdevfs ioctl they make
// on a bridge's device node is answered here. The process must run with
// libumockdev-preload.so.0 preloaded; one testbed per process at a time.

#include <gtest/gtest.h>
#include <linux/ioctl.h>
#include <linux/usbdevice_fs.h>
#include <sys/stat.h>
#include <umockdev.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "fakes.h"

namespace dogs::testing {

// A control request as the device saw it.
struct Control {
  std::uint8_t requestType, request;
  std::uint16_t value, index;
  bool operator==(const Control&) const = default;
};

inline const Control kReset{0x40, 0x00, 0x0000, 0x0001};
inline const Control kBaud9600{0x40, 0x03, 0x4138, 0x0000};  // set by libftdi inside open
inline const Control kBaud38400{0x40, 0x03, 0xC04E,
                                0x0000};  // before bit-bang: the chip runs at 38,400
inline const Control kBitbangAllOutputs{0x40, 0x0B, 0x01FF, 0x0001};

// Where a bridge sits on bus 1 and what its string descriptors say.
struct Identity {
  const char* port;  // sysfs: .../usb1/<port>
  int address;       // device number on bus 1: node /dev/bus/usb/001/<address>
  const char* manufacturer;
  const char* product;
  const char* serial;  // null: the device has no serial number string
};

inline const Identity kFirstBridge{"1-1", 2, "FTDI", "FT232R USB UART", "A10KZP5Q"};
inline const Identity kSecondBridge{"1-2", 3, "FTDI", "FT232R USB UART", "B20QRT7X"};
inline const Identity kBridgeWithoutSerial{"1-1", 2, "FTDI", "FT232R USB UART", nullptr};

// The umockdev testbed: while it lives, libusb sees its /sys and /dev instead
// of the machine's (with no bridge added: an empty bus).
class Testbed {
 public:
  Testbed() : testbed_(umockdev_testbed_new()) {}
  ~Testbed() { g_object_unref(testbed_); }
  Testbed(const Testbed&) = delete;
  Testbed& operator=(const Testbed&) = delete;

  UMockdevTestbed* get() const { return testbed_; }
  std::string root() const {
    gchar* dir = umockdev_testbed_get_root_dir(testbed_);
    std::string result(dir);
    g_free(dir);
    return result;
  }

 private:
  UMockdevTestbed* testbed_;
};

class EmulatedFt232r {
 public:
  EmulatedFt232r(Testbed& testbed, const Identity& identity = kFirstBridge)
      : testbed_(testbed), identity_(identity), handler_(umockdev_ioctl_base_new()) {
    char node[64];
    std::snprintf(node, sizeof(node), "/dev/bus/usb/001/%03d", identity.address);
    node_ = node;
    g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(&EmulatedFt232r::onIoctl), this);
    GError* error = nullptr;
    EXPECT_TRUE(umockdev_testbed_attach_ioctl(testbed.get(), node_.c_str(), handler_, &error));
    EXPECT_TRUE(umockdev_testbed_add_from_string(testbed.get(), record().c_str(), &error));
    if (error != nullptr) ADD_FAILURE() << error->message;
  }
  ~EmulatedFt232r() {
    umockdev_testbed_detach_ioctl(testbed_.get(), node_.c_str(), nullptr);
    g_object_unref(handler_);
  }
  EmulatedFt232r(const EmulatedFt232r&) = delete;
  EmulatedFt232r& operator=(const EmulatedFt232r&) = delete;

  const std::string& node() const { return node_; }
  // "d:001/002": the --device string for this bridge.
  std::string busAddress() const { return "d:001/" + node_.substr(node_.size() - 3); }
  const Identity& identity() const { return identity_; }
  // The device node inside the testbed's root, for chmod.
  std::string nodeInTestbed() const { return testbed_.root() + node_; }

  // ---- failure injection
  // Bulk OUT transfers from the n-th on (1-based) complete with -EPIPE.
  void failBulkFrom(int n) {
    std::lock_guard lock(mutex_);
    failBulkFrom_ = n;
  }
  // Vendor requests with this request code and value complete with -EPIPE (a stall).
  void stall(std::uint8_t request, std::uint16_t value) {
    std::lock_guard lock(mutex_);
    stalls_.push_back({0x40, request, value, 0});
  }
  // Pulled out when the n-th bulk transfer (1-based) is submitted: that and
  // every later ioctl fails with ENODEV, except reaping what had completed.
  void unplugAtBulk(int n) {
    std::lock_guard lock(mutex_);
    unplugAtBulk_ = n;
  }

  // ---- what the device saw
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
  // All bulk samples, one after the other.
  Samples bulkSamples() {
    std::lock_guard lock(mutex_);
    Samples all;
    for (const auto& transfer : bulk_) all.insert(all.end(), transfer.begin(), transfer.end());
    return all;
  }
  void forget() {
    std::lock_guard lock(mutex_);
    events_.clear();
    controls_.clear();
    bulk_.clear();
  }

 private:
  std::string record() const {
    char text[1024];
    std::snprintf(
        text, sizeof(text),
        "P: /devices/pci0000:00/0000:00:14.0/usb1/%s\n"
        "N: bus/usb/001/%03d\n"
        "E: SUBSYSTEM=usb\n"
        "E: DEVTYPE=usb_device\n"
        "E: DEVNAME=/dev/bus/usb/001/%03d\n"
        "E: BUSNUM=001\n"
        "E: DEVNUM=%03d\n"
        "E: MAJOR=189\n"
        "E: MINOR=%d\n"
        "A: busnum=1\\n\n"
        "A: devnum=%d\\n\n"
        "A: speed=12\\n\n"
        "A: dev=189:%d\n"
        "A: idVendor=0403\n"
        "A: idProduct=6001\n"
        "A: bcdDevice=0600\n"
        "A: bConfigurationValue=1\\n\n"
        "A: bNumConfigurations=1\n"
        // Device descriptor (strings 1, 2, 3: manufacturer, product,
        // serial, or 0: no serial), one configuration, interface 0
        // with bulk IN 0x81 and bulk OUT 0x02 of 64 bytes.
        "H: descriptors=12010002000000080304016000060102%s0109022000010100802D0904000002FFFFFF02"
        "0705810240000007050202400000\n",
        identity_.port, identity_.address, identity_.address, identity_.address,
        identity_.address - 1, identity_.address, identity_.address - 1,
        identity_.serial != nullptr ? "03" : "00");
    return text;
  }

  static gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
    return static_cast<EmulatedFt232r*>(self)->answer(client);
  }

  gboolean answer(UMockdevIoctlClient* client) {
    std::lock_guard lock(mutex_);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    const gulong request = umockdev_ioctl_client_get_request(client);
    const bool reap = request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY;
    if (unplugged_ && !reap) {
      umockdev_ioctl_client_complete(client, -1, ENODEV);
      return TRUE;
    }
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
        UMockdevIoctlData* data =
            umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_ioctl), nullptr);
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
          umockdev_ioctl_client_complete(client, -1, unplugged_ ? ENODEV : EAGAIN);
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

  // A string descriptor: length, type 3, the text in UTF-16LE (ASCII here).
  static std::vector<std::uint8_t> stringDescriptor(const char* text) {
    std::vector<std::uint8_t> out{0, 0x03};
    for (const char* c = text; *c != '\0'; ++c)
      out.insert(out.end(), {static_cast<std::uint8_t>(*c), 0});
    out[0] = static_cast<std::uint8_t>(out.size());
    return out;
  }

  // GET_DESCRIPTOR for a string: 0 the language list (US English), 1-3 the
  // device's strings. Fills the data stage; returns its length, or -1 to stall.
  int answerStringRequest(std::uint16_t value, std::uint16_t length, std::uint8_t* data) {
    std::vector<std::uint8_t> descriptor;
    switch (value & 0xFF) {
      case 0:
        descriptor = {4, 0x03, 0x09, 0x04};
        break;
      case 1:
        descriptor = stringDescriptor(identity_.manufacturer);
        break;
      case 2:
        descriptor = stringDescriptor(identity_.product);
        break;
      case 3:
        if (identity_.serial == nullptr) return -1;
        descriptor = stringDescriptor(identity_.serial);
        break;
      default:
        return -1;
    }
    const std::size_t n = std::min<std::size_t>(descriptor.size(), length);
    std::memcpy(data, descriptor.data(), n);
    return static_cast<int>(n);
  }

  void submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
    UMockdevIoctlData* urbData = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr);
    auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData->data);
    if (urb->type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == 0x02 && unplugAtBulk_ > 0 &&
        static_cast<int>(bulk_.size()) + 1 >= unplugAtBulk_) {
      unplugged_ = true;
      events_.push_back("unplugged");
      umockdev_ioctl_data_unref(urbData);
      umockdev_ioctl_client_complete(client, -1, ENODEV);
      return;
    }
    UMockdevIoctlData* buffer =
        umockdev_ioctl_data_resolve(urbData, G_STRUCT_OFFSET(usbdevfs_urb, buffer),
                                    static_cast<gsize>(urb->buffer_length), nullptr);
    auto* bytes = buffer->data;
    urb->status = 0;
    urb->actual_length = 0;
    if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
      const Control control{bytes[0], bytes[1],
                            static_cast<std::uint16_t>(bytes[2] | bytes[3] << 8),
                            static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8)};
      const auto length = static_cast<std::uint16_t>(bytes[6] | bytes[7] << 8);
      char text[64];
      if (control.requestType == 0x80 && control.request == 0x06 && (control.value >> 8) == 0x03) {
        std::snprintf(text, sizeof(text), "get string %d", control.value & 0xFF);
        events_.push_back(text);
        const int answered = answerStringRequest(control.value, length, bytes + 8);
        if (answered < 0) {
          urb->status = -EPIPE;
        } else {
          urb->actual_length = answered;
        }
      } else {
        controls_.push_back(control);
        std::snprintf(text, sizeof(text), "control %02X %02X %04X %04X", control.requestType,
                      control.request, control.value, control.index);
        events_.push_back(text);
        for (const Control& stalled : stalls_) {
          if (stalled.request == control.request && stalled.value == control.value) {
            urb->status = -EPIPE;
            events_.push_back("stalled");
          }
        }
      }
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

  Testbed& testbed_;
  Identity identity_;
  std::string node_;
  UMockdevIoctlBase* handler_;
  std::mutex mutex_;
  std::string driver_ = "ftdi_sio";
  bool claimed_ = false;
  int failBulkFrom_ = 0;
  int unplugAtBulk_ = 0;
  bool unplugged_ = false;
  std::vector<Control> stalls_;
  std::deque<UMockdevIoctlData*> completed_;
  std::vector<std::string> events_;
  std::vector<Control> controls_;
  std::vector<Samples> bulk_;
};

}  // namespace dogs::testing
