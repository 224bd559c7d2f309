// The settings window's Qt views offscreen: the layout and the sidebar, the page switch over the
// registry (stand-in pages, the shared snippet page, fresh values for each page, the leaving step), the
// hero card and artwork, and the window's keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "../fake_settings_window.h"
#include "../settings_test_support.h"
#include "platform/desktop/qt_asset_catalog.h"
#include "settings/settings_window_controller.h"
#include "settings/views/qt_settings_window.h"
#include "settings/views/settings_root_content_view.h"
#include "viewkit/qt_image.h"
#include "viewkit/settings_hero.h"
#include "views_test_support.h"

namespace corvane {
namespace {

using testing::app;

using Page = SettingsPageKind;

// Drains pending work three times over: each round first delivers DeferredDelete events, so
// widgets released with deleteLater are destroyed, then processes the rest, which may post further
// events for the next round to pick up.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// A page that records how it was built and how often it left.
class RecordingPage : public SettingsPage {
  public:
    // Keeps a copy of the context so a test can read back the values the page was built with;
    // `leaves` points at the fixture's counter for this kind and must outlive the page.
    RecordingPage(const SettingsPageContext& context, int* leaves) : context(context), leaves_(leaves) {
        auto* layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        layout->addWidget(field);
    }
    // Counts each leaving into the fixture's per-kind counter, so tests can check that a page
    // leaves exactly once per switch, close or retire.
    void pageWillDisappear() override { ++*leaves_; }
    SettingsPageContext context;
    QLineEdit* field;

  private:
    int* leaves_;
};

struct ViewsFixture : testing::SettingsFixture {
    ViewsFixture() { app(); }
    SettingsPageRegistry registry;
    std::map<SettingsPageKind, int> built;
    std::map<SettingsPageKind, int> leaves;
    std::vector<RecordingPage*> pages;

    // std::map::operator[] creates the counters at zero, and map nodes never move, so the
    // &leaves[kind] pointer stays valid as other kinds are added. `pages` holds non-owning
    // pointers with the latest build at the back.
    void record(SettingsPageKind kind) {
        registry.add(kind, [this, kind](const SettingsPageContext& context) {
            ++built[kind];
            auto* page = new RecordingPage(context, &leaves[kind]);
            pages.push_back(page);
            return page;
        });
    }
};

SettingsViewModel* modelOf(ViewsFixture& f) {
    return f.controller->viewModel.get();
}

TEST(SettingsRootViews, SidebarKeepsItsWidthAndTheWindowItsMinimum) {
    ViewsFixture f;
    auto shared = std::make_shared<QtSettingsWindow>(f.registry, nullptr, nullptr);
    QtSettingsWindow& window = *shared;
    auto controller = SettingsWindowController::make(f.controller, shared, f.application);
    controller->show(SettingsSelection::of(Page::general));
    for (int width : {900, 1600}) {
        window.window()->resize(width, 700);
        settle();
        // Posted layout requests are flushed and the layout is forced to run, so the geometry read
        // next reflects the resize.
        QApplication::sendPostedEvents();
        window.window()->layout()->activate();
        // The sidebar stays at 254 for both widths, and the detail takes the rest: at 1600 that is
        // 1346.
        EXPECT_EQ(window.rootView()->sidebar()->width(), 254) << width;
        EXPECT_EQ(window.rootView()->detail()->width(), width - 254) << width;
        EXPECT_EQ(window.rootView()->geometry(), window.window()->rect()) << width;
    }
    // A resize below the minimum is clamped up, so 400x300 ends as 900x560.
    window.window()->resize(400, 300);
    EXPECT_EQ(window.window()->size(), QSize(900, 560));
    EXPECT_EQ(window.window()->windowTitle(), QStringLiteral("Corvane Settings"));
    // Releases the controller explicitly before the window and fixture go out of scope.
    controller.reset();
}

TEST(SettingsRootViews, DividerTakesNeitherClicksNorArrowKeys) {
    ViewsFixture f;
    // The selection is set before the view is built, so the view opens on the snippet page, which
    // is sidebar row 8.
    modelOf(f)->applySelection(SettingsSelection::of(Page::root));
    SettingsRootContentView view({f.controller->makeRootView(), nullptr}, f.registry, nullptr);
    view.resize(1040, 680);
    view.show();
    settle();
    auto* list = view.sidebar();
    // Twelve rows: row 8 is Snippets, row 9 the divider, row 10 Feedback.
    ASSERT_EQ(list->count(), 12);
    EXPECT_EQ(list->currentRow(), 8);
    EXPECT_FALSE(list->item(9)->flags() & Qt::ItemIsSelectable);
    EXPECT_FALSE(list->item(9)->flags() & Qt::ItemIsEnabled);

    // A click on the divider: nothing changes.
    const QPoint divider = list->visualItemRect(list->item(9)).center();
    // Press and release go to the viewport at the divider's centre, as a real click would.
    QMouseEvent press(QEvent::MouseButtonPress, divider, list->viewport()->mapToGlobal(divider),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, divider, list->viewport()->mapToGlobal(divider),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
    EXPECT_EQ(list->currentRow(), 8);
    EXPECT_EQ(modelOf(f)->selection.get(), SettingsSelection::of(Page::root));

    // Down from Snippets skips the divider to Feedback, and the page follows; Up comes back over it.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(list, &down);
    EXPECT_EQ(list->currentRow(), 10);
    EXPECT_EQ(modelOf(f)->selection.get(), SettingsSelection::of(Page::feedback));
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(list, &up);
    EXPECT_EQ(list->currentRow(), 8);
    EXPECT_EQ(modelOf(f)->selection.get(), SettingsSelection::of(Page::root));
    // Every entry has an accessible name; the divider none.
    for (int row = 0; row < list->count(); ++row)
        EXPECT_EQ(list->item(row)->data(Qt::AccessibleTextRole).toString().isEmpty(), row == 9) << row;
}

TEST(SettingsRootViews, PageSwitchBuildsEachKindFreshAndSharesTheSnippetPage) {
    ViewsFixture f;
    f.record(SettingsPageKind::general);
    f.record(SettingsPageKind::root);
    // Counts each time the view asks for fresh root values instead of reusing the first ones.
    int reads = 0;
    auto readAgain = [&] {
        ++reads;
        return f.controller->makeRootView();
    };
    SettingsRootContentView view({f.controller->makeRootView(), readAgain}, f.registry, nullptr);
    auto* model = modelOf(f);
    EXPECT_EQ(f.built[SettingsPageKind::general], 1);
    EXPECT_EQ(reads, 0);  // the first page shows the values read at the showing

    // A stand-in for a kind without a builder.
    model->selectSidebarItem(SettingsSidebarItem::of(SettingsPageKind::privacy));
    // Switching to Privacy makes the General page leave once.
    EXPECT_EQ(f.leaves[SettingsPageKind::general], 1);
    EXPECT_NE(dynamic_cast<SettingsStandInPage*>(view.currentPage()), nullptr);

    // Back to General: a new page with the values as stored now.
    f.delegate->launchAtLoginEnabled = true;
    model->selectSidebarItem(SettingsSidebarItem::of(SettingsPageKind::general));
    EXPECT_EQ(f.built[SettingsPageKind::general], 2);
    EXPECT_TRUE(f.pages.back()->context.root->launchAtLoginEnabled);
    EXPECT_EQ(reads, 2);

    // Root and group pages share one snippet page.
    model->applySelection(SettingsSelection::of(Page::root));
    SettingsPage* snippets = view.currentPage();
    // A group selection reuses the snippet page already shown: no build and no leave.
    model->applySelection(SettingsSelection::group(Uuid::random()));
    EXPECT_EQ(view.currentPage(), snippets);
    EXPECT_EQ(f.built[SettingsPageKind::root], 1);
    EXPECT_EQ(f.leaves[SettingsPageKind::root], 0);

    // The theme and icon set are read when a page is built.
    model->setHeroIconSet(HeroIconSetOption::ascii);
    model->applySelection(SettingsSelection::of(Page::general));
    EXPECT_EQ(f.pages.back()->context.heroIconSet, HeroIconSetOption::ascii);
    // Leaving the shared snippet page for General counts one leave for root.
    EXPECT_EQ(f.leaves[SettingsPageKind::root], 1);
    view.retire();
    // Retiring makes the shown General page leave, giving three: to Privacy, to Snippets and at
    // retire.
    EXPECT_EQ(f.leaves[SettingsPageKind::general], 3);
    // Lets the retired pages' deferred deletions run while the fixture and its counters still
    // exist.
    settle();
}

TEST(SettingsRootViews, ClosingTheWindowLetsTheShownPageLeaveOnce) {
    ViewsFixture f;
    f.record(SettingsPageKind::general);
    auto window = std::make_shared<QtSettingsWindow>(f.registry, nullptr, nullptr);
    auto controller = SettingsWindowController::make(f.controller, window, f.application);
    controller->show(SettingsSelection::of(Page::general));
    settle();
    // Taken after showing, so only the leaving caused by the close is counted.
    const int leavesBefore = f.leaves[SettingsPageKind::general];
    window->window()->close();
    settle();
    EXPECT_EQ(f.leaves[SettingsPageKind::general], leavesBefore + 1);
    EXPECT_EQ(window->rootView(), nullptr);
    EXPECT_FALSE(window->isVisible());
    // The selection changing while hidden builds nothing.
    const int builtBefore = f.built[SettingsPageKind::general];
    modelOf(f)->applySelection(SettingsSelection::of(Page::general));
    EXPECT_EQ(f.built[SettingsPageKind::general], builtBefore);
    // After closing, the last activation policy given to the application is accessory.
    EXPECT_EQ(f.application.policyHistory().back(), ActivationPolicy::accessory);
}

TEST(SettingsRootViews, StandInPageShowsTitleAndSubtitle) {
    ViewsFixture f;
    modelOf(f)->applySelection(SettingsSelection::of(Page::about));
    SettingsRootContentView view({f.controller->makeRootView(), nullptr}, f.registry, nullptr);
    std::vector<SettingsHeroCardView*> cards;
    // Searches every descendant widget of the page; exactly one hero card is expected.
    for (QWidget* child : view.currentPage()->findChildren<QWidget*>())
        if (auto* card = dynamic_cast<SettingsHeroCardView*>(child)) cards.push_back(card);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0]->title().toStdString(), modelOf(f)->selectionTitle());
    EXPECT_EQ(cards[0]->subtitle().toStdString(), modelOf(f)->selectionSubtitle());
    EXPECT_EQ(cards[0]->band().height(), 124);
    // The 124-pixel band plus 20 above and 20 below gives a card height of 164.
    EXPECT_EQ(cards[0]->height(), 124 + 2 * 20);
    EXPECT_EQ(cards[0]->artworkView()->size(), QSize(140, 64));
    // The card follows the icon set chosen meanwhile.
    modelOf(f)->setHeroIconSet(HeroIconSetOption::antico);
    EXPECT_EQ(cards[0]->artworkView()->iconSet(), HeroIconSetOption::antico);
    view.retire();
    settle();
}

TEST(SettingsHeroViews, AsciiFaceShrinksNoLowerThanItsFloor) {
    app();
    // The arguments are page, icon set, then width and height of the room for the text face.
    SettingsHeroIconArtworkView wide(SettingsPageKind::feedback, HeroIconSetOption::ascii, 400, 64, nullptr);
    EXPECT_DOUBLE_EQ(wide.fittedTextFaceSize(), 28);
    SettingsHeroIconArtworkView narrow(SettingsPageKind::feedback, HeroIconSetOption::ascii, 60, 64, nullptr);
    EXPECT_LT(narrow.fittedTextFaceSize(), 28);
    EXPECT_GE(narrow.fittedTextFaceSize(), 28 * 0.45);
    SettingsHeroIconArtworkView tiny(SettingsPageKind::feedback, HeroIconSetOption::ascii, 5, 64, nullptr);
    // With 5 pixels of width the size stops at its floor, 28 * 0.45 = 12.6.
    EXPECT_DOUBLE_EQ(tiny.fittedTextFaceSize(), 28 * 0.45);
}

// The colours drawn, counted by whether they are grey (all channels close) or coloured.
std::pair<int, int> greyAndColouredPixels(const QImage& image) {
    // Pixels under half opacity are skipped; the rest count as coloured when the spread of their
    // channels exceeds 60, e.g. (200, 80, 40) with spread 160 is coloured, while (120, 110, 100)
    // with spread 20 is grey.
    int grey = 0, coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 128) continue;
            const int spread =
                std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
            (spread > 60 ? coloured : grey)++;
        }
    return {grey, coloured};
}

TEST(SettingsHeroViews, EveryPageHasItsArtworkInBothSets) {
    app();
    QtAssetCatalog assets;
    for (auto icon : kAllSettingsHeroIcons) {
        SCOPED_TRACE(std::string(rawValue(icon)));
        for (auto set : {HeroIconSetOption::corvane, HeroIconSetOption::antico}) {
            // Each icon in each set must resolve to an asset named by its first name candidate.
            const auto artwork = settingsHeroArtwork(icon, set, 140, 64, &assets);
            ASSERT_EQ(artwork.kind, SettingsHeroArtwork::Kind::asset);
            EXPECT_EQ(artwork.text, assetNameCandidates(icon, set).front());
            const QImage image =
                pixmapForImage(ImageRef{artwork.text, nullptr, false, 64, 64}, QSize(64, 64), QPalette())
                    .toImage();
            const auto [grey, coloured] = greyAndColouredPixels(image);
            if (set == HeroIconSetOption::corvane) {
                // For corvane, more than half of the 4096 pixels (over 2048) must be coloured.
                EXPECT_GT(coloured, 64 * 64 / 2);
            } else {
                // For antico, over 1365 pixels must be grey and coloured ones fewer than a tenth
                // of the grey ones.
                EXPECT_GT(grey, 64 * 64 / 3);
                EXPECT_LT(coloured, grey / 10);
            }
        }
    }
}

// One key press and whether it is expected to close the window.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool closes;
};

TEST(SettingsWindowViews, KeysThatCloseAndKeysThatDoNot) {
    ViewsFixture f;
    const std::vector<KeyCase> cases{
        {"Escape", Qt::Key_Escape, Qt::NoModifier, true},
        {"Ctrl+W", Qt::Key_W, Qt::ControlModifier, true},
        {"Ctrl+period", Qt::Key_Period, Qt::ControlModifier, true},
        {"Ctrl+Shift+W", Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier, false},
        {"Alt+W", Qt::Key_W, Qt::AltModifier, false},
        {"Super+W", Qt::Key_W, Qt::MetaModifier, false},
        {"Ctrl+Alt+W", Qt::Key_W, Qt::ControlModifier | Qt::AltModifier, false},
    };
    f.record(SettingsPageKind::general);
    auto window = std::make_shared<QtSettingsWindow>(f.registry, nullptr, nullptr);
    auto controller = SettingsWindowController::make(f.controller, window, f.application);
    // The same window is shown again for each case, and `pages.back()` is the most recently built
    // page.
    for (const auto& c : cases) {
        controller->show(SettingsSelection::of(Page::general));
        settle();
        // From the focused text field of the page, which passes the key on.
        QLineEdit* field = f.pages.back()->field;
        field->setFocus();
        // The window is made active before the key is sent from the field.
        QApplication::setActiveWindow(window->window());
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(field, &press);
        // A closing key leaves the window hidden; any other must leave it visible.
        EXPECT_EQ(!window->isVisible(), c.closes) << c.name;
        // Hidden again so the next case starts from the same state.
        window->hide();
    }
}

TEST(SettingsWindowViews, CtrlCInAFocusedFieldCopiesItsSelection) {
    ViewsFixture f;
    f.record(SettingsPageKind::general);
    auto window = std::make_shared<QtSettingsWindow>(f.registry, nullptr, nullptr);
    auto controller = SettingsWindowController::make(f.controller, window, f.application);
    controller->show(SettingsSelection::of(Page::general));
    settle();
    QLineEdit* field = f.pages.back()->field;
    field->setText("alpha beta");
    // Start 6, length 4 selects "beta" out of "alpha beta".
    field->setSelection(6, 4);
    field->setFocus();
    // Seeded with other text, so a copy that did nothing would fail the check.
    QApplication::clipboard()->setText("before");
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(field, &copy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("beta"));
    // Ctrl+C is handled by the field and does not close the window.
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace corvane
