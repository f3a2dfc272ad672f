#pragma once
// The delay of each image in a GIF, read from the file's own blocks.
//
// A graphic control block gives the delay of the one image that follows it
// (in 1/100 s); an image without one, or with a delay of 0, is shown for
// 100 ms. Qt's reader instead carries the previous image's delay over to an
// image without a control block, so the delays are taken from here.

#include <optional>
#include <string_view>
#include <vector>

namespace dogs::convert {

// Delays in ms, one per image; none when the data is no well-formed GIF.
std::optional<std::vector<int>> gifDelays(std::string_view data);

}  // namespace dogs::convert
