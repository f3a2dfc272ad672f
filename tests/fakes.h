/*
 * Replaces the USB bridge and the drawing surface in tests and builds the sample sequences the
 * tests expect. RecordingBridge logs a call before it decides whether to refuse it, so refused
 * calls appear in the log too and count towards later refusals. AcceptingBridge agrees to
 * everything and hands written samples to a hook for subclasses. The sample helpers work out their
 * values without the encoder, so a mistake there cannot hide in the expected data.
 */
#pragma once
// Recording fakes for the bridge, the host services and the drawing surface.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/bridge.h"
#include "display/link.h"
#include "image/drawing_surface.h"

namespace dogs::testing {

using Samples = std::vector<std::uint8_t>;

// Records every call; any call can be refused by naming it and the how-manyth
// call of its kind (1-based) that fails.
class RecordingBridge : public Bridge {
 public:
  struct Call {
    std::string name;
    // Stays 0 for an open, which has no handle yet when it is logged.
    DeviceHandle handle = 0;
    Samples samples;  // writes only
  };

  // Logged first, because refused() counts the call in progress. A refused open leaves the
  // caller's handle untouched and uses up no number, so successful opens return 7, 8, 9 and so on.
  Status open(int index, DeviceHandle& handle) override {
    calls.push_back({"open", 0, {}});
    openIndexes.push_back(index);
    if (refused("open")) return Status::deviceNotFound;
    handle = nextHandle++;
    return Status::ok;
  }
  Status setBaudRate(DeviceHandle handle, std::uint32_t baud) override {
    calls.push_back({"baud", handle, {}});
    baudRates.push_back(baud);
    return refused("baud") ? Status::ioError : Status::ok;
  }
  Status setBitMode(DeviceHandle handle, PinMask mask, BitMode mode) override {
    calls.push_back({"mode", handle, {}});
    // Kept as plain bytes, mask first and mode second, so that tests can compare the pairs with
    // literals.
    bitModes.push_back({mask.bits, static_cast<std::uint8_t>(mode)});
    return refused("mode") ? Status::ioError : Status::ok;
  }
  Status write(DeviceHandle handle, std::span<const std::uint8_t> samples,
               std::uint32_t& written) override {
    // The samples are copied, since the span merely points into memory of the caller, which may
    // change after the call.
    calls.push_back({"write", handle, Samples(samples.begin(), samples.end())});
    // A refusal returns before written is set, so the caller's count keeps its old value.
    if (refused("write") || (refuseHandleZero && handle == 0)) return Status::ioError;
    written = static_cast<std::uint32_t>(samples.size());
    return Status::ok;
  }
  Status close(DeviceHandle handle) override {
    calls.push_back({"close", handle, {}});
    return refused("close") || (refuseHandleZero && handle == 0) ? Status::invalidHandle
                                                                 : Status::ok;
  }
  BridgeReason lastError() const override { return reason; }

  // Only the writes, in order.
  std::vector<Samples> writes() const {
    std::vector<Samples> result;
    for (const auto& call : calls)
      if (call.name == "write") result.push_back(call.samples);
    return result;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (const auto& call : calls) result.push_back(call.name);
    return result;
  }
  // The name must be one of the logged ones: "open", "baud", "mode", "write" or "close". Entries
  // add up, so several calls of one kind can be refused by adding one entry for each.
  void refuse(const std::string& name, int nth = 1) { refusals.push_back({name, nth}); }

  std::vector<std::pair<std::string, int>> refusals;
  bool refuseHandleZero = true;  // as the real library does before any open
  std::vector<Call> calls;
  std::vector<int> openIndexes;
  std::vector<std::uint32_t> baudRates;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> bitModes;
  // Starts above 0, so that a handle from open is not caught by refuseHandleZero.
  DeviceHandle nextHandle = 7;
  std::string reason;  // what lastError() says

 private:
  // Expects the current call to be in the log already. After refuse("write", 2) the first write
  // counts 1 and passes, the second counts 2 and fails, and the third counts 3 and passes again.
  bool refused(const std::string& name) {
    int count = 0;
    for (const auto& call : calls) count += call.name == name;
    for (const auto& [refusedName, nth] : refusals)
      if (refusedName == name && nth == count) return true;
    return false;
  }
};

// Accepts every call and keeps nothing; onWrite sees each write's samples.
class AcceptingBridge : public Bridge {
 public:
  Status open(int, DeviceHandle& handle) override {
    handle = 1;
    return Status::ok;
  }
  Status setBaudRate(DeviceHandle, std::uint32_t) override { return Status::ok; }
  Status setBitMode(DeviceHandle, PinMask, BitMode) override { return Status::ok; }
  Status write(DeviceHandle, std::span<const std::uint8_t> samples,
               std::uint32_t& written) override {
    // The hook runs before written is set and before the call returns, while the span is still
    // valid.
    onWrite(samples);
    written = static_cast<std::uint32_t>(samples.size());
    return Status::ok;
  }
  Status close(DeviceHandle) override { return Status::ok; }

 protected:
  virtual void onWrite(std::span<const std::uint8_t>) {}
};

class RecordingSurface : public DrawingSurface {
 public:
  struct Op {
    std::string kind;  // "line", "rect", "fill", "clear"
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Colour colour = 0;
    // Allows whole lists of operations to be compared with one assertion.
    bool operator==(const Op&) const = default;
  };
  void line(int x1, int y1, int x2, int y2, Colour c) override {
    ops.push_back({"line", x1, y1, x2, y2, c});
  }
  void rectangle(int x1, int y1, int x2, int y2, Colour c) override {
    ops.push_back({"rect", x1, y1, x2, y2, c});
  }
  void fillRectangle(int x1, int y1, int x2, int y2, Colour c) override {
    ops.push_back({"fill", x1, y1, x2, y2, c});
  }
  void clear() override { ops.push_back({"clear", 0, 0, 0, 0, 0}); }
  Colour backgroundColour() const override { return background; }

  std::vector<Op> ops;
  Colour background = 0xF0F0F0;
};

// The fixed message of the BridgeError that the call raises; empty when it raises none.
template <typename Call>
std::string raisedMessage(Call&& call) {
  // An exception of another type is not caught here and reaches the calling test.
  try {
    call();
  } catch (const BridgeError& failure) {
    return failure.message();
  }
  return {};
}

// The 24 samples of one byte, written out by hand: three per bit, MSB first.
inline Samples byteSamples(std::uint8_t value, bool data) {
  Samples out;
  for (int bit = 7; bit >= 0; --bit) {
    const auto d = static_cast<std::uint8_t>((value >> bit) & 1);
    // The last bit of a data byte uses the higher base. For 0x01 as data, seven bits give F0 F2 F0
    // and the last gives F5 F7 F5, while as a command it ends in F1 F3 F1.
    const std::uint8_t base = (data && bit == 0) ? 0xF4 : 0xF0;
    out.insert(out.end(),
               {static_cast<std::uint8_t>(base + d), static_cast<std::uint8_t>(base + 2 + d),
                static_cast<std::uint8_t>(base + d)});
  }
  return out;
}

// Several command bytes one after the other.
inline Samples commandSamples(std::initializer_list<int> bytes) {
  Samples out;
  for (const int b : bytes) {
    // The list holds int so that plain literals fit without a narrowing error; the cast keeps the
    // low eight bits.
    const Samples one = byteSamples(static_cast<std::uint8_t>(b), false);
    out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}

inline Samples concat(std::initializer_list<Samples> parts) {
  Samples out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Zero times gives an empty list.
inline Samples repeat(const Samples& part, std::size_t times) {
  Samples out;
  for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace dogs::testing
