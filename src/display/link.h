#pragma once
// The display link's state: the encoder with its transmit buffer, and the
// bridge handle. A failing bridge call raises a BridgeError; what happens then
// (a message box and the end of the program, or a line on standard error and
// an exit status) is the front end's business. A failed close is returned
// instead, since the program carries on after it.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "display/bridge.h"
#include "display/encoder.h"

namespace dogs {

// How the module is mounted. Upside down, the controller scans both ways in
// reverse and the visible columns sit at RAM columns 30-131 instead of 0-101:
// every write that addresses columns follows the link's mounting.
enum class Mounting { normal, upsideDown };

enum class BridgeOperation { open, setBaudRate, setBitMode, write, close };

class BridgeError : public std::runtime_error {
 public:
  BridgeError(BridgeOperation operation, Status status, BridgeReason reason);

  BridgeOperation operation() const { return operation_; }
  Status status() const { return status_; }
  // The fixed text shown to the user ("Open failed", "Schreiben fehlerhaft", ...).
  const char* message() const { return what(); }
  // Why, as the bridge found out; may be empty. The front ends put it into
  // words for standard error.
  const BridgeReason& reason() const { return reason_; }

 private:
  BridgeOperation operation_;
  Status status_;
  BridgeReason reason_;
};

// The fixed message for a failure of this operation.
const char* bridgeMessage(BridgeOperation operation);

class DisplayLink {
 public:
  explicit DisplayLink(Bridge& bridge, std::uint32_t baudRate = kBaudRate)
      : bridge_(bridge), baudRate_(baudRate) {}

  void Oeffnen();         // the bridge's device (the first one attached unless chosen)
  void BaudrateSetzen();  // 38400 unless chosen otherwise
  void BitmodeSetzen();   // all pins outputs, asynchronous bit-bang
  void Senden();          // writes the whole of Sendepuffer; never empties it
  // A failure is returned, not raised: the program goes on after it.
  [[nodiscard]] std::optional<BridgeError> Schliessen();

  // One byte through Binbyte and the matching encoder.
  void command(std::uint8_t value) {
    encoder_.Binbyte(value);
    encoder_.Befehlsbyte();
  }
  void data(std::uint8_t value) {
    encoder_.Binbyte(value);
    encoder_.Datenbyte();
  }
  void emptyBuffer() { encoder_.SendepufferLeeren(); }

  // The rate that BaudrateSetzen sets from now on.
  void setBaudRate(std::uint32_t baudRate) { baudRate_ = baudRate; }
  void setMounting(Mounting mounting) { mounting_ = mounting; }
  Mounting mounting() const { return mounting_; }

  const Encoder& encoder() const { return encoder_; }
  DeviceHandle Handle() const { return Handle_; }
  std::uint32_t baudRate() const { return baudRate_; }

 private:
  void check(Status result, BridgeOperation operation) const;

  Bridge& bridge_;
  std::uint32_t baudRate_;
  Encoder encoder_;
  DeviceHandle Handle_ = 0;
  Mounting mounting_ = Mounting::normal;
};

}  // namespace dogs
