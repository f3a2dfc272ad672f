#include "display/link.h"

namespace dogs {
namespace {

// Each operation's name in diagnostics and the fixed message the user sees.
struct OperationTexts {
  const char* name;
  const char* message;
};

OperationTexts textsOf(BridgeOperation operation) {
  switch (operation) {
    case BridgeOperation::open:
      return {"open", "Open failed"};
    case BridgeOperation::setBaudRate:
      return {"set baud rate", "Baudraten Einstellungsfehler"};
    case BridgeOperation::setBitMode:
      return {"set bit mode", "Bitmode fehlerhaft gesetzt"};
    case BridgeOperation::write:
      return {"write", "Schreiben fehlerhaft"};
    case BridgeOperation::close:
      return {"close", "Schliessen FTDI Schaltkreis fehlerhaft"};
  }
  return {"bridge", ""};
}

const char* operationName(BridgeOperation operation) { return textsOf(operation).name; }

}  // namespace

const char* bridgeMessage(BridgeOperation operation) { return textsOf(operation).message; }

BridgeError::BridgeError(BridgeOperation operation, Status status, std::string reason)
    : std::runtime_error(bridgeMessage(operation)),
      operation_(operation),
      status_(status),
      reason_(std::move(reason)) {}

std::string BridgeError::diagnostic() const {
  std::string line = operationName(operation_);
  line += ": ";
  line += reason_.empty() ? "the bridge refused (status " +
                                std::to_string(static_cast<std::uint32_t>(status_)) + ")"
                          : reason_;
  return line;
}

void DisplayLink::check(Status result, BridgeOperation operation) const {
  if (result != Status::ok) throw BridgeError(operation, result, bridge_.lastError());
}

void DisplayLink::Oeffnen() {
  DeviceHandle opened = 0;
  check(bridge_.open(0, opened), BridgeOperation::open);
  Handle_ = opened;
}

void DisplayLink::BaudrateSetzen() {
  check(bridge_.setBaudRate(Handle_, baudRate_), BridgeOperation::setBaudRate);
}

void DisplayLink::BitmodeSetzen() {
  check(bridge_.setBitMode(Handle_, kAllPinsOutput, BitMode::asyncBitbang),
        BridgeOperation::setBitMode);
}

void DisplayLink::Senden() {
  std::uint32_t written = 0;
  check(bridge_.write(Handle_, encoder_.Sendepuffer(), written), BridgeOperation::write);
}

std::optional<BridgeError> DisplayLink::Schliessen() {
  const Status result = bridge_.close(Handle_);
  if (result == Status::ok) return std::nullopt;
  return BridgeError(BridgeOperation::close, result, bridge_.lastError());
}

}  // namespace dogs
