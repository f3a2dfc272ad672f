#include "display/frame_stream.h"

#include <algorithm>

namespace dogs {

int FrameStream::send(PageImage frame) {
  int pages = 0;
  const ColumnSpan span = columnSpan(link_.mounting());
  link_.emptyBuffer();
  for (int page = 0; page < kPages; ++page) {
    const auto offset = static_cast<std::size_t>(page) * kColumns;
    const auto bytes = frame.subspan(offset, static_cast<std::size_t>(span.count));
    if (known_ &&
        std::equal(bytes.begin(), bytes.end(), last_.begin() + static_cast<std::ptrdiff_t>(offset)))
      continue;
    link_.command(pageAddress(page));
    link_.command(columnAddressHigh(span.first));
    link_.command(columnAddressLow(span.first));
    for (const std::uint8_t byte : bytes) link_.data(byte);
    ++pages;
  }
  if (pages == 0) return 0;
  // A write that fails may have gone out in part: until this one is through,
  // what the display holds is unknown, and the next frame goes out whole.
  known_ = false;
  link_.Senden();
  std::copy(frame.begin(), frame.end(), last_.begin());
  known_ = true;
  return pages;
}

}  // namespace dogs
