// Bridge description strings for --device: which are accepted, and the form
// libftdi is handed for each.
#include <gtest/gtest.h>

#include "device/description.h"

namespace dogs {
namespace {

struct DescriptionCase {
  const char* text;
  const char* forLibftdi;  // null: refused
};

void PrintTo(const DescriptionCase& test, std::ostream* out) {
  *out << '"' << test.text << "\" -> "
       << (test.forLibftdi != nullptr ? test.forLibftdi : "refused");
}

class DeviceDescriptions : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(DeviceDescriptions, AreCheckedAndSpelledOutForLibftdi) {
  const auto& [text, expected] = GetParam();
  const auto parsed = parseDeviceDescription(text);
  if (expected == nullptr) {
    EXPECT_FALSE(parsed) << text << " was accepted as " << parsed->forLibftdi();
  } else {
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(parsed->forLibftdi(), expected) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeviceDescriptions,
    ::testing::Values(
        // Bus and address, as lsusb shows them (leading zeros are decimal).
        DescriptionCase{"d:1/2", "d:1/2"}, DescriptionCase{"d:001/017", "d:1/17"},
        DescriptionCase{"d:0x3/0x7f", "d:3/127"}, DescriptionCase{"d:255/127", "d:255/127"},
        DescriptionCase{"d:0/2", nullptr}, DescriptionCase{"d:1/0", nullptr},
        DescriptionCase{"d:256/2", nullptr}, DescriptionCase{"d:1/128", nullptr},
        DescriptionCase{"d:1", nullptr}, DescriptionCase{"d:1/", nullptr},
        DescriptionCase{"d:/2", nullptr}, DescriptionCase{"d:1/2/3", nullptr},
        DescriptionCase{"d:1/2 ", nullptr}, DescriptionCase{"d:-1/2", nullptr},
        DescriptionCase{"d:+1/2", nullptr},
        // Vendor and product, optionally which of several.
        DescriptionCase{"i:0x0403:0x6001", "i:0x0403:0x6001:0"},
        DescriptionCase{"i:1027:24577", "i:0x0403:0x6001:0"},
        DescriptionCase{"i:0X0403:0XABcd:2", "i:0x0403:0xabcd:2"},
        // lsusb's form without 0x: neither decimal nor octal as in libftdi, refused
        DescriptionCase{"i:0403:6001", nullptr}, DescriptionCase{"i:0x0403:06001", nullptr},
        DescriptionCase{"s:0403:0x6001:AB", nullptr}, DescriptionCase{"i:0:0", "i:0x0000:0x0000:0"},
        DescriptionCase{"i:0x0403:0x6001:0x10", "i:0x0403:0x6001:16"},
        DescriptionCase{"i:0xFFFF:0", "i:0xffff:0x0000:0"}, DescriptionCase{"i:0x10000:1", nullptr},
        DescriptionCase{"i:65536:1", nullptr}, DescriptionCase{"i:0x0403", nullptr},
        DescriptionCase{"i:0x0403:", nullptr}, DescriptionCase{"i::0x6001", nullptr},
        DescriptionCase{"i:0x:0x6001", nullptr}, DescriptionCase{"i:0xg1:1", nullptr},
        DescriptionCase{"i:1:2:", nullptr}, DescriptionCase{"i:1:2:x", nullptr},
        DescriptionCase{"i:1:2:3:4", nullptr}, DescriptionCase{"i:1:2:-1", nullptr},
        DescriptionCase{"i:1:2:99999999999", nullptr},
        // Vendor, product and serial number: the rest of the string, colons and all.
        DescriptionCase{"s:0x0403:0x6001:A10KZP5Q", "s:0x0403:0x6001:A10KZP5Q"},
        DescriptionCase{"s:1027:24577:AB:CD", "s:0x0403:0x6001:AB:CD"},
        DescriptionCase{"s:0x0403:0x6001:", nullptr}, DescriptionCase{"s:0x0403:0x6001", nullptr},
        DescriptionCase{"s:0x0403", nullptr},
        // Anything else.
        DescriptionCase{"", nullptr}, DescriptionCase{"d", nullptr}, DescriptionCase{"d:", nullptr},
        DescriptionCase{"x:1:2", nullptr}, DescriptionCase{"D:1/2", nullptr},
        DescriptionCase{"0403:6001", nullptr}, DescriptionCase{"/dev/bus/usb/001/002", nullptr}));

}  // namespace
}  // namespace dogs
