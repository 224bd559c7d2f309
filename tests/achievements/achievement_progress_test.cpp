// Numbers in the process's locale: grouped as its language groups them, and under the C or POSIX
// locale (which names no language) grouped as the string table's language does.
#include <gtest/gtest.h>

#include <unicode/locid.h>

#include "achievements/achievement_progress.h"

namespace corvane {
namespace {

TEST(AchievementProgressLocale, TheProcessLocaleGroupsNumbersAndCOrPosixFallsBackToTheTextsLanguage) {
    struct Case {
        const char* processLocale;  // as ICU takes it from LANG
        const char* grouped;
    };
    const icu::Locale saved = icu::Locale::getDefault();
    for (const Case& c : {Case{"en_US_POSIX", "25,000"}, Case{"en_US", "25,000"}, Case{"de_DE", "25.000"}}) {
        SCOPED_TRACE(c.processLocale);
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(c.processLocale), status);
        ASSERT_TRUE(U_SUCCESS(status));
        EXPECT_EQ(formatGroupedInteger(25000), c.grouped);
        EXPECT_EQ(achievementProgress(252, 25000).text, std::string("252 / ") + c.grouped);
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(saved, status);
}

}  // namespace
}  // namespace corvane
