#pragma once
// Text as a status client sends it, as characters.

#include <string>
#include <string_view>

namespace dogs::server {

// The characters of text sent by a client: UTF-8 when the bytes are valid
// UTF-8, otherwise each byte as Latin-1 (what older clients send).
std::u32string decodeClientText(std::string_view bytes);

}  // namespace dogs::server
