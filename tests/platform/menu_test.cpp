/*
 * Tests the menu model. Each item setter notifies the change observers of the menu that currently
 * holds the item. Update observers and highlighting are separate from change notifications. Adding
 * an item to a second menu moves it out of the first. Targets and the highlighted item are held
 * weakly, and a submenu keeps a back-pointer to its holding item. A copy duplicates an item's
 * properties and gets its own copy of the submenu.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/menu.h"
#include "platform/modifiers.h"

namespace corvane {
namespace {

using ::testing::ElementsAre;

// Records each action together with the sender's address, so tests can check which item object did
// the sending.
class RecordingTarget : public MenuActionTarget {
  public:
    void performMenuAction(MenuAction action, const MenuItem& sender) override {
        received.emplace_back(action, &sender);
    }
    std::vector<std::pair<MenuAction, const MenuItem*>> received;
};

// Counts the change notifications one menu sends.
struct ChangeCounter {
    // The observer captures this, so a ChangeCounter must stay where it was built while its menu
    // can still notify. The token is kept for removeChangeObserver, and the MenuPtr keeps the menu
    // alive.
    explicit ChangeCounter(const MenuPtr& m) : menu(m) {
        token = menu->addChangeObserver([this](Menu&) { ++count; });
    }
    MenuPtr menu;
    std::uint64_t token = 0;
    int count = 0;
};

TEST(MenuModelTest, EveryItemChangeNotifiesItsMenuOnlyWhileTheItemIsInIt) {
    struct Case {
        const char* label;
        std::function<void(MenuItem&)> change;
    };
    const std::vector<Case> cases = {
        {"title", [](MenuItem& i) { i.setTitle("new"); }},
        {"attributed title",
         [](MenuItem& i) {
             i.setAttributedTitle(AttributedTitle{"new", "<b>new</b>"});
         }},
        {"image",
         [](MenuItem& i) {
             ImageRef image;
             image.assetName = "PasteOption.edit";
             i.setImage(image);
         }},
        {"tool tip", [](MenuItem& i) { i.setToolTip("tip"); }},
        {"enabled", [](MenuItem& i) { i.setEnabled(false); }},
        {"hidden", [](MenuItem& i) { i.setHidden(true); }},
        {"state", [](MenuItem& i) { i.setState(ControlState::on); }},
        {"indentation", [](MenuItem& i) { i.setIndentationLevel(1); }},
        {"key equivalent", [](MenuItem& i) { i.setKeyEquivalent("v"); }},
        {"key modifiers", [](MenuItem& i) { i.setKeyEquivalentModifierMask(ModifierFlag::Command); }},
        {"submenu", [](MenuItem& i) { i.setSubmenu(Menu::make("sub")); }},
        {"view", [](MenuItem& i) { i.setView(std::make_shared<MenuItemView>()); }},
    };
    // Each case changes one property twice: once on an item still in the menu, which must notify
    // once, and once on an item already removed, which must not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto menu = Menu::make();
        ChangeCounter counter(menu);
        auto inMenu = MenuItem::make("old");
        auto removed = MenuItem::make("old");
        menu->addItem(inMenu);
        menu->addItem(removed);
        menu->removeItem(*removed);
        // Adding and removing items also notifies (the move test counts one per insert), so the
        // count is zeroed before the change under test.
        counter.count = 0;

        c.change(*inMenu);
        EXPECT_EQ(counter.count, 1);
        c.change(*removed);
        EXPECT_EQ(counter.count, 1);
    }
}

TEST(MenuModelTest, UnchangedTitleAndRemovedObserverStaySilent) {
    auto menu = Menu::make();
    auto item = MenuItem::make("same");
    menu->addItem(item);
    ChangeCounter counter(menu);

    // Setting the title it already has sends no notification. Only a real change counts.
    item->setTitle("same");
    EXPECT_EQ(counter.count, 0);
    item->setTitle("other");
    EXPECT_EQ(counter.count, 1);

    // After removal the token's observer hears neither item changes nor structural ones such as
    // addItem.
    menu->removeChangeObserver(counter.token);
    item->setTitle("third");
    menu->addItem(MenuItem::make("more"));
    EXPECT_EQ(counter.count, 1);
}

TEST(MenuModelTest, UpdateAndHighlightAreNoChangesOfTheRows) {
    auto menu = Menu::make("m");
    auto item = MenuItem::make("a");
    menu->addItem(item);
    ChangeCounter counter(menu);
    int updates = 0;
    const auto token = menu->addUpdateObserver([&](Menu&) { ++updates; });

    menu->setHighlightedItem(item);
    EXPECT_EQ(menu->highlightedItem(), item);
    // update() calls update observers only. Neither it nor setHighlightedItem counts as a change
    // of the rows.
    menu->update();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(counter.count, 0);

    menu->removeUpdateObserver(token);
    menu->update();
    EXPECT_EQ(updates, 1);
    // The model holds the highlight weakly: a row that is gone is highlighted no more.
    menu->removeAllItems();
    // Once removeAllItems has run, this drops the last strong reference to the item.
    item.reset();
    EXPECT_EQ(menu->highlightedItem(), nullptr);
}

TEST(MenuModelTest, AddingAnItemToAnotherMenuMovesIt) {
    auto from = Menu::make("from");
    auto to = Menu::make("to");
    auto keep = MenuItem::make("keep");
    auto moving = MenuItem::make("moving");
    from->addItem(keep);
    from->addItem(moving);
    ChangeCounter fromChanges(from);
    ChangeCounter toChanges(to);

    // Inserting into "to" takes the item out of "from" and notifies each menu once. After that,
    // the item's changes reach only its new menu.
    to->insertItem(moving, 0);
    EXPECT_EQ(from->numberOfItems(), 1u);
    EXPECT_EQ(from->itemAt(0), keep);
    EXPECT_EQ(to->indexOf(*moving), 0u);
    EXPECT_EQ(moving->menu(), to);
    EXPECT_EQ(fromChanges.count, 1);
    EXPECT_EQ(toChanges.count, 1);

    moving->setTitle("renamed");
    EXPECT_EQ(fromChanges.count, 1);
    EXPECT_EQ(toChanges.count, 2);
}

TEST(MenuModelTest, ItemWithTagFindsTheFirstMatch) {
    auto menu = Menu::make();
    auto plain = MenuItem::make("plain");
    auto clipA = MenuItem::make("a");
    auto clipB = MenuItem::make("b");
    clipA->setTag(4101);
    clipB->setTag(4101);
    menu->addItem(plain);
    menu->addItem(clipA);
    menu->addItem(clipB);

    // Two items share tag 4101, and the earlier one wins. An untouched item's tag is 0, so tag 0
    // finds "plain". An unused tag gives nullptr.
    EXPECT_EQ(menu->itemWithTag(4101), clipA);
    EXPECT_EQ(menu->itemWithTag(0), plain);
    EXPECT_EQ(menu->itemWithTag(4102), nullptr);
}

TEST(MenuModelTest, SendActionReachesALiveTargetWithTheItemAsSender) {
    auto target = std::make_shared<RecordingTarget>();
    auto item = MenuItem::make("clip", MenuAction::pasteRecentSnippet);
    item->setTarget(target);

    EXPECT_TRUE(item->sendAction());
    ASSERT_EQ(target->received.size(), 1u);
    EXPECT_EQ(target->received[0].first, MenuAction::pasteRecentSnippet);
    EXPECT_EQ(target->received[0].second, item.get());

    auto noAction = MenuItem::make("label");
    noAction->setTarget(target);
    // An item made without an action returns false and never reaches its target.
    EXPECT_FALSE(noAction->sendAction());
    EXPECT_EQ(target->received.size(), 1u);
}

TEST(MenuModelTest, SendActionWithAnExpiredTargetDoesNothing) {
    auto item = MenuItem::make("clip", MenuAction::pasteRecentSnippet);
    {
        auto target = std::make_shared<RecordingTarget>();
        item->setTarget(target);
        EXPECT_EQ(item->target(), target);
    }
    // The item holds its target weakly. Once the last shared_ptr is gone, target() is null and
    // sendAction reports false.
    EXPECT_EQ(item->target(), nullptr);
    EXPECT_FALSE(item->sendAction());
}

TEST(MenuModelTest, SubmenuKnowsTheItemThatHoldsIt) {
    auto first = Menu::make("first");
    auto second = Menu::make("second");
    {
        auto item = MenuItem::make("parent");
        item->setSubmenu(first);
        EXPECT_EQ(first->supermenuItem(), item.get());
        EXPECT_TRUE(item->hasSubmenu());

        // Replacing the submenu clears the old menu's back-pointer and sets the new one's.
        item->setSubmenu(second);
        EXPECT_EQ(first->supermenuItem(), nullptr);
        EXPECT_EQ(second->supermenuItem(), item.get());
    }
    // The back-pointer does not keep the item alive, and it reads as null once the item is
    // destroyed.
    EXPECT_EQ(second->supermenuItem(), nullptr);  // the item is gone
}

TEST(MenuModelTest, RepresentedObjectReadsAsStringOnlyWhenItIsOne) {
    auto item = MenuItem::make("clip");
    EXPECT_EQ(item->representedString(), std::nullopt);
    item->setRepresentedObject(std::string("3F2504E0-4F89-11D3-9A0C-0305E82C3301|plainText"));
    EXPECT_EQ(item->representedString(), "3F2504E0-4F89-11D3-9A0C-0305E82C3301|plainText");
    // A non-string represented object reads as nullopt, not as a converted string.
    item->setRepresentedObject(42);
    EXPECT_EQ(item->representedString(), std::nullopt);
}

TEST(MenuModelTest, RemovingItemsDetachesThem) {
    auto menu = Menu::make();
    std::vector<MenuItemPtr> items = {MenuItem::make("a"), MenuItem::separator(), MenuItem::make("c")};
    for (const auto& item : items) menu->addItem(item);
    EXPECT_TRUE(items[1]->isSeparatorItem());
    // A separator is disabled.
    EXPECT_FALSE(items[1]->isEnabled());

    // Removing by index detaches the item, so menu() is null. removeAllItems does the same for
    // every item.
    menu->removeItemAt(1);
    EXPECT_THAT(menu->items(), ElementsAre(items[0], items[2]));
    EXPECT_EQ(items[1]->menu(), nullptr);

    menu->removeAllItems();
    EXPECT_EQ(menu->numberOfItems(), 0u);
    EXPECT_EQ(items[0]->menu(), nullptr);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// An empty subclass, used only to give the copy test a view instance whose identity can be
// compared.
class SharedView : public MenuItemView {};

TEST(MenuModelTest, CopyTakesEveryPropertyAndCopiesTheSubmenuWithItsRows) {
    auto target = std::make_shared<RecordingTarget>();
    auto view = std::make_shared<SharedView>();
    // The third argument sets the key equivalent, which the copy later reports as "1".
    auto item = MenuItem::make("Clip", MenuAction::pasteRecentSnippetWithMode, "1");
    item->setAttributedTitle(AttributedTitle{"Clip", "<b>Clip</b>"});
    ImageRef image;
    image.assetName = "pin";
    image.isTemplate = true;
    item->setImage(image);
    item->setToolTip("tip");
    item->setEnabled(false);
    item->setHidden(true);
    item->setState(ControlState::mixed);
    item->setIndentationLevel(2);
    item->setKeyEquivalentModifierMask(ModifierFlag::Command);
    item->setTarget(target);
    item->setRepresentedObject(std::string("ID|normal"));
    item->setTag(4101);
    item->setView(view);
    auto submenu = Menu::make("Clip");
    submenu->setMinimumWidth(260);
    submenu->addItem(MenuItem::make("row"));
    submenu->addItem(MenuItem::separator());
    item->setSubmenu(submenu);
    auto holder = Menu::make();
    holder->addItem(item);

    auto copy = item->copy();
    EXPECT_EQ(copy->title(), "Clip");
    EXPECT_EQ(copy->attributedTitle(), item->attributedTitle());
    EXPECT_EQ(copy->image().assetName, "pin");
    EXPECT_TRUE(copy->image().isTemplate);
    EXPECT_EQ(copy->toolTip(), "tip");
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(copy->isHidden());
    EXPECT_EQ(copy->state(), ControlState::mixed);
    EXPECT_EQ(copy->indentationLevel(), 2);
    EXPECT_EQ(copy->keyEquivalent(), "1");
    EXPECT_EQ(copy->keyEquivalentModifierMask(), ModifierFlag::Command);
    EXPECT_EQ(copy->action(), MenuAction::pasteRecentSnippetWithMode);
    EXPECT_EQ(copy->target(), target);
    EXPECT_EQ(copy->representedString(), "ID|normal");
    EXPECT_EQ(copy->tag(), 4101);
    EXPECT_EQ(copy->view(), view);  // shared
    // The copy belongs to no menu, even though the original is in holder.
    EXPECT_EQ(copy->menu(), nullptr);

    // The submenu is a new menu with new rows; the original keeps its own.
    ASSERT_TRUE(copy->hasSubmenu());
    EXPECT_NE(copy->submenu(), submenu);
    EXPECT_EQ(copy->submenu()->supermenuItem(), copy.get());
    EXPECT_EQ(submenu->supermenuItem(), item.get());
    EXPECT_EQ(copy->submenu()->minimumWidth(), 260);
    ASSERT_EQ(copy->submenu()->numberOfItems(), 2u);
    EXPECT_NE(copy->submenu()->itemAt(0), submenu->itemAt(0));
    EXPECT_EQ(copy->submenu()->itemAt(0)->title(), "row");
    EXPECT_TRUE(copy->submenu()->itemAt(1)->isSeparatorItem());
    EXPECT_EQ(submenu->numberOfItems(), 2u);

    // The copy sends to the same target with itself as sender, not the original.
    copy->sendAction();
    ASSERT_EQ(target->received.size(), 1u);
    EXPECT_EQ(target->received[0].second, copy.get());
}

}  // namespace
}  // namespace corvane
