// SHA-256 digests, used to name image clips by their PNG bytes ("image:" followed by the hex digest).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace corvane {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(ByteView data);
Sha256Digest sha256(std::string_view data);

// One two-character lower-case string per byte ("%02x"); callers join them.
std::vector<std::string> sha256Hex(const Sha256Digest& digest);

// The 64 lower-case hexadecimal digits of the digest of `data`.
std::string sha256HexString(ByteView data);

}  // namespace corvane
