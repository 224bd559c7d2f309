// The about page offscreen: the version text of the app information, the update card only when the
// build lets the user configure automatic checks (the cards stay 10 apart either way), the switch that
// springs back when the root refuses, and the check button.
#include "settings/views/qt_about_settings_page.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <memory>
#include <vector>

#include "app/settings_page_registry.h"
#include "texts/catalogue.h"
#include "views_test_support.h"

namespace corvane {
namespace {

using testing::app;
using testing::click;

// Stands in for the settings root. The two callbacks record what the page sends, and accept
// decides what the auto-update callback answers, so a test can make the root refuse a change.
struct AboutFixture {
    // Shared with the page context built in makePage. The lambdas below capture this, so the
    // fixture must not be copied or moved once constructed.
    std::shared_ptr<SettingsRootContent> root = std::make_shared<SettingsRootContent>();
    bool accept = true;
    std::vector<bool> sent;
    int checks = 0;
    BundleInfo bundle;

    AboutFixture(bool canConfigure, bool enabled) {
        root->canConfigureAutoUpdates = canConfigure;
        root->autoUpdateEnabled = enabled;
        root->onAutoUpdateEnabledChanged = [this](bool on) {
            sent.push_back(on);
            return accept;
        };
        root->onCheckForUpdatesNow = [this] { ++checks; };
        // Short version "2.4" and build "118" give the label text "2.4 (118)" that the first test
        // expects.
        bundle.shortVersion = "2.4";
        bundle.build = "118";
    }

    std::unique_ptr<QtAboutSettingsPage> makePage() {
        SettingsPageContext context;
        context.root = root;
        // The bundle is read only here, so a test may change it between construction and makePage,
        // as the version-card test does.
        auto page = std::make_unique<QtAboutSettingsPage>(context, bundle);
        // A fixed size gives the card positions compared below a stable layout.
        page->resize(640, 900);
        page->show();
        return page;
    }
};

// The cards under the hero, top to bottom, as laid out.
std::vector<QWidget*> cardsInOrder(QWidget* page) {
    std::vector<QWidget*> cards;
    // Names are listed in the expected top-to-bottom order, and absent cards are skipped, so the
    // vector's size tells which cards exist.
    for (const char* name : {"aboutVersionCard", "aboutUpdateCard", "aboutWhatIsCard", "aboutRecipesCard"}) {
        if (auto* card = page->findChild<QWidget*>(QString::fromLatin1(name))) cards.push_back(card);
    }
    return cards;
}

TEST(QtAboutSettingsPage, TheUpdateCardShowsOnlyWhenTheBuildLetsTheUserConfigureUpdates) {
    app();
    struct Case {
        bool canConfigure;
        std::size_t cards;
    };
    // A configurable build adds the update card to the version, what-is and recipes cards, giving
    // 4 cards; otherwise 3 remain.
    for (const Case c : {Case{true, 4}, Case{false, 3}}) {
        SCOPED_TRACE(c.canConfigure);
        AboutFixture fixture(c.canConfigure, true);
        auto page = fixture.makePage();
        // Lets the layout settle before any geometry is read.
        QApplication::processEvents();
        EXPECT_EQ(page->autoUpdateRow() != nullptr, c.canConfigure);
        EXPECT_EQ(page->checkNowRow() != nullptr, c.canConfigure);
        const auto cards = cardsInOrder(page.get());
        ASSERT_EQ(cards.size(), c.cards);
        for (std::size_t i = 0; i + 1 < cards.size(); ++i) {
            // The gap is the next card's top minus this card's bottom, both in page coordinates.
            // For example, a card at y 100 with height 80 and the next at y 190 give 10.
            const int gap = cards[i + 1]->mapTo(page.get(), QPoint(0, 0)).y() -
                            (cards[i]->mapTo(page.get(), QPoint(0, 0)).y() + cards[i]->height());
            EXPECT_EQ(gap, 10) << cards[i]->objectName().toStdString();
        }
        EXPECT_EQ(page->versionTextLabel()->text(), QStringLiteral("2.4 (118)"));
    }
}

TEST(QtAboutSettingsPage, TheVersionCardNamesTheAppAndTheLongTextsWrapUncut) {
    app();
    AboutFixture fixture(false, false);
    // With an empty short version and build, the label falls back to "1.0 (1)", as checked below.
    fixture.bundle.shortVersion = "";
    fixture.bundle.build = "";
    auto page = fixture.makePage();
    // A narrower page forces the long body texts to wrap.
    page->resize(420, 900);
    QApplication::processEvents();
    EXPECT_EQ(page->versionTextLabel()->text(), QStringLiteral("1.0 (1)"));
    bool sawName = false;
    for (auto* label : page->versionCard()->findChildren<QLabel*>())
        sawName = sawName || label->text().toStdString() == texts::appName();
    EXPECT_TRUE(sawName);
    // Every body label is as tall as its text needs at its width.
    for (auto* label : page->findChildren<QLabel*>()) {
        // Only visible word-wrapping labels can need more height than one line.
        if (!label->wordWrap() || !label->isVisible()) continue;
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
    }
}

TEST(QtAboutSettingsPage, ARefusedSwitchShowsItsOldValueAndTheButtonCallsOncePerPress) {
    app();
    AboutFixture fixture(true, true);
    // The root refuses from here on, so the switch must spring back to on.
    fixture.accept = false;
    auto page = fixture.makePage();
    SettingsSwitch* toggle = page->autoUpdateRow()->toggle();
    ASSERT_TRUE(toggle->isChecked());
    click(toggle);
    // The refused request still reaches the root exactly once, asking for false.
    EXPECT_EQ(fixture.sent, std::vector<bool>{false});
    EXPECT_TRUE(toggle->isChecked());
    // The page's model also keeps the old value, not only the switch widget.
    EXPECT_TRUE(page->model().autoUpdateEnabled());

    // Accepted this time, so the same click turns the switch off.
    fixture.accept = true;
    click(toggle);
    EXPECT_FALSE(toggle->isChecked());

    QPushButton* button = page->checkNowRow()->button();
    EXPECT_EQ(button->text().toStdString(), texts::settingsUpdatesCheckNowButton());
    click(button);
    EXPECT_EQ(fixture.checks, 1);
    click(button);
    EXPECT_EQ(fixture.checks, 2);
    EXPECT_FALSE(toggle->isChecked());
    // The two button presses sent nothing to the auto-update callback. Only the two switch clicks
    // are recorded, each asking for false.
    EXPECT_EQ(fixture.sent, (std::vector<bool>{false, false}));
}

TEST(SettingsPages, TheAboutAndSmartFolderPagesAreRegistered) {
    app();
    SettingsPageRegistry registry;
    // Empty dependencies are enough to build these two pages.
    registerSettingsPages(registry, {});
    AboutFixture fixture(false, false);
    SettingsPageContext context;
    context.root = fixture.root;
    for (auto kind : {SettingsPageKind::about, SettingsPageKind::smartFolders}) {
        const SettingsPageBuilder* builder = registry.builder(kind);
        ASSERT_NE(builder, nullptr);
        // Each builder returns a raw pointer to a new page, which this unique_ptr takes over.
        std::unique_ptr<SettingsPage> page((*builder)(context));
        EXPECT_NE(page, nullptr);
    }
    // The about builder must yield the Qt about page type itself, not just some SettingsPage.
    std::unique_ptr<SettingsPage> about((*registry.builder(SettingsPageKind::about))(context));
    EXPECT_NE(dynamic_cast<QtAboutSettingsPage*>(about.get()), nullptr);
}

}  // namespace
}  // namespace corvane
