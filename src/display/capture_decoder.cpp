#include "display/capture_decoder.h"

#include <algorithm>
#include <array>

#include "display/encoder.h"

namespace dogs {
namespace {

constexpr int kLastRamColumn = ControllerModel::kRamColumns - 1;

// Each possible sample in this program's own pin layout, so that the receiver
// and the model read every capture alike.
std::array<std::uint8_t, 256> canonicalSamples(const PinMap& pins) {
  std::array<std::uint8_t, 256> table{};
  for (unsigned raw = 0; raw < 256; ++raw) {
    const auto bit = [raw](int pin) { return ((raw >> pin) & 1U) != 0; };
    std::uint8_t sample = 0;
    if (bit(pins.data)) sample |= kPinData;
    if (bit(pins.clock)) sample |= kPinClock;
    if (bit(pins.select)) sample |= kPinSelect;
    if (pins.chipSelect && bit(*pins.chipSelect)) sample |= kPinChipSelect;
    table[raw] = sample;
  }
  return table;
}

class Decoder {
 public:
  explicit Decoder(DecodedCapture& out) : out_(out) {}

  void run(std::span<const std::uint8_t> samples, const PinMap& pins) {
    const auto canonical = canonicalSamples(pins);
    std::uint8_t previous = 0;  // as the model starts: clock low, chip select low
    std::uint64_t index = 0;
    for (const std::uint8_t raw : samples) {
      const std::uint8_t sample = canonical[raw];
      step(sample, previous, index);
      out_.model.feed(sample);
      previous = sample;
      ++index;
    }
    out_.samples = index;
    if (pending_ && !pendingFaulted_) missingArgument(index);
    if (bits_ > 0) fault(Fault::endsInsideByte, index);
  }

 private:
  void step(std::uint8_t sample, std::uint8_t previous, std::uint64_t index) {
    const bool chipSelectHigh = (sample & kPinChipSelect) != 0;
    if (chipSelectHigh) {
      if ((previous & kPinChipSelect) == 0 && bits_ > 0) fault(Fault::chipSelectInsideByte, index);
      bits_ = 0;
      shift_ = 0;
      return;
    }
    if ((sample & kPinClock) == 0 || (previous & kPinClock) != 0) return;
    // A rising clock edge: the controller latches data (and CD) now, so both
    // must have settled in an earlier sample.
    if (((sample ^ previous) & (kPinData | kPinSelect)) != 0) fault(Fault::setupViolation, index);
    if (bits_ > 0) {
      const std::uint64_t spacing = index - lastRise_;
      out_.minSamplesPerBit =
          out_.minSamplesPerBit == 0 ? spacing : std::min(out_.minSamplesPerBit, spacing);
      out_.maxSamplesPerBit = std::max(out_.maxSamplesPerBit, spacing);
    }
    lastRise_ = index;
    shift_ = static_cast<std::uint8_t>((shift_ << 1) | (sample & kPinData));
    if (++bits_ == 8) {
      byte(shift_, (sample & kPinSelect) != 0, index);
      bits_ = 0;
      shift_ = 0;
    }
  }

  // The model has not seen this byte yet: its page and column are those the byte meets.
  void byte(std::uint8_t value, bool data, std::uint64_t index) {
    const ControllerModel& model = out_.model;
    if (data) {
      ++out_.dataBytes;
      if (pending_ && !pendingFaulted_) {
        missingArgument(index);
        pendingFaulted_ = true;
      }
      const int column = model.column();
      const bool wraps = (model.advancedControl() & 0x02) != 0;
      if (!wraps && (column > kLastRamColumn || (column == kLastRamColumn && wroteLast_)) &&
          !runOverflowed_) {
        DecodedEvent event;
        event.type = DecodedEvent::Type::overrun;
        event.sample = index;
        ++out_.overruns;
        out_.events.push_back(event);
        runOverflowed_ = true;
      }
      if (column == kLastRamColumn) wroteLast_ = true;
      if (run_ && out_.events[*run_].page == model.page()) {
        DecodedEvent& event = out_.events[*run_];
        ++event.count;
        event.lastColumn = std::min(column, kLastRamColumn);
      } else {
        DecodedEvent event;
        event.type = DecodedEvent::Type::data;
        event.sample = index;
        event.count = 1;
        event.page = model.page();
        event.firstColumn = event.lastColumn = std::min(column, kLastRamColumn);
        run_ = out_.events.size();
        runOverflowed_ = false;
        out_.events.push_back(event);
      }
      return;
    }
    ++out_.commandBytes;
    run_.reset();
    if (pending_) {
      DecodedEvent& event = out_.events[*pending_];
      event.argument = value;
      event.value = event.kind == CommandKind::contrast ? value & 0x3F : value;
      pending_.reset();
      return;
    }
    DecodedEvent event;
    event.type = DecodedEvent::Type::command;
    event.sample = index;
    event.code = value;
    event.kind = commandKind(value);
    const int column = model.column();
    switch (event.kind) {
      case CommandKind::columnLow:
        event.value = (column & 0xF0) | (value & 0x0F);
        break;
      case CommandKind::columnHigh:
        event.value = ((value & 0x0F) << 4) | (column & 0x0F);
        break;
      case CommandKind::resistorRatio:
      case CommandKind::powerControl:
        event.value = value & 0x07;
        break;
      case CommandKind::startLine:
        event.value = value & 0x3F;
        break;
      case CommandKind::page:
        event.value = value & 0x0F;
        break;
      case CommandKind::comDirection:
        event.value = (value & 0x08) != 0 ? 1 : 0;
        break;
      default:
        event.value = value & 0x01;
        break;
    }
    // A new address (column, page, or the reset's 0/0) starts afresh.
    if (event.kind == CommandKind::columnLow || event.kind == CommandKind::columnHigh ||
        event.kind == CommandKind::page || event.kind == CommandKind::reset)
      wroteLast_ = false;
    if (takesArgument(event.kind)) {
      pending_ = out_.events.size();
      pendingFaulted_ = false;
    }
    out_.events.push_back(event);
  }

  void missingArgument(std::uint64_t index) {
    fault(Fault::missingArgument, index, out_.events[*pending_].code);
  }

  void fault(Fault kind, std::uint64_t index, std::uint8_t code = 0) {
    DecodedEvent event;
    event.type = DecodedEvent::Type::fault;
    event.sample = index;
    event.fault = kind;
    event.code = code;
    ++out_.faults[static_cast<std::size_t>(kind)];
    out_.events.push_back(event);
  }

  DecodedCapture& out_;
  int bits_ = 0;
  std::uint8_t shift_ = 0;
  std::uint64_t lastRise_ = 0;
  std::optional<std::size_t> pending_;  // the event of a command still waiting for its argument
  bool pendingFaulted_ = false;
  std::optional<std::size_t> run_;  // the data run that the next data byte continues
  bool runOverflowed_ = false;
  bool wroteLast_ = false;  // column 131 written since the last address change
};

}  // namespace

bool validPinMap(const PinMap& pins) {
  std::array<int, 4> used{pins.data, pins.clock, pins.select, pins.chipSelect.value_or(-1)};
  for (std::size_t i = 0; i < used.size(); ++i) {
    if (i < 3 && (used[i] < 0 || used[i] > 7)) return false;
    if (i == 3 && pins.chipSelect && (used[i] < 0 || used[i] > 7)) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (used[i] >= 0 && used[i] == used[j]) return false;
  }
  return true;
}

DecodedCapture decodeCapture(std::span<const std::uint8_t> samples, const PinMap& pins) {
  DecodedCapture result;
  Decoder(result).run(samples, pins);
  return result;
}

}  // namespace dogs
