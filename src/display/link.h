#pragma once
// The display link's state: the encoder with its transmit buffer, and the
// bridge handle. Every bridge failure but closing ends the program.

#include <cstdint>

#include "display/bridge.h"
#include "display/encoder.h"
#include "services/host_services.h"

namespace dogs {

class DisplayLink {
 public:
  DisplayLink(Bridge& bridge, HostServices& host) : bridge_(bridge), host_(host) {}

  void Oeffnen();         // first bridge device (index 0)
  void BaudrateSetzen();  // 38400
  void BitmodeSetzen();   // all pins outputs, asynchronous bit-bang
  void Senden();          // writes the whole of Sendepuffer; never empties it
  void Schliessen();      // a failure is reported, the program goes on

  // One byte through Binbyte and the matching encoder.
  void command(std::uint8_t value) {
    encoder.Binbyte(value);
    encoder.Befehlsbyte();
  }
  void data(std::uint8_t value) {
    encoder.Binbyte(value);
    encoder.Datenbyte();
  }
  void emptyBuffer() { encoder.SendepufferLeeren(); }

  Encoder encoder;
  DeviceHandle Handle = 0;

 private:
  void check(Status result, const char* text);

  Bridge& bridge_;
  HostServices& host_;
};

}  // namespace dogs
