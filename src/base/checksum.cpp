/*
 * Computes the checksum a piece at a time: add gathers input into 32-byte stripes and mixes each
 * stripe into four lanes with round. Up to 31 leftover bytes wait in pending_ between calls, so
 * any split of the same bytes gives the same value. value changes no member, so add may still
 * follow it. It folds the lanes when at least one stripe was consumed, adds the total length,
 * mixes the pending tail in 8-, 4- and 1-byte steps, and ends with xor-shift and multiply steps.
 */
#include "base/checksum.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace corvane {
namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

// Little-endian reads, whatever the machine.
template <class Word>
Word readLittleEndian(const unsigned char* p) {
    Word v = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, sizeof v);
    } else {
        // Builds the word from the highest byte down, so bytes 01 02 03 04 read as 0x04030201 as
        // on a little-endian machine.
        for (std::size_t i = sizeof v; i-- > 0;) v = static_cast<Word>(v << 8) | p[i];
    }
    return v;
}
std::uint64_t read64(const unsigned char* p) {
    return readLittleEndian<std::uint64_t>(p);
}
std::uint32_t read32(const unsigned char* p) {
    return readLittleEndian<std::uint32_t>(p);
}

// Also called with a zero lane to premix a single word, in mergeRound and for the 8-byte tail
// steps.
std::uint64_t round(std::uint64_t lane, std::uint64_t input) {
    lane += input * kPrime2;
    return std::rotl(lane, 31) * kPrime1;
}

std::uint64_t mergeRound(std::uint64_t hash, std::uint64_t lane) {
    hash ^= round(0, lane);
    return hash * kPrime1 + kPrime4;
}

}  // namespace

void Checksum64::consumeStripe(const unsigned char* stripe) {
    // Bytes 0-7 go to lane 0 and bytes 24-31 to lane 3, the same layout as the loop in add.
    for (int i = 0; i < 4; ++i) lanes_[i] = round(lanes_[i], read64(stripe + 8 * i));
}

void Checksum64::add(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t size = bytes.size();
    // Counted before buffering, so total_ includes bytes still pending.
    total_ += size;
    if (pendingSize_ > 0) {
        // Example: 20 bytes pending and 50 added: 12 complete the stripe, one more stripe goes
        // through the loop, and 6 bytes stay pending.
        const std::size_t take = std::min(size, sizeof pending_ - pendingSize_);
        std::memcpy(pending_ + pendingSize_, p, take);
        pendingSize_ += take;
        p += take;
        size -= take;
        // The stripe is still not full: every byte went to pending_ and the lanes are untouched.
        if (pendingSize_ < sizeof pending_) return;
        consumeStripe(pending_);
        pendingSize_ = 0;
    }
    // The lanes are independent: the loop keeps four multiplications in flight. Held in locals, as the
    // bytes read could alias the members for all the compiler knows.
    std::uint64_t v0 = lanes_[0], v1 = lanes_[1], v2 = lanes_[2], v3 = lanes_[3];
    for (; size >= 32; p += 32, size -= 32) {
        v0 = round(v0, read64(p));
        v1 = round(v1, read64(p + 8));
        v2 = round(v2, read64(p + 16));
        v3 = round(v3, read64(p + 24));
    }
    lanes_[0] = v0;
    lanes_[1] = v1;
    lanes_[2] = v2;
    lanes_[3] = v3;
    // Fewer than 32 bytes remain here; they wait for the next add or for value.
    std::memcpy(pending_, p, size);
    pendingSize_ = size;
}

std::uint64_t Checksum64::value() const {
    std::uint64_t hash;
    // Under 32 bytes in all, no stripe reached the lanes and every byte is still pending, so a
    // fixed start replaces the lane fold.
    if (total_ >= 32) {
        hash = std::rotl(lanes_[0], 1) + std::rotl(lanes_[1], 7) + std::rotl(lanes_[2], 12) +
               std::rotl(lanes_[3], 18);
        for (std::uint64_t lane : lanes_) hash = mergeRound(hash, lane);
    } else {
        hash = kPrime5;
    }
    hash += total_;
    const unsigned char* p = pending_;
    std::size_t left = pendingSize_;
    // Example: 13 pending bytes take one 8-byte step, one 4-byte step, then one single-byte step.
    for (; left >= 8; p += 8, left -= 8) hash = std::rotl(hash ^ round(0, read64(p)), 27) * kPrime1 + kPrime4;
    if (left >= 4) {
        hash = std::rotl(hash ^ (static_cast<std::uint64_t>(read32(p)) * kPrime1), 23) * kPrime2 + kPrime3;
        p += 4;
        left -= 4;
    }
    for (; left > 0; ++p, --left) hash = std::rotl(hash ^ (*p * kPrime5), 11) * kPrime1;
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    hash ^= hash >> 32;
    return hash;
}

}  // namespace corvane
