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
    EXPECT_EQ(wrappingRowHeight(4, 10, 26), 26);
}

TEST(TranslatedRow, TheTranslateRowIsTheFirstOfItsTitleWithASubmenu) {
    auto menu = Menu::make();
    menu->addItem(MenuItem::make(texts::menuTranslate()));  // no submenu: passed over
    auto withSubmenu = MenuItem::make(texts::menuTranslate());
    withSubmenu->setSubmenu(Menu::make());
    menu->addItem(withSubmenu);
    EXPECT_EQ(translateSubmenuItem(*menu), withSubmenu);
    EXPECT_EQ(translateSubmenuItem(*Menu::make()), nullptr);
}

}  // namespace
}  // namespace corvane
