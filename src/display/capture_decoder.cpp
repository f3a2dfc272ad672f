#include "display/capture_decoder.h"

#include <algorithm>
#include <array>
#include <deque>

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

}  // namespace

class CaptureDecoder::Receiver {
 public:
  Receiver(const PinMap& pins, Sink sink) : canonical_(canonicalSamples(pins)), sink_(std::move(sink)) {}

  void feed(std::span<const std::uint8_t> samples) {
    for (const std::uint8_t raw : samples) {
      const std::uint8_t sample = canonical_[raw];
      step(sample, previous_, out_.samples);
      out_.model.feed(sample);
      previous_ = sample;
      ++out_.samples;
    }
  }

  void finish() {
    const std::uint64_t end = out_.samples;
    if (pending_) missingArgument(end);
    if (bits_ > 0) fault(Fault::endsInsideByte, end);
    pending_.reset();
    run_.reset();
    flush();
  }

  const CaptureSummary& summary() const { return out_; }

 private:
  void step(std::uint8_t sample, std::uint8_t previous, std::uint64_t index) {
    const bool rises = (sample & kPinClock) != 0 && (previous & kPinClock) == 0;
    if (rises) ++out_.clockEdges;
    const bool chipSelectHigh = (sample & kPinChipSelect) != 0;
    if (chipSelectHigh) {
      if ((previous & kPinChipSelect) == 0 && bits_ > 0) fault(Fault::chipSelectInsideByte, index);
      bits_ = 0;
      shift_ = 0;
      return;
    }
    if (!rises) return;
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
      flush();
    }
  }

  // The model has not seen this byte yet: its page and column are those the byte meets.
  void byte(std::uint8_t value, bool data, std::uint64_t index) {
    const ControllerModel& model = out_.model;
    if (data) {
      ++out_.dataBytes;
      if (pending_) {
        // The command still takes the next command byte as its argument; it
        // goes out now as it stands, and the argument, if it comes, later.
        missingArgument(index);
        pending_.reset();
      }
      const int column = model.column();
      const bool wraps = (model.advancedControl() & 0x02) != 0;
      if (!wraps && (column > kLastRamColumn || (column == kLastRamColumn && wroteLast_)) &&
          !runOverflowed_) {
        DecodedEvent event;
        event.type = DecodedEvent::Type::overrun;
        event.sample = index;
        ++out_.overruns;
        push(event);
        runOverflowed_ = true;
      }
      if (column == kLastRamColumn) wroteLast_ = true;
      if (run_ && held(*run_).page == model.page()) {
        DecodedEvent& event = held(*run_);
        ++event.count;
        event.lastColumn = std::min(column, kLastRamColumn);
      } else {
        DecodedEvent event;
        event.type = DecodedEvent::Type::data;
        event.sample = index;
        event.count = 1;
        event.page = model.page();
        event.firstColumn = event.lastColumn = std::min(column, kLastRamColumn);
        runOverflowed_ = false;
        run_ = push(event);
      }
      return;
    }
    ++out_.commandBytes;
    run_.reset();
    if (waiting_) {
      DecodedEvent late;
      if (!pending_) {
        // The argument of a command that went out without it: the command
        // again, complete, where its argument came.
        late.type = DecodedEvent::Type::command;
        late.sample = index;
        late.code = *waiting_;
        late.kind = commandKind(late.code);
      }
      DecodedEvent& event = pending_ ? held(*pending_) : late;
      event.argument = value;
      event.value = event.kind == CommandKind::contrast ? value & 0x3F : value;
      if (!pending_) push(late);
      waiting_.reset();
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
    const std::uint64_t sequence = push(event);
    if (takesArgument(event.kind)) {
      waiting_ = value;
      pending_ = sequence;
    }
  }

  void missingArgument(std::uint64_t index) { fault(Fault::missingArgument, index, *waiting_); }

  void fault(Fault kind, std::uint64_t index, std::uint8_t code = 0) {
    ++out_.faults[static_cast<std::size_t>(kind)];
    if (listedFaults_ == kListedFaults) return;
    ++listedFaults_;
    DecodedEvent event;
    event.type = DecodedEvent::Type::fault;
    event.sample = index;
    event.fault = kind;
    event.code = code;
    push(event);
  }

  // Events are numbered in the order they start; held_ holds those from
  // number sent_ on, until none before them is open.
  std::uint64_t push(const DecodedEvent& event) {
    held_.push_back(event);
    return sent_ + held_.size() - 1;
  }
  DecodedEvent& held(std::uint64_t sequence) {
    return held_[static_cast<std::size_t>(sequence - sent_)];
  }
  void flush() {
    while (!held_.empty() && sent_ != run_ && sent_ != pending_) {
      if (sink_) sink_(held_.front());
      held_.pop_front();
      ++sent_;
    }
  }

  std::array<std::uint8_t, 256> canonical_;
  Sink sink_;
  CaptureSummary out_;
  std::uint8_t previous_ = 0;  // as the model starts: clock low, chip select low
  int bits_ = 0;
  std::uint8_t shift_ = 0;
  std::uint64_t lastRise_ = 0;
  std::size_t listedFaults_ = 0;
  std::deque<DecodedEvent> held_;
  std::uint64_t sent_ = 0;
  std::optional<std::uint8_t> waiting_;   // a command still waiting for its argument
  std::optional<std::uint64_t> pending_;  // its event, while it is held
  std::optional<std::uint64_t> run_;  // the data run that the next data byte continues
  bool runOverflowed_ = false;
  bool wroteLast_ = false;  // column 131 written since the last address change
};

CaptureDecoder::CaptureDecoder(const PinMap& pins, Sink sink)
    : receiver_(std::make_unique<Receiver>(pins, std::move(sink))) {}
CaptureDecoder::~CaptureDecoder() = default;
void CaptureDecoder::feed(std::span<const std::uint8_t> samples) { receiver_->feed(samples); }
void CaptureDecoder::finish() { receiver_->finish(); }
const CaptureSummary& CaptureDecoder::summary() const { return receiver_->summary(); }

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
  CaptureDecoder decoder(pins, [&result](const DecodedEvent& event) { result.events.push_back(event); });
  decoder.feed(samples);
  decoder.finish();
  static_cast<CaptureSummary&>(result) = decoder.summary();
  return result;
}

}  // namespace dogs
