/*
 * Computes SHA-256 digests with OpenSSL's one-shot EVP_Digest and renders them as lower-case hex.
 * Both sha256 overloads go through digestOf, and sha256HexString joins the per-byte pairs that
 * sha256Hex yields.
 */
#include "base/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace corvane {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Throws std::runtime_error instead of returning a partial digest.
Sha256Digest digestOf(const void* data, std::size_t size) {
    Sha256Digest digest{};
    unsigned int length = 0;
    // EVP_Digest only fails when OpenSSL cannot allocate its context.
    if (EVP_Digest(data, size, digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != digest.size()) {
        throw std::runtime_error("SHA-256 digest failed");
    }
    return digest;
}

}  // namespace

Sha256Digest sha256(ByteView data) {
    return digestOf(data.data(), data.size());
}

Sha256Digest sha256(std::string_view data) {
    return digestOf(data.data(), data.size());
}

std::vector<std::string> sha256Hex(const Sha256Digest& digest) {
    std::vector<std::string> parts;
    parts.reserve(digest.size());
    // High nibble first, so byte 0xA7 becomes "a7".
    for (std::uint8_t byte : digest) parts.push_back({kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]});
    return parts;
}

std::string sha256HexString(ByteView data) {
    std::string hex;
    // 32 digest bytes at two digits each.
    hex.reserve(64);
    for (const std::string& part : sha256Hex(sha256(data))) hex += part;
    return hex;
}

}  // namespace corvane
