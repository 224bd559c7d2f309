#include "base/base64.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(Base64, MatchesTheRfc4648VectorsBothWays) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(base64Encode(bytesFromString(plain)), encoded) << plain;
        EXPECT_EQ(base64Decode(encoded), bytesFromString(plain)) << encoded;
    }
}

TEST(Base64, UsesTheStandardAlphabetAndRoundTripsEveryByte) {
    EXPECT_EQ(base64Encode(Bytes{0xFB, 0xFF, 0xBF}), "+/+/");
    Bytes all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
    for (std::size_t length : {0u, 1u, 2u, 3u, 4u, 5u, 255u, 256u}) {
        Bytes slice(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
        std::string text = base64Encode(slice);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(base64Decode(text), slice) << length;
    }
}

TEST(Base64, RefusesBadCharactersPaddingAndLength) {
    const char* invalid[] = {
        "Zg",            // padding left out
        "Zg=",           // length not a multiple of four
        "Zm9",           //
        "Z===",          // three padding characters
        "====",          //
        "=Zg=",          // padding first
        "Zm=v",          // padding inside the last group
        "Zg==Zg==",      // padding in the middle
        "Zm9vYmFy====",  // a whole group of padding
        "Zm9v\n",        // line break
        "Zm 9",          // space
        "Zm9-",          // URL-safe alphabet
        "Zm9_",          //
        "Zm9\xC3\xA9",   // non-ASCII
    };
    for (const char* text : invalid) EXPECT_FALSE(base64Decode(text).has_value()) << text;
}

}  // namespace
}  // namespace corvane
