// decode's reading of a capture: any bytes, under any pin map, fed in pieces
// of any size, must give the same events as the whole capture at once, count
// every sample and fault, and keep the listed faults within their limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "display/capture_decoder.h"

namespace {

bool same(const dogs::DecodedEvent& a, const dogs::DecodedEvent& b) {
  return a.type == b.type && a.sample == b.sample && a.code == b.code &&
         a.argument == b.argument && a.value == b.value && a.count == b.count &&
         a.page == b.page && a.firstColumn == b.firstColumn && a.lastColumn == b.lastColumn &&
         a.fault == b.fault;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte chooses the pin map, the second the size of the pieces.
  dogs::PinMap pins;
  const int map = data[0];
  pins.data = map & 7;
  pins.clock = (pins.data + 1 + ((map >> 3) & 3)) % 8;
  pins.select = (pins.clock + 1) % 8;
  if ((map & 0x80) != 0) pins.chipSelect.reset();
  else pins.chipSelect = (pins.select + 1) % 8;
  if (!dogs::validPinMap(pins)) return 0;
  const std::size_t piece = 1 + data[1];
  const std::span<const std::uint8_t> samples(data + 2, size - 2);

  const dogs::DecodedCapture whole = dogs::decodeCapture(samples, pins);
  std::vector<dogs::DecodedEvent> events;
  dogs::CaptureDecoder decoder(pins, [&events](const dogs::DecodedEvent& event) {
    events.push_back(event);
  });
  for (std::size_t at = 0; at < samples.size(); at += piece)
    decoder.feed(samples.subspan(at, std::min(piece, samples.size() - at)));
  decoder.finish();

  std::size_t listed = 0;
  for (const auto& event : whole.events) listed += event.type == dogs::DecodedEvent::Type::fault;
  if (events.size() != whole.events.size() || listed > dogs::kListedFaults ||
      decoder.summary().samples != samples.size() ||
      decoder.summary().faultCount() != whole.faultCount() || listed > whole.faultCount())
    std::abort();
  for (std::size_t i = 0; i < events.size(); ++i)
    if (!same(events[i], whole.events[i])) std::abort();
  // Events come in the order of their samples, each within the capture.
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].sample > samples.size()) std::abort();
    if (i > 0 && events[i].sample < events[i - 1].sample) std::abort();
  }
  return 0;
}
