#include "base/checksum.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

// Lengths around each step of the algorithm: empty, the 8- and 4-byte tails, one stripe, many stripes
// with every kind of tail.
std::string bytesUpTo256(std::size_t times) {
    std::string bytes;
    for (std::size_t i = 0; i < times; ++i)
        for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    return bytes;
}

TEST(Checksum64, MatchesTheReferenceValues) {
    const std::pair<std::string, std::uint64_t> vectors[] = {
        {"", 0xEF46DB3751D8E999ULL},
        {"a", 0xD24EC4F1A98C6E5BULL},
        {"abc", 0x44BC2CF5AD770999ULL},
        {"The quick brown fox jumps over the lazy dog", 0x0B242D361FDA71BCULL},
        {"0123456789abcdef0123456789abcdef", 0x642A94958E71E6C5ULL},
        {bytesUpTo256(4) + "xyz", 0xE146CB31B65BC21AULL},
    };
    for (const auto& [bytes, expected] : vectors) EXPECT_EQ(checksum64(bytes), expected) << bytes.size();
}

// However the bytes come (a byte at a time, slices that cut stripes anywhere, empty pieces), the value
// is that of the whole; and one byte changed anywhere changes it.
TEST(Checksum64, AnySplitGivesTheValueOfTheWholeAndAChangedByteChangesIt) {
    const std::string whole = bytesUpTo256(3) + "tail!";
    const std::uint64_t expected = checksum64(whole);
    for (std::size_t slice : {1u, 3u, 7u, 31u, 32u, 33u, 100u, 768u}) {
        Checksum64 sum;
        for (std::size_t at = 0; at < whole.size(); at += slice) {
            sum.add(std::string_view(whole).substr(at, slice));
            sum.add({});
        }
        EXPECT_EQ(sum.value(), expected) << slice;
    }
    for (std::size_t at : {std::size_t{0}, std::size_t{31}, std::size_t{400}, whole.size() - 1}) {
        std::string changed = whole;
        changed[at] = static_cast<char>(changed[at] ^ 0x22);
        EXPECT_NE(checksum64(changed), expected) << at;
    }
}

}  // namespace
}  // namespace corvane
