// Raw byte buffers: pasteboard payloads, PNG data, file contents.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesFromString(std::string_view s) {
    return Bytes(s.begin(), s.end());
}
inline std::string stringFromBytes(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

}  // namespace corvane
