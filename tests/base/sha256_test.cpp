/*
 * Checks the SHA-256 helpers against known digests and the per-byte hex form of a digest.
 */
#include "base/sha256.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(Sha256, MatchesTheStandardVectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& [input, hex] : vectors) {
        EXPECT_EQ(sha256HexString(bytesFromString(input)), hex) << input;
        // Hashing the string_view must give the same digest as hashing the bytes of the same text,
        // the empty string included.
        EXPECT_EQ(sha256(std::string_view(input)), sha256(bytesFromString(input))) << input;
    }
}

TEST(Sha256, HexIsOneLowerCasePairPerByte) {
    std::vector<std::string> parts = sha256Hex(sha256(std::string_view("abc")));
    // sha256Hex gives one two-character string for each of the 32 digest bytes.
    ASSERT_EQ(parts.size(), 32u);
    EXPECT_EQ(parts[0], "ba");
    EXPECT_EQ(parts[5], "01");   // zero-padded
    EXPECT_EQ(parts[12], "5d");  // lower case
}

}  // namespace
}  // namespace corvane
