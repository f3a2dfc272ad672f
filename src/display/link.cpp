/*
 * Carries one display session over a bridge: open, set rate and bit mode, send the encoder's
 * samples, close. Oeffnen stores the handle that the later steps pass on, so it comes first.
 * Failures are thrown through check, except in Schliessen, which hands its error back.
 */
#include "display/link.h"

namespace dogs {

const char* bridgeMessage(BridgeOperation operation) {
  switch (operation) {
    case BridgeOperation::open:
      return "Open failed";
    case BridgeOperation::setBaudRate:
      return "Baudraten Einstellungsfehler";
    case BridgeOperation::setBitMode:
      return "Bitmode fehlerhaft gesetzt";
    case BridgeOperation::write:
      return "Schreiben fehlerhaft";
    case BridgeOperation::close:
      return "Schliessen FTDI Schaltkreis fehlerhaft";
  }
  return "";
}

BridgeError::BridgeError(BridgeOperation operation, Status status, BridgeReason reason)
    : std::runtime_error(bridgeMessage(operation)),
      operation_(operation),
      status_(status),
      reason_(std::move(reason)) {}

// The reason is fetched right after the failed call, before the bridge is used again.
void DisplayLink::check(Status result, BridgeOperation operation) const {
  if (result != Status::ok) throw BridgeError(operation, result, bridge_.lastError());
}

void DisplayLink::Oeffnen() {
  // A local takes the result, so a failed open throws with Handle_ unchanged.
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
  // Handle_ keeps its number after closing, until the next successful Oeffnen replaces it.
  const Status result = bridge_.close(Handle_);
  if (result == Status::ok) return std::nullopt;
  return BridgeError(BridgeOperation::close, result, bridge_.lastError());
}

}  // namespace dogs
