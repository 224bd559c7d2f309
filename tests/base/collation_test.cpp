// The locale comparisons are made in: the same answers under a C, C.UTF-8 or English environment (this
// program runs under LC_ALL=C.UTF-8, see tests/base/CMakeLists.txt), a language's own rules elsewhere.
#include <gtest/gtest.h>
#include <unicode/coll.h>

#include <memory>
#include <string>

#include "base/collation.h"

namespace corvane {
namespace {

std::unique_ptr<icu::Collator> collator(const std::string& localeID,
                                        icu::Collator::ECollationStrength strength) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(collationLocale(localeID), status));
    EXPECT_TRUE(U_SUCCESS(status) && made);
    if (made) made->setStrength(strength);
    return made;
}

UCollationResult compare(const icu::Collator& collator, const std::string& a, const std::string& b) {
    UErrorCode status = U_ZERO_ERROR;
    return collator.compareUTF8(a, b, status);
}

TEST(CollationLocale, NoLanguageGivesTheRootRulesAndALanguageKeepsItsOwn) {
    struct Case {
        const char* localeID;
        const char* expected;  // the locale's name
    };
    // What a C or C.UTF-8 environment gives ICU: en_US_POSIX.
    for (const Case& c : {Case{"en_US_POSIX", ""}, Case{"C", ""}, Case{"und", ""}, Case{"root", ""},
                          Case{"en_US", "en_US"}, Case{"tr_TR", "tr_TR"}, Case{"sv", "sv"}}) {
        EXPECT_STREQ(collationLocale(c.localeID).getName(), c.expected) << "'" << c.localeID << "'";
    }
}

// The environments' locales all compare as English does: case apart at secondary strength, letters in
// alphabetical order whatever their case.
TEST(CollationLocale, CaselessComparisonAndOrderAgreeInEveryEnvironment) {
    struct Pair {
        const char* a;
        const char* b;
        UCollationResult secondary;
    };
    const Pair pairs[] = {
        {"Arrows", "ARROWS", UCOL_EQUAL},
        {"arrows", "Arrows", UCOL_EQUAL},
        {"\u00c9t\u00e9", "\u00e9t\u00e9", UCOL_EQUAL},
        {"resume", "r\u00e9sum\u00e9", UCOL_LESS},
        {"apple", "Banana", UCOL_LESS},
        {"Banana", "cherry", UCOL_LESS},
        {"Zebra", "apple", UCOL_GREATER},
        {"_under", "Apple", UCOL_LESS},
    };
    for (const char* localeID : {"", "en_US_POSIX", "C", "en_US"}) {
        SCOPED_TRACE(std::string("locale '") + localeID + "'");
        const auto secondary = collator(localeID, icu::Collator::SECONDARY);
        ASSERT_TRUE(secondary);
        for (const Pair& p : pairs)
            EXPECT_EQ(compare(*secondary, p.a, p.b), p.secondary) << p.a << " / " << p.b;
    }
}

TEST(CollationLocale, ALanguagesOwnLettersStay) {
    const auto turkish = collator("tr_TR", icu::Collator::SECONDARY);
    EXPECT_EQ(compare(*turkish, "\u0130stanbul", "istanbul"), UCOL_EQUAL);
    EXPECT_NE(compare(*turkish, "Istanbul", "istanbul"), UCOL_EQUAL);  // dotless I
    const auto swedish = collator("sv", icu::Collator::SECONDARY);
    EXPECT_EQ(compare(*swedish, "\u00e5", "z"), UCOL_GREATER);
    EXPECT_EQ(compare(*collator("", icu::Collator::SECONDARY), "\u00e5", "z"), UCOL_LESS);
}

}  // namespace
}  // namespace corvane
