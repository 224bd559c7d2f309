// Raw byte buffers: pasteboard payloads, PNG data, file contents.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

using Bytes = std::vector<std::uint8_t>;
// Bytes looked at in place: a Bytes value, shared bytes, or the characters of a text.
using ByteView = std::span<const std::uint8_t>;

inline Bytes bytesFromString(std::string_view s) {
    return Bytes(s.begin(), s.end());
}
inline std::string stringFromBytes(ByteView b) {
    return std::string(b.begin(), b.end());
}
inline std::string_view stringViewOfBytes(ByteView b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

}  // namespace corvane
