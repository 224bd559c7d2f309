/*
 * Encodes bytes as standard Base64 and decodes it back, using a constant alphabet and a reverse
 * table built at compile time. Encoding fills the output with "=" first and writes four characters
 * for every three bytes. For a one- or two-byte tail it then writes only the characters that tail
 * gives, so the padding is already in place. Decoding checks the length, counts the trailing "=",
 * sizes the output exactly, and decodes the full quads before the padded one. It returns nullopt
 * on any character outside the alphabet.
 */
#include "base/base64.h"

#include <array>

namespace corvane {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

// Maps every byte value to kInvalid except the 64 alphabet characters, which map to their index,
// e.g. 'A' to 0 and '/' to 63.
constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& entry : table) entry = kInvalid;
    for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}

constexpr auto kDecodeTable = makeDecodeTable();

}  // namespace

std::string base64Encode(const Bytes& bytes) {
    return base64Encode(bytes.data(), bytes.size());
}

std::string base64Encode(const std::uint8_t* in, std::size_t size) {
    // Example: 5 bytes give (5+2)/3*4 = 8 characters, all "=" at first; full is 3, so the loop
    // writes one quad and the two-byte tail writes three characters, leaving one "=".
    std::string out((size + 2) / 3 * 4, '=');
    std::size_t full = size / 3 * 3;
    char* o = out.data();
    for (std::size_t i = 0; i < full; i += 3) {
        std::uint32_t v = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
        o[0] = kAlphabet[v >> 18];
        o[1] = kAlphabet[(v >> 12) & 0x3F];
        o[2] = kAlphabet[(v >> 6) & 0x3F];
        o[3] = kAlphabet[v & 0x3F];
        o += 4;
    }
    std::size_t rest = size - full;
    if (rest > 0) {
        // Missing tail bytes count as zero, so the unused low bits of the last character written
        // are zero.
        std::uint32_t v = std::uint32_t{in[full]} << 16;
        if (rest == 2) v |= std::uint32_t{in[full + 1]} << 8;
        o[0] = kAlphabet[v >> 18];
        o[1] = kAlphabet[(v >> 12) & 0x3F];
        if (rest == 2) o[2] = kAlphabet[(v >> 6) & 0x3F];
    }
    return out;
}

std::optional<Bytes> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    if (text.empty()) return Bytes{};
    // "QQ==" gives 2 and "QUI=" gives 1; an empty text was already returned, so two characters
    // exist here.
    std::size_t padding = text.back() == '=' ? (text[text.size() - 2] == '=' ? 2 : 1) : 0;
    // Example: "QUI=" gives 4/4*3 - 1 = 2 bytes.
    Bytes out(text.size() / 4 * 3 - padding);
    std::uint8_t* o = out.data();
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    // The padded last quad is left out of the loop and decoded below.
    std::size_t fullQuads = text.size() - (padding > 0 ? 4 : 0);
    for (std::size_t i = 0; i < fullQuads; i += 4) {
        std::uint8_t a = kDecodeTable[in[i]], b = kDecodeTable[in[i + 1]], c = kDecodeTable[in[i + 2]],
                     d = kDecodeTable[in[i + 3]];
        if (((a | b | c | d) & 0xC0) != 0) return std::nullopt;  // kInvalid has the top bits set
        std::uint32_t v = (std::uint32_t{a} << 18) | (std::uint32_t{b} << 12) | (std::uint32_t{c} << 6) | d;
        o[0] = static_cast<std::uint8_t>(v >> 16);
        o[1] = static_cast<std::uint8_t>(v >> 8);
        o[2] = static_cast<std::uint8_t>(v);
        o += 3;
    }
    if (padding > 0) {
        std::size_t i = fullQuads;
        std::uint8_t a = kDecodeTable[in[i]], b = kDecodeTable[in[i + 1]];
        // With two "=" the third character is "=" and counts as zero without a lookup; with one
        // "=" it must be a valid character.
        std::uint8_t c = padding == 1 ? kDecodeTable[in[i + 2]] : 0;
        if (((a | b | c) & 0xC0) != 0) return std::nullopt;
        std::uint32_t v = (std::uint32_t{a} << 18) | (std::uint32_t{b} << 12) | (std::uint32_t{c} << 6);
        o[0] = static_cast<std::uint8_t>(v >> 16);
        if (padding == 1) o[1] = static_cast<std::uint8_t>(v >> 8);
    }
    return out;
}

}  // namespace corvane
