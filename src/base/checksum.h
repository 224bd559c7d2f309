// A fast 64-bit checksum of bytes handed over a piece at a time: whether bytes read back are still the
// ones written. Not for anything an adversary could shape (it is no digest).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace corvane {

// XXH64 with seed 0: any split of the same bytes into pieces gives the same value, at several
// gigabytes a second.
class Checksum64 {
  public:
    void add(std::string_view bytes);
    std::uint64_t value() const;

  private:
    void consumeStripe(const unsigned char* stripe);

    std::uint64_t lanes_[4] = {0x9E3779B185EBCA87ULL + 0xC2B2AE3D27D4EB4FULL, 0xC2B2AE3D27D4EB4FULL, 0,
                               0 - 0x9E3779B185EBCA87ULL};
    std::uint64_t total_ = 0;
    unsigned char pending_[32] = {};
    std::size_t pendingSize_ = 0;
};

inline std::uint64_t checksum64(std::string_view bytes) {
    Checksum64 sum;
    sum.add(bytes);
    return sum.value();
}

}  // namespace corvane
