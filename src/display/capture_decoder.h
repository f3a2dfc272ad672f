#pragma once
// Reads a logic capture of the display's serial pins back into controller
// traffic: one event a command (with its argument) or a run of data bytes, and
// the faults that would make a real module misbehave. The capture is one byte
// a sample, a pin a bit, as the capturing bridge writes it or a logic
// analyser exports it; the pin map says which bit carries which signal. A
// controller model fed alongside gives the picture the module would show.
//
// Values only: the front end puts them into words.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "display/command_table.h"
#include "display/controller_model.h"

namespace dogs {

// Bit numbers (0-7) of the signals in a capture's sample; no chip select: held low.
struct PinMap {
  int data = 0;
  int clock = 1;
  int select = 2;  // command (0) / display data (1)
  std::optional<int> chipSelect = 3;
};

enum class Fault {
  setupViolation,        // data or CD changed in the sample in which the clock rose
  chipSelectInsideByte,  // chip select rose with part of a byte received: the bits are lost
  missingArgument,       // a two-byte command met display data or the end of the capture
  endsInsideByte,        // the capture ends with part of a byte received
};
inline constexpr std::size_t kFaultKinds = 4;

struct DecodedEvent {
  // overrun: a data run went on past RAM column 131, so column 131 was written
  // again (harmless where the bytes are equal, as in clearing); not a fault.
  enum class Type { command, data, fault, overrun };
  Type type = Type::command;
  std::uint64_t sample =
      0;  // where it was decided: the last clock edge of its byte, or the fault's
  // command (and for a missing argument, the command that waited)
  CommandKind kind = CommandKind::undefined;
  std::uint8_t code = 0;
  std::optional<std::uint8_t> argument;  // two-byte commands, once it came
  int value = 0;
  // data run: bytes written to consecutive columns of one page
  std::uint32_t count = 0;
  int page = 0;
  int firstColumn = 0;
  int lastColumn = 0;
  // fault
  Fault fault = Fault::setupViolation;
};

// Past this many, faults are only counted: a capture that goes wrong at every
// clock edge would otherwise list (and keep) one event a fault.
inline constexpr std::size_t kListedFaults = 100;

// What a whole capture came to, beside its events.
struct CaptureSummary {
  ControllerModel model;  // fed with the whole capture
  std::uint64_t samples = 0;
  std::uint64_t clockEdges = 0;  // rising edges of the clock, chip select high or low
  std::uint64_t commandBytes = 0;
  std::uint64_t dataBytes = 0;
  std::uint64_t overruns = 0;  // data runs that went on past the last column
  std::array<std::uint64_t, kFaultKinds> faults{};  // listed or not
  // Samples between two clock rises within a byte; 0 when no byte had two bits.
  std::uint64_t minSamplesPerBit = 0;
  std::uint64_t maxSamplesPerBit = 0;
  std::uint64_t faultCount() const {
    std::uint64_t total = 0;
    for (const auto count : faults) total += count;
    return total;
  }
};

struct DecodedCapture : CaptureSummary {
  std::vector<DecodedEvent> events;
};

// A capture read piece by piece: each event goes to the sink once it is
// complete (a data run when the next byte is not part of it, a two-byte
// command with its argument), in the order of the samples where they start.
// Only the events still open are held, so memory stays the same whatever the
// capture's length.
class CaptureDecoder {
 public:
  using Sink = std::function<void(const DecodedEvent&)>;
  explicit CaptureDecoder(const PinMap& pins = {}, Sink sink = {});
  ~CaptureDecoder();
  CaptureDecoder(const CaptureDecoder&) = delete;
  CaptureDecoder& operator=(const CaptureDecoder&) = delete;

  // The next samples, after those fed before.
  void feed(std::span<const std::uint8_t> samples);
  // The capture's end: what it leaves unfinished is a fault, and the events held go out.
  void finish();
  const CaptureSummary& summary() const;

 private:
  class Receiver;
  std::unique_ptr<Receiver> receiver_;
};

// Whether the pin map names eight bits at most and no bit twice.
bool validPinMap(const PinMap& pins);

DecodedCapture decodeCapture(std::span<const std::uint8_t> samples, const PinMap& pins = {});

}  // namespace dogs
