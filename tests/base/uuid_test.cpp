#include "base/uuid.h"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

namespace corvane {
namespace {

struct UuidParseCase {
    const char* text;
    const char* expected;  // canonical upper-case form, or null when the text must be refused
};

TEST(Uuid, ParsesOnlyTheCanonicalFormInEitherCase) {
    const UuidParseCase cases[] = {
        {"E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},
        {"e621e1f8-c36c-495a-93fc-0c247a3e6e5f", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},
        {"e621E1f8-C36c-495A-93fC-0c247A3E6e5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},
        {"00000000-0000-0000-0000-000000000000", "00000000-0000-0000-0000-000000000000"},
        {"", nullptr},
        {"E621E1F8C36C495A93FC0C247A3E6E5F", nullptr},        // no hyphens
        {"{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}", nullptr},  // braces
        {"E621E1F8-C36C-495A-93FC-0C247A3E6E5", nullptr},     // one digit short
        {"E621E1F8-C36C-495A-93FC-0C247A3E6E5FA", nullptr},   // one digit too many
        {"E621E1F8C-36C-495A-93FC-0C247A3E6E5F", nullptr},    // hyphen in the wrong place
        {"G621E1F8-C36C-495A-93FC-0C247A3E6E5F", nullptr},    // not hexadecimal
        {" E621E1F8-C36C-495A-93FC-0C247A3E6E5", nullptr},    // leading space
        {"E621E1F8-C36C-495A-93FC+0C247A3E6E5F", nullptr},
    };
    for (const UuidParseCase& c : cases) {
        std::optional<Uuid> uuid = Uuid::parse(c.text);
        if (c.expected == nullptr) {
            EXPECT_FALSE(uuid.has_value()) << c.text;
        } else {
            ASSERT_TRUE(uuid.has_value()) << c.text;
            EXPECT_EQ(uuid->uuidString(), c.expected);
        }
    }
}

TEST(Uuid, RandomIsVersion4AndRoundTripsThroughItsText) {
    Uuid a = Uuid::random();
    Uuid b = Uuid::random();
    EXPECT_NE(a, b);
    for (const Uuid& uuid : {a, b}) {
        std::string text = uuid.uuidString();
        EXPECT_EQ(text[14], '4');
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
        EXPECT_EQ(Uuid::parse(text), uuid);
    }
}

TEST(Uuid, EqualValuesCompareAndHashAlikeWhateverTheirTextCase) {
    Uuid upper = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    Uuid lower = *Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    Uuid other = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E60");
    EXPECT_EQ(upper, lower);
    EXPECT_LT(upper, other);
    std::unordered_set<Uuid> set{upper, lower, other};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(std::hash<Uuid>{}(upper), std::hash<Uuid>{}(lower));
}

}  // namespace
}  // namespace corvane
