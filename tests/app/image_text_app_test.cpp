// The recognised text of an image clip inside the application: the rows the menus build from it, and
// what the menus refresh when a recognition answers.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "app_fixture.h"
#include "custommenu/custom_menu_style.h"
#include "texts/catalogue.h"

namespace corvane::testing {
namespace {

Bytes smallPng() {
    QImage image(48, 32, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(encoded.begin(), encoded.end());
}

// The application with one image clip, copied by its own image editor so that it is recorded at once.
struct ImageClipApp {
    explicit ImageClipApp(bool masking = false) {
        sim.defaults.set("hintsEnabled", false);
        sim.defaults.set("sensitiveDataMaskingEnabled", masking);
        app = sim.makeApp();
        app->applicationDidFinishLaunching();
        app->copyEditedImage(smallPng());
        sim.advance(1.0);
        app->rebuildMenu();
    }

    const RecentClipboardEntry& clip() { return app->history().recentClipboard().front(); }
    std::string key() { return app->history().storageKey(clip()); }
    void recognized(const std::string& text) { app->capture().imageOCR().applyImageOCRResult(key(), text); }

    // The clip's row at the top of the status menu.
    MenuItemPtr clipRow() {
        for (const auto& item : app->menu()->items())
            if (item->action() == MenuAction::pasteRecentSnippet &&
                item->representedString() == clip().id.uuidString())
                return item;
        return nullptr;
    }
    // The clip's submenu as it is built when it opens (and kept for the rest of the opening).
    MenuPtr clipSubmenu() {
        auto row = clipRow();
        if (!row) return nullptr;
        auto built = app->menus().statusMenu().hydrateActionSubmenu(*row, *app->menu());
        return built ? built->submenu() : nullptr;
    }

    SimApp sim;
    std::shared_ptr<AppDelegate> app;
};

TEST(ImageTextApp, TheRecognisedLinesPasteThroughTheApplicationAndShowMaskedWhileMaskingIsOn) {
    for (bool masking : {true, false}) {
        SCOPED_TRACE(masking);
        ImageClipApp f(masking);
        ASSERT_TRUE(f.clipRow());
        f.recognized("Invoice\nmail jane.doe@example.com");
        auto submenu = f.clipSubmenu();
        ASSERT_TRUE(submenu);
        // The section's rows: those after its header, up to the next separator.
        std::vector<MenuItemPtr> rows;
        bool inSection = false;
        for (const auto& item : submenu->items()) {
            if (item->isSeparatorItem()) inSection = false;
            if (inSection) rows.push_back(item);
            if (item->title() == texts::imageOcrHeader()) inSection = true;
        }
        ASSERT_EQ(rows.size(), 3u);  // the whole text and its two lines
        bool sawAddress = false;
        for (const auto& row : rows) {
            EXPECT_EQ(row->action(), MenuAction::pasteContextValue) << row->title();
            if (row->title().find("jane.doe@example.com") != std::string::npos) sawAddress = true;
            EXPECT_EQ(row->target().get(), static_cast<MenuActionTarget*>(f.app.get())) << row->title();
        }
        EXPECT_EQ(sawAddress, !masking);
        EXPECT_EQ(rows.back()->representedString(), "mail jane.doe@example.com");
    }
}

// An answer drops the submenus built so far, so that they show the text. The shown panel is told to
// reload; otherwise a closed menu is rebuilt at once, and an open native menu is left alone (its next
// build shows the text).
TEST(ImageTextApp, AnAnswerRebuildsTheClosedMenuTellsTheShownPanelAndLeavesAnOpenMenuAlone) {
    struct Case {
        bool panelShown;
        bool menuOpen;
        bool rebuilt;
        int panelReloads;
    };
    const Case cases[] = {
        {false, false, true, 0},
        {false, true, false, 0},
        {true, false, false, 1},
        {true, true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "panel shown " << c.panelShown << ", menu open " << c.menuOpen);
        ImageClipApp f;
        int reloads = 0;
        f.sim.notifications.addObserver(kCustomMenuContentDidChange, nullptr,
                                        [&](const Notification&) { ++reloads; });
        if (c.panelShown) {
            ASSERT_TRUE(f.sim.statusItem.simulateClick());
            ASSERT_TRUE(f.app->menus().customMenu().isPopoverShown());
        }
        if (c.menuOpen) {
            f.sim.menuPresenter.popUp(f.app->menu(), {});
            ASSERT_TRUE(f.app->menus().statusMenu().rootMenuIsOpen());
        }
        f.sim.loop.runPending();
        ASSERT_TRUE(f.clipSubmenu());
        ASSERT_GT(f.app->menus().openMenu().advancedMenuItemCacheSize(), 0u);
        const auto before = f.app->menu()->items();
        reloads = 0;

        f.recognized("Poster text");
        EXPECT_EQ(f.app->menus().openMenu().advancedMenuItemCacheSize(), 0u);
        EXPECT_EQ(f.app->menu()->items() != before, c.rebuilt);
        f.sim.loop.runPending();
        EXPECT_EQ(reloads, c.panelReloads);
    }
}

}  // namespace
}  // namespace corvane::testing
