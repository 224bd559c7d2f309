// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks): how byte data such as PNG images is
// stored inside JSON files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace corvane {

std::string base64Encode(const Bytes& bytes);
// The same for `size` bytes at `data`. Every 3 bytes give 4 characters, so pieces cut at multiples of 3
// bytes encode to pieces of the whole text.
std::string base64Encode(const std::uint8_t* data, std::size_t size);

// Strict: the length must be a multiple of four, only the last one or two characters may be "=",
// and any other character outside the alphabet (white space included) makes the text invalid.
std::optional<Bytes> base64Decode(std::string_view text);

}  // namespace corvane
