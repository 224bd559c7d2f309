/*
 * Checks the translated-text menu row: its view's kind, label, sizing and click action, the height
 * rule for wrapping rows, how the Translate item with a submenu is found in a menu, and how far a
 * long text is cut before it is translated.
 */
#include "paste/translated_row_view.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_menu_item_views.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

TEST(TranslatedRow, IsAWrappingButtonThatPastesItsText) {
    SimMenuItemViewFactory views;
    std::vector<std::string> pasted;
    auto view = translatedClipboardMenuItemView(views, "Hola, mundo",
                                                [&](const std::string& t) { pasted.push_back(t); });
    // The factory is the simulated one, so the view can be read back as a SimMenuItemView.
    const auto& row = static_cast<const SimMenuItemView&>(*view);
    EXPECT_EQ(row.kind, "wrappingButton");
    EXPECT_EQ(row.label, "Hola, mundo");
    EXPECT_EQ(row.width, 420);
    EXPECT_EQ(row.horizontalInset, 18);
    EXPECT_EQ(row.verticalInset, 10);
    EXPECT_EQ(row.minimumHeight, 26);
    row.clicked();
    EXPECT_EQ(pasted, std::vector<std::string>{"Hola, mundo"});
    // One line of 16 points: 16 + 20; a text shorter than the minimum still gets 26.
    EXPECT_EQ(wrappingRowHeight(15.3, 10, 26), 36);
    // 4 + 2 × 10 gives 24, below the minimum, so the minimum of 26 is returned.
    EXPECT_EQ(wrappingRowHeight(4, 10, 26), 26);
}

TEST(TranslatedRow, TheTranslateRowIsTheFirstOfItsTitleWithASubmenu) {
    auto menu = Menu::make();
    menu->addItem(MenuItem::make(texts::menuTranslate()));  // no submenu: passed over
    auto withSubmenu = MenuItem::make(texts::menuTranslate());
    withSubmenu->setSubmenu(Menu::make());
    menu->addItem(withSubmenu);
    // The first item with that title has no submenu and is skipped; an empty menu finds no item at
    // all.
    EXPECT_EQ(translateSubmenuItem(*menu), withSubmenu);
    EXPECT_EQ(translateSubmenuItem(*Menu::make()), nullptr);
}

TEST(TranslatedRow, ALongTextIsTranslatedOnlyAsFarAsTheRowShowsIt) {
    const std::size_t limit = kTranslatedTextLimit;
    struct Case {
        const char* what;
        std::string text;
        std::size_t headSize;
    };
    const Case cases[] = {
        {"a sentence, whole", "Hola, mundo", 11},
        {"at the limit, whole", std::string(limit, 'a'), limit},
        {"cut back to the last space", std::string(limit - 10, 'a') + " " + std::string(100, 'b'),
         limit - 10},
        // A space too far back is not looked for; "é" is two bytes, the second at the limit.
        {"at a character boundary",
         std::string(limit / 2, 'a') + " " + std::string(limit / 2 - 2, 'a') + "\u00e9" + "bbb", limit - 1},
    };
    // translatedTextHead is compared with a prefix of the same text, so each case states only
    // where the cut falls.
    for (const auto& c : cases) EXPECT_EQ(translatedTextHead(c.text), c.text.substr(0, c.headSize)) << c.what;
}

}  // namespace
}  // namespace corvane
