/*
 * Creates, parses and prints 128-bit UUIDs held as sixteen octets. random() fills them from
 * OpenSSL and marks them as version 4. parse() and uuidString() convert between the octets and the
 * hyphenated 8-4-4-4-12 hex text. The std::hash specialization folds the octets into one word.
 */
#include "base/uuid.h"

#include <openssl/rand.h>

#include <cstring>
#include <random>

namespace corvane {
namespace {

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isHyphenPosition(std::size_t i) {
    return i == 8 || i == 13 || i == 18 || i == 23;
}

}  // namespace

Uuid Uuid::random() {
    Octets octets;
    // RAND_bytes returns 1 on success; on any other result every octet is refilled from
    // std::random_device.
    if (RAND_bytes(octets.data(), static_cast<int>(octets.size())) != 1) {
        // Only reached when OpenSSL cannot seed itself; the kernel's source is still good enough.
        std::random_device device;
        for (auto& octet : octets) octet = static_cast<std::uint8_t>(device());
    }
    // The version and variant bits overwrite random bits after either source, so every result
    // carries them.
    octets[6] = static_cast<std::uint8_t>((octets[6] & 0x0F) | 0x40);  // version 4
    octets[8] = static_cast<std::uint8_t>((octets[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return Uuid(octets);
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    // Zero-initialized because each hex digit is ORed into its octet, high nibble first: "1f"
    // fills octet 0x1F.
    Octets octets{};
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            continue;
        }
        int value = hexDigitValue(text[i]);
        if (value < 0) return std::nullopt;
        octets[nibble / 2] =
            static_cast<std::uint8_t>(octets[nibble / 2] | (nibble % 2 == 0 ? value << 4 : value));
        ++nibble;
    }
    return Uuid(octets);
}

std::string Uuid::uuidString() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < octets_.size(); ++i) {
        // Hyphens go before octets 4, 6, 8 and 10, the positions parse expects, and the digits are
        // upper case.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kDigits[octets_[i] >> 4]);
        text.push_back(kDigits[octets_[i] & 0x0F]);
    }
    return text;
}

}  // namespace corvane

std::size_t std::hash<corvane::Uuid>::operator()(const corvane::Uuid& uuid) const noexcept {
    std::uint64_t high;
    std::uint64_t low;
    std::memcpy(&high, uuid.octets().data(), 8);
    std::memcpy(&low, uuid.octets().data() + 8, 8);
    // The low half is multiplied before the XOR so that two equal halves do not cancel to zero.
    return static_cast<std::size_t>(high ^ (low * 0x9E3779B97F4A7C15ULL));
}
