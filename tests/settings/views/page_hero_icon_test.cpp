#include "settings/views/page_hero_icon.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(SettingsHeroIcons, PageIcons) {
    using Page = SettingsSelection::Page;
    EXPECT_EQ(heroIconForPage(Page::root), SettingsHeroIcon::snippets);
    EXPECT_EQ(heroIconForPage(Page::group), SettingsHeroIcon::snippets);
    EXPECT_EQ(heroIconForPage(Page::feedback), SettingsHeroIcon::feedback);
    EXPECT_EQ(heroIconForPage(Page::achievements), SettingsHeroIcon::achievements);
}

}  // namespace
}  // namespace corvane
