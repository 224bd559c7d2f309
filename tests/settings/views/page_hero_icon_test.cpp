#include <gtest/gtest.h>

#include "viewkit/settings_hero_icon.h"

namespace corvane {
namespace {

// A group's page and the root page show the snippets icon; the other pages their own.
TEST(SettingsHeroIcons, PageIcons) {
    using Page = SettingsPageKind;
    for (Page page : {Page::root, Page::group}) {
        EXPECT_EQ(rawValue(page), "snippets");
        EXPECT_EQ(symbolName(page), "folder");
        EXPECT_EQ(assetNameCandidates(page, HeroIconSetOption::corvane),
                  (std::vector<std::string>{"SettingsHero.corvane.snippets", "SettingsHero.snippets"}));
    }
    EXPECT_EQ(rawValue(Page::feedback), "feedback");
    EXPECT_EQ(rawValue(Page::achievements), "achievements");
}

}  // namespace
}  // namespace corvane
