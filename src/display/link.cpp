#include "display/link.h"

namespace dogs {

void DisplayLink::check(Status result, const char* text) {
  if (result != status::kOk) endWithMessage(host_, text);
}

void DisplayLink::Oeffnen() {
  DeviceHandle opened = 0;
  const Status result = bridge_.open(0, opened);
  check(result, "Open failed");
  Handle = opened;
}

void DisplayLink::BaudrateSetzen() {
  check(bridge_.setBaudRate(Handle, kBaudRate), "Baudraten Einstellungsfehler");
}

void DisplayLink::BitmodeSetzen() {
  check(bridge_.setBitMode(Handle, kAllPinsOutput, kBitModeAsyncBitbang),
        "Bitmode fehlerhaft gesetzt");
}

void DisplayLink::Senden() {
  const auto& samples = encoder.Sendepuffer;
  std::uint32_t written = 0;
  check(bridge_.write(Handle, samples.data(), static_cast<std::uint32_t>(samples.size()), written),
        "Schreiben fehlerhaft");
}

void DisplayLink::Schliessen() {
  if (bridge_.close(Handle) != status::kOk) host_.message("Schliessen FTDI Schaltkreis fehlerhaft");
}

}  // namespace dogs
