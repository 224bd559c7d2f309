// The detail view, its confetti, its share menu and the celebration panels laid out by Qt offscreen.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include "achievement_test_support.h"
#include "achievements/achievement_celebration_presenter.h"
#include "achievements/achievement_confetti.h"
#include "achievements/views/achievement_confetti_view.h"
#include "achievements/views/achievement_detail_view.h"
#include "achievements/views/achievement_window_style_configurator.h"
#include "achievements/views/qt_achievement_celebration_windows.h"
#include "platform/desktop/qt_asset_catalog.h"
#include "platform/desktop/qt_main_loop.h"
#include "platform/sim/sim_application.h"
#include "texts/catalogue.h"
#include "views/views_fixture.h"

namespace corvane {
namespace {

using testing::row;

// A fixed stamp shared by the tests, so the formatted date lines and the unlocked state come out
// the same on every run.
const Date kStamp = Date::fromSecondsSinceReferenceDate(787000000);

AchievementDetailModel model(const std::string& id, std::int64_t value, std::optional<Date> at,
                             bool celebration) {
    // Locale and time zone are pinned to "en-US" and "UTC", so grouped numbers such as "4,000" and
    // the date text don't depend on the machine running the tests.
    return AchievementDetailModel(row(id), value, at, celebration, "en-US", "UTC");
}

// Waits (without a fixed sleep) until `done` holds or about two seconds pass.
bool waitFor(const std::function<bool()>& done) {
    // qWaitFor keeps processing events while it polls, so posted work runs meanwhile; it returns
    // false once the time runs out, and callers ASSERT on that result.
    return QTest::qWaitFor(done, 2000);
}

TEST_F(AchievementViews, CelebrationModeShowsTheUnlockedHeaderConfettiShareAndDate) {
    int dismissed = 0;
    // The dismiss counter stays at zero through the whole test: building and reading the view must
    // never dismiss it.
    AchievementDetailView view(model("little-stack", 250, kStamp, true), [&] { ++dismissed; });
    // The same 520 by 570 that the desktop panel window is checked for later.
    EXPECT_EQ(view.size(), QSize(520, 570));
    EXPECT_EQ(view.headerLabel()->text().toStdString(), texts::achievementUnlockedTitle());
    EXPECT_FALSE(view.headerSymbol()->pixmap().isNull()) << "party.popper.fill draws";
    ASSERT_NE(view.confettiView(), nullptr);
    // The confetti is laid over the body, so it must let mouse events through or it would swallow
    // presses meant for Share and Done.
    EXPECT_TRUE(view.confettiView()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The confetti falls under the header row, never over the title, and over the rest of the view.
    const auto inView = [&](const QWidget* w) { return QRect(w->mapTo(&view, QPoint()), w->size()); };
    // Each rectangle is mapped into the view's coordinates, so widgets nested at different depths
    // compare directly.
    const QRect confetti = inView(view.confettiView());
    // The two pointers are cast to const QWidget* so that the braced list has a single element
    // type the loop can deduce.
    for (const QWidget* header :
         {static_cast<const QWidget*>(view.headerLabel()), static_cast<const QWidget*>(view.closeButton())})
        EXPECT_FALSE(confetti.intersects(inView(header))) << header->metaObject()->className();
    // Containing the name label shows the confetti covers the body, not only a strip of it.
    EXPECT_TRUE(confetti.contains(inView(view.nameLabel())));
    EXPECT_EQ(confetti.bottom(), view.rect().bottom());
    EXPECT_EQ(confetti.width(), view.width());
    EXPECT_EQ(view.nameLabel()->text().toStdString(), row("little-stack").name);
    EXPECT_EQ(view.summaryLabel()->text().toStdString(), row("little-stack").summary);
    // The value equals the target here, so both sides read 250.
    EXPECT_EQ(view.progressLabel()->text(), QStringLiteral("250 / 250"));
    // A reached target fills the bar, whatever scale the bar uses.
    EXPECT_EQ(view.progressBar()->value(), view.progressBar()->maximum());
    ASSERT_NE(view.dateLabel(), nullptr);
    EXPECT_NE(view.shareButton(), nullptr);
    EXPECT_EQ(view.shareButton()->width(), 132);
    EXPECT_EQ(view.doneButton()->width(), 132);
    // Done is the default button, which is why Return on the view dismisses in the press test
    // further down.
    EXPECT_TRUE(view.doneButton()->isDefault());
    EXPECT_EQ(view.badgeView()->size(), QSize(210, 210));
    EXPECT_TRUE(view.hasBadgeArtwork());
    ASSERT_TRUE(view.badgeView()->shadow()) << "the tinted shadow of an unlocked badge";
    // The blur and offset of the shadow are the only two parameters these checks pin.
    EXPECT_EQ(view.badgeView()->shadow()->blurRadius, 24);
    EXPECT_EQ(view.badgeView()->shadow()->offset, QPoint(0, 10));
    EXPECT_EQ(view.closeButton()->size(), QSize(34, 34));
    // With no focus policy, the close button never takes keyboard focus away from the view or from
    // Done.
    EXPECT_EQ(view.closeButton()->focusPolicy(), Qt::NoFocus);
    // The close button dismisses just as Done does, so it is read out under Done's text.
    EXPECT_EQ(view.closeButton()->accessibleName().toStdString(), texts::achievementDone());
    EXPECT_EQ(dismissed, 0);
}

TEST_F(AchievementViews, DetailModeShowsTheTierAndNoConfettiAndALockedBadgeHasNoShare) {
    AchievementDetailView locked(model("regular", 4000, std::nullopt, false), [] {});
    // Out of celebration mode, the header shows the achievement's tier in place of the unlocked
    // title.
    EXPECT_EQ(locked.headerLabel()->text().toStdString(), texts::achievementsTierMedium());
    EXPECT_TRUE(locked.headerSymbol()->isHidden());
    EXPECT_EQ(locked.confettiView(), nullptr);
    EXPECT_EQ(locked.shareButton(), nullptr);
    EXPECT_EQ(locked.dateLabel(), nullptr);
    EXPECT_FALSE(locked.badgeView()->shadow());
    EXPECT_EQ(locked.progressLabel()->text(), QStringLiteral("4,000 / 5,000"));
    // 4000 of 5000 is four fifths, and the bar reads 800. The bar therefore counts on its own
    // scale (a maximum of 1000 if it is linear), not up to the raw target.
    EXPECT_EQ(locked.progressBar()->value(), 800);

    // A stamp below the target: locked, no Share, yet the date line.
    AchievementDetailView stampedBelow(model("regular", 10, kStamp, false), [] {});
    // Share depends on the value reaching the target, not on a stamp being present.
    EXPECT_EQ(stampedBelow.shareButton(), nullptr);
    ASSERT_NE(stampedBelow.dateLabel(), nullptr);
    // The expected text has a narrow no-break space (U+202F) before the day period, as the en-US
    // time format writes it.
    EXPECT_EQ(stampedBelow.dateLabel()->text().toStdString(),
              texts::achievementUnlockedDateFormat("December 9, 2025 at 7:06\u202FPM"));
}

// The buttons sit the column's 14 points under the last line (the date, else the progress), and the block
// from the badge to the buttons is centred in the room under the header, never pushed to the bottom edge.
TEST_F(AchievementViews, TheButtonsSitFourteenPointsUnderTheLastLineAndTheContentIsCentred) {
    struct Case {
        const char* name;
        AchievementDetailModel model;
    };
    // The four cases cover every mix of date line and Share button, so both choices of "last line"
    // and both button rows get measured.
    const Case cases[] = {
        {"celebration", model("little-stack", 250, kStamp, true)},
        {"unlocked, in detail", model("little-stack", 250, kStamp, false)},
        {"locked with a stamp", model("regular", 10, kStamp, false)},
        {"locked, no date", model("regular", 4000, std::nullopt, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AchievementDetailView view(c.model, [] {});
        view.show();
        // Geometry is read only after the window is exposed, so the measured layout is the one
        // that is drawn.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        const auto inView = [&](const QWidget* w) { return QRect(w->mapTo(&view, QPoint()), w->size()); };
        const QRect lastLine = view.dateLabel() ? inView(view.dateLabel()) : inView(view.progressLabel());
        const QRect done = inView(view.doneButton());
        // QRect::bottom() is top + height - 1, so the -1 turns the difference into the empty rows
        // between them. For example, a bottom of 400 and a top of 415 leave 14 rows.
        EXPECT_EQ(done.top() - lastLine.bottom() - 1, 14);
        if (view.shareButton()) {
            // When Share exists it shares Done's row.
            EXPECT_EQ(inView(view.shareButton()).top(), done.top());
        }
        // Centred under the header: as much room above the badge as below the buttons, within a pixel of
        // rounding, the contents margin of 26 kept at the bottom.
        const int above = inView(view.badgeView()).top() - inView(view.closeButton()).bottom() - 1;
        // Room below is what remains after the 26-pixel contents margin. For example, a height of
        // 570 with Done's bottom at 500 gives 570 - 26 - 500 - 1 = 43.
        const int below = view.height() - 26 - done.bottom() - 1;
        // An odd amount of spare room can't split evenly, so a difference of one pixel is allowed.
        EXPECT_LE(std::abs(above - below), 1) << "above " << above << ", below " << below;
        // Even when centred, the buttons keep at least the column's 14 points above the bottom
        // margin.
        EXPECT_GE(below, 14);
    }
}

TEST_F(AchievementViews, EscapeCloseAndDoneEachDismissOncePerPress) {
    const struct {
        const char* name;
        // Each entry presses a different way: keys sent to the view or to a child, and clicks on
        // the two dismissing buttons.
        std::function<void(AchievementDetailView&)> press;
    } presses[] = {
        {"Escape on the view", [](AchievementDetailView& v) { QTest::keyClick(&v, Qt::Key_Escape); }},
        {"Escape on Done", [](AchievementDetailView& v) { QTest::keyClick(v.doneButton(), Qt::Key_Escape); }},
        {"Escape on Share",
         [](AchievementDetailView& v) { QTest::keyClick(v.shareButton(), Qt::Key_Escape); }},
        {"Return on the view", [](AchievementDetailView& v) { QTest::keyClick(&v, Qt::Key_Return); }},
        {"the close button",
         [](AchievementDetailView& v) { QTest::mouseClick(v.closeButton(), Qt::LeftButton); }},
        {"Done", [](AchievementDetailView& v) { QTest::mouseClick(v.doneButton(), Qt::LeftButton); }},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.name);
        int dismissed = 0;
        // A celebration model is used so that the Share button exists for the "Escape on Share"
        // case.
        AchievementDetailView view(model("little-stack", 250, kStamp, true), [&] { ++dismissed; });
        view.show();
        // Each case presses twice. The second press must count again, so a dismissal neither
        // closes nor disables the view, and one press never reaches the callback twice.
        press.press(view);
        EXPECT_EQ(dismissed, 1);
        press.press(view);
        EXPECT_EQ(dismissed, 2);
    }
}

TEST_F(AchievementViews, ShareQueuesOneMenuBelowTheButtonAndCopiesTheText) {
    std::vector<std::string> copied;
    std::vector<Bytes> images;
    // Only copyText and copyImage are recorded. saveImage is left empty, and its menu item is
    // still expected.
    AchievementShareActions actions{.copyText = [&](const std::string& text) { copied.push_back(text); },
                                    .copyImage = [&](const Bytes& png) { images.push_back(png); },
                                    .saveImage = {}};
    AchievementDetailView view(
        model("little-stack", 250, kStamp, true), [] {}, actions);
    view.show();
    QTest::mouseClick(view.shareButton(), Qt::LeftButton);
    // The second click lands while the first request is still waiting; the coordinator's
    // isPresenting flag makes it a no-op.
    QTest::mouseClick(view.shareButton(), Qt::LeftButton);
    EXPECT_TRUE(view.isSharing()) << "the request waits for the next turn";
    EXPECT_TRUE(view.sharingAnchor()->coordinator().isPresenting);
    // The menu is built on a later turn of the event loop, never inside the mouse press itself.
    EXPECT_TRUE(view.findChildren<QMenu*>().empty()) << "nothing is shown inside the press";
    // Running the loop until sharing ends lets the queued request show its menu.
    ASSERT_TRUE(waitFor([&] { return !view.isSharing(); }));
    const auto menus = view.findChildren<QMenu*>();
    ASSERT_EQ(menus.size(), 1u) << "two quick presses show one menu";
    QMenu* menu = menus.front();
    const auto menuActions = menu->actions();
    ASSERT_EQ(menuActions.size(), 3);
    EXPECT_EQ(menuActions[0]->text().toStdString(), texts::achievementShareCopyText());
    EXPECT_EQ(menuActions[1]->text().toStdString(), texts::achievementShareCopyImage());
    EXPECT_EQ(menuActions[2]->text().toStdString(), texts::achievementShareSaveImage());
    menuActions[0]->trigger();
    menuActions[1]->trigger();
    // The copied text is the name and the summary joined by a single newline.
    EXPECT_EQ(copied,
              std::vector<std::string>{row("little-stack").name + "\n" + row("little-stack").summary});
    ASSERT_EQ(images.size(), 1u);
    // A PNG signature alone is 8 bytes, so a larger size means there is image data after it.
    EXPECT_GT(images[0].size(), 8u);
    // Bytes 1 to 3 of the standard PNG signature spell "PNG".
    EXPECT_EQ(std::string(images[0].begin() + 1, images[0].begin() + 4), "PNG");
    // By the time the actions have run, the coordinator is no longer presenting, so a later press
    // can share again.
    EXPECT_FALSE(view.sharingAnchor()->coordinator().isPresenting);
}

TEST_F(AchievementViews, AMissingBadgeKeepsItsFrameAndSharesTheTextAlone) {
    auto definition = row("little-stack");
    // With an id that has no asset, the badge artwork lookup fails.
    definition.id = "no-such-badge";
    AchievementDetailView view(AchievementDetailModel(definition, 250, kStamp, true, "en-US", "UTC"), [] {});
    EXPECT_FALSE(view.hasBadgeArtwork());
    // The badge keeps its 210 by 210 frame, so the layout doesn't shift when artwork is missing.
    EXPECT_EQ(view.badgeView()->size(), QSize(210, 210));
    ASSERT_NE(view.sharingAnchor(), nullptr);
    const auto items = view.sharingAnchor()->shareItems();
    ASSERT_EQ(items.size(), 1u);
    // Without an image, the share items hold only the text.
    EXPECT_EQ(items[0].kind, AchievementShareItem::Kind::text);
}

TEST_F(AchievementViews, AShareRequestOfAViewGoneBeforeItsTurnDoesNothing) {
    auto view = std::make_unique<AchievementDetailView>(model("little-stack", 250, kStamp, true), [] {});
    view->show();
    // This queues a share request for a view that is destroyed before the request's turn comes.
    QTest::mouseClick(view->shareButton(), Qt::LeftButton);
    // A view still there, pressed after the first: once its menu shows, the first view's turn has passed.
    AchievementDetailView witness(model("bookmark", 25, kStamp, true), [] {});
    witness.show();
    // The witness queues its request after the first one's. Once the witness has shown its menu,
    // the first request's turn is over.
    QTest::mouseClick(witness.shareButton(), Qt::LeftButton);
    // The first view is destroyed while its request is still queued.
    view.reset();
    ASSERT_TRUE(waitFor([&] { return !witness.isSharing(); }));
    std::vector<QMenu*> shownMenus;
    // Every top-level widget is scanned, which catches a visible menu whatever it was parented to.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible()) shownMenus.push_back(menu);
    const auto witnessMenus = witness.findChildren<QMenu*>();
    EXPECT_EQ(shownMenus, std::vector<QMenu*>(witnessMenus.begin(), witnessMenus.end()))
        << "only the live view's menu is shown";
    // The menus are hidden so they don't stay up into later tests.
    for (QMenu* menu : shownMenus) menu->hide();
}

TEST_F(AchievementViews, EveryBadgeAssetExists) {
    QtAssetCatalog assets;
    // Each definition's badge is looked up as "Achievement." followed by its id, the same name the
    // detail view's artwork relies on.
    for (const auto& definition : CorvaneAchievementDefinition::all())
        EXPECT_TRUE(assets.hasImage("Achievement." + definition.id)) << definition.id;
}

TEST_F(AchievementViews, TheConfettiAnimatesOnlyWhileVisibleAndAnEmptyPaletteDrawsNothing) {
    AchievementConfettiView confetti;
    confetti.resize(520, 570);
    // The animation is tied to visibility: it is off before show, on while shown, and off again
    // after hide.
    EXPECT_FALSE(confetti.isAnimating());
    confetti.show();
    EXPECT_TRUE(confetti.isAnimating());
    confetti.hide();
    EXPECT_FALSE(confetti.isAnimating());

    auto draw = [](const std::vector<QColor>& colors) {
        QImage image(520, 570, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // paintFrame is static and takes the time directly, so one frame can be drawn with no view
        // or timer.
        AchievementConfettiView::paintFrame(painter, image.size(), 787000000.0, colors);
        painter.end();
        int inked = 0;
        // Every other pixel in both directions is sampled, a quarter of the image, which is enough
        // to find any drawn piece.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                if (qAlpha(image.pixel(x, y)) > 0) ++inked;
        return inked;
    };
    // An empty palette leaves every sampled pixel transparent.
    EXPECT_EQ(draw({}), 0);
    EXPECT_GT(draw({Qt::red}), 0);
    EXPECT_GT(draw(confetti.colors), 0);
    EXPECT_EQ(confetti.colors.size(), 7u);
}

// Where the pieces are at `seconds` in a view of `size`.
std::vector<QRectF> pieceRects(QSize size, double seconds) {
    // The array holds the most pieces there can be. confettiPieces returns how many it filled, and
    // only those are read.
    std::array<ConfettiPiece, kConfettiPieceCount> pieces;
    const std::size_t count = confettiPieces(size.width(), size.height(), seconds, 7, pieces);
    std::vector<QRectF> rects;
    for (std::size_t i = 0; i < count; ++i)
        rects.emplace_back(pieces[i].x, pieces[i].y, pieces[i].width, pieces[i].height);
    return rects;
}

TEST_F(AchievementViews, AFrameRepaintsOnlyWhereThePiecesWereAndAreAndDrawsThemThere) {
    double seconds = 787000000.0;
    AchievementConfettiView confetti;
    // With the clock injected, the test sets the frame time itself and can compute the same pieces
    // as the view.
    confetti.clock = [&] { return seconds; };
    confetti.resize(520, 570);
    confetti.show();
    const auto before = pieceRects(confetti.size(), seconds);
    // Exactly one frame's interval goes by between the "before" and "after" piece positions.
    seconds += AchievementConfettiView::kFrameMilliseconds / 1000.0;
    const QRegion changed = confetti.advanceFrame();
    const auto after = pieceRects(confetti.size(), seconds);

    std::int64_t area = 0;
    // The rectangles of a QRegion don't overlap, so summing their areas gives the region's area.
    for (const QRect& part : changed) area += std::int64_t(part.width()) * part.height();
    // A tenth of the view is 29,640 pixels, so a full-view repaint would fail this check.
    EXPECT_LT(area, 520 * 570 / 10) << "a few pieces, not the view";
    for (const auto* rects : {&before, &after})
        for (const QRectF& piece : *rects) {
            // Pieces can hang past the edges, so only their part inside the view must be
            // repainted.
            const QRect inside = piece.toAlignedRect() & confetti.rect();
            EXPECT_TRUE((QRegion(inside) - changed).isEmpty()) << piece.x() << "," << piece.y();
        }

    // The frame shows every piece where it is now, and nothing where a piece only was.
    QImage shown(confetti.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    // render paints the view as it stands after advanceFrame, giving the frame that would appear
    // on screen.
    confetti.render(&shown);
    for (const QRectF& piece : after) {
        const QPoint centre = piece.center().toPoint();
        if (confetti.rect().contains(centre)) {
            // A piece's centre is drawn almost opaque.
            EXPECT_GT(qAlpha(shown.pixel(centre)), 200) << centre.x();
        }
    }
    QRegion now;
    // The current pieces are grown by two pixels, so antialiased edges don't count as leftovers of
    // an old piece.
    for (const QRectF& piece : after) now += piece.toAlignedRect().adjusted(-2, -2, 2, 2);
    for (const QRectF& piece : before) {
        const QPoint centre = piece.center().toPoint();
        if (confetti.rect().contains(centre) && !now.contains(centre)) {
            // An old centre that no current piece covers must be clear, which shows the frame
            // leaves no trail.
            EXPECT_EQ(qAlpha(shown.pixel(centre)), 0) << centre.x();
        }
    }
}

TEST_F(AchievementViews, TheBadgeAndItsShadowAreDrawnOnceNotAtEveryFrame) {
    double seconds = 787000000.0;
    AchievementDetailView view(model("little-stack", 250, kStamp, true), [] {});
    // The clock is set before show, so every frame of the view's confetti uses the test's time.
    view.confettiView()->clock = [&] { return seconds; };
    view.show();
    auto* badge = view.badgeView();
    // drawing() is the cached image of the badge and its shadow, painted once and reused on every
    // frame.
    const QImage& drawing = badge->drawing();
    ASSERT_FALSE(drawing.isNull());
    const int margin = badge->shadowMargin();
    EXPECT_GT(margin, 0);
    // The size is compared in device-independent pixels, so the screen's scale factor doesn't
    // change the result.
    EXPECT_EQ(drawing.deviceIndependentSize().toSize(), QSize(210 + 2 * margin, 210 + 2 * margin));
    // The tinted shadow falls below the badge, outside its square.
    const QColor below = drawing.pixelColor(drawing.width() / 2, margin + 210 + 6);
    // Six pixels below the badge's square, in the middle column, the shadow is still visible.
    EXPECT_GT(below.alpha(), 0);
    EXPECT_GT(below.green(), below.red()) << "mint";
    // The drawing's view reaches past the badge by the margin on each side, so the shadow isn't
    // clipped.
    EXPECT_EQ(badge->drawingView()->geometry(), badge->geometry().adjusted(-margin, -margin, margin, margin));

    // QImage's cacheKey changes whenever the image is modified or replaced, so an equal key means
    // it was not repainted.
    const qint64 picture = drawing.cacheKey();
    QImage canvas(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (int frame = 0; frame < 3; ++frame) {
        seconds += AchievementConfettiView::kFrameMilliseconds / 1000.0;
        const QRegion changed = view.confettiView()->advanceFrame();
        // Only the changed region is rendered, as a real repaint does, so the badge under the
        // confetti gets repainted too.
        view.render(&canvas, changed.boundingRect().topLeft(), changed);
    }
    EXPECT_EQ(badge->drawing().cacheKey(), picture);

    AchievementDetailView locked(model("regular", 10, std::nullopt, false), [] {});
    auto* lockedBadge = locked.badgeView();
    // A locked badge has no shadow, so there is no margin and the drawing is exactly the badge.
    EXPECT_EQ(lockedBadge->shadowMargin(), 0);
    EXPECT_EQ(lockedBadge->drawing().deviceIndependentSize().toSize(), QSize(210, 210));
}

TEST_F(AchievementViews, TheStylingRunsOnALaterTurnAndOnlyForAWindowStillThere) {
    auto* window = new QWidget;
    auto* view = new AchievementDetailView(
        model("bookmark", 25, kStamp, false), [] {}, {}, window);
    auto* configurator = view->windowStyleConfigurator();
    // Right after construction the styling hasn't run; it waits for a later turn of the loop.
    EXPECT_EQ(configurator->styledCount(), 0) << "never inside the move into the window";
    ASSERT_TRUE(waitFor([&] { return configurator->styledCount() == 1; }));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    // No control starts with focus, Done included.
    EXPECT_EQ(window->focusWidget() == view->doneButton(), false) << "no control starts focused";

    // A window closed before its styling runs is left alone.
    auto* other = new QWidget;
    auto* second = new AchievementDetailView(
        model("bookmark", 25, kStamp, false), [] {}, {}, other);
    // The QPointer becomes null when the configurator is destroyed.
    QPointer<AchievementWindowStyleConfigurator> secondConfigurator = second->windowStyleConfigurator();
    // Deleting the window destroys its child view and the configurator before their styling turn
    // comes.
    delete other;
    // The short wait lets any posted styling run, which would crash or style a freed window if it
    // still fired.
    QTest::qWait(20);
    EXPECT_TRUE(secondConfigurator.isNull());
    // The first window is deleted here; deleting it also deletes the child view.
    delete window;
}

// A window without a compositor is cut to the rounded frame by a mask of whole pixels: every pixel the
// mask keeps is painted opaque, the frame's smooth edge included, so none shows the black of a window
// without alpha (dark arcs along the corners). A translucent window keeps its clear corners instead.
TEST_F(AchievementViews, EveryPixelTheMaskKeepsIsPaintedOpaqueAndATranslucentWindowHasClearCorners) {
    for (const bool translucent : {false, true}) {
        SCOPED_TRACE(translucent ? "translucent" : "masked");
        QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        if (translucent) window.setAttribute(Qt::WA_TranslucentBackground);
        // The window takes the view's own size, so the mask and the painted image line up pixel
        // for pixel.
        window.setFixedSize(AchievementDetailView::kWidth, AchievementDetailView::kHeight);
        auto* view = new AchievementDetailView(
            model("bookmark", 25, kStamp, false), [] {}, {}, &window);
        ASSERT_TRUE(waitFor([&] { return view->windowStyleConfigurator()->styledCount() == 1; }));
        // A mask is set only when the window isn't translucent.
        EXPECT_EQ(window.mask().isEmpty(), translucent);
        QImage painted(view->size(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        // Only the background is rendered, with the children left out, since the rounded frame is
        // what the mask cuts.
        view->render(&painted, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        if (translucent) {
            EXPECT_EQ(qAlpha(painted.pixel(0, 0)), 0);
            EXPECT_EQ(qAlpha(painted.pixel(view->width() - 1, view->height() - 1)), 0);
            continue;
        }
        int partial = 0;
        // QRect right() and bottom() are inclusive, so the loops visit every pixel the mask keeps.
        for (const QRect& rect : window.mask())
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    if (qAlpha(painted.pixel(x, y)) != 255) ++partial;
        EXPECT_EQ(partial, 0) << "pixels under the mask that are not opaque";
        // The corners themselves are cut.
        EXPECT_FALSE(window.mask().contains(QPoint(0, 0)));
        EXPECT_FALSE(window.mask().contains(QPoint(view->width() - 1, view->height() - 1)));
    }
}

TEST_F(AchievementViews, TheDesktopPanelIsTitledAndSizedAndItsDismissClosesIt) {
    QtMainLoop loop;
    SimApplication application;
    QtAchievementCelebrationWindows windows;
    AchievementCelebrationPresenter presenter(loop, &application);
    presenter.setWindows(&windows);
    // Two are queued, and only the first is shown until it is dismissed.
    presenter.enqueue(row("little-stack"), 250, kStamp);
    presenter.enqueue(row("three-day-table"), 7, kStamp);
    ASSERT_NE(presenter.panel(), nullptr);
    // windowOf finds the top-level QWidget behind a presented panel.
    QWidget* first = QtAchievementCelebrationWindows::windowOf(*presenter.panel());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle().toStdString(), texts::achievementUnlockedTitle());
    EXPECT_EQ(first->size(), QSize(520, 570));
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(first->windowFlags() & Qt::FramelessWindowHint);
    // Presenting brings the application forward exactly once.
    EXPECT_EQ(application.activateCount(), 1);
    auto* view = first->findChild<AchievementDetailView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->nameLabel()->text().toStdString(), row("little-stack").name);

    QTest::keyClick(view, Qt::Key_Escape);
    // The dismissed panel is released at once, and the next one follows on a later turn.
    EXPECT_EQ(presenter.panel(), nullptr);
    ASSERT_TRUE(waitFor([&] { return presenter.panel() != nullptr; }));
    QWidget* second = QtAchievementCelebrationWindows::windowOf(*presenter.panel());
    EXPECT_EQ(second->findChild<AchievementDetailView*>()->nameLabel()->text().toStdString(),
              row("three-day-table").name);

    // The window's own close (as the window manager's would) moves the queue on too.
    second->close();
    // A close from the window itself also releases the panel at once.
    EXPECT_EQ(presenter.panel(), nullptr);
    QTest::qWait(20);
    // After the wait, nothing is left queued: the second celebration was the last one.
    EXPECT_TRUE(presenter.pending().empty());
}

// The celebration moves by a drag on its background, though the view that fills it takes its keys; a press
// on Share, Done or the close button stays that control's. Here no window manager is asked, so the window
// follows the pointer itself.
TEST_F(AchievementViews, TheCelebrationMovesByItsBackgroundAndItsControlsKeepTheirPresses) {
    struct Case {
        const char* name;
        std::function<QWidget*(AchievementDetailView&)> part;  // pressed at its centre; none: the background
        bool moves;
        bool dismissed;
        bool shares;
    };
    const Case cases[] = {
        {"the background", {}, true, false, false},
        {"the name", [](AchievementDetailView& v) -> QWidget* { return v.nameLabel(); }, true, false, false},
        {"Done", [](AchievementDetailView& v) -> QWidget* { return v.doneButton(); }, false, true, false},
        {"the close button", [](AchievementDetailView& v) -> QWidget* { return v.closeButton(); }, false,
         true, false},
        {"Share", [](AchievementDetailView& v) -> QWidget* { return v.shareButton(); }, false, false, true},
    };
    // One windows object serves every case, and each case builds and presents its own panel.
    QtAchievementCelebrationWindows windows;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int dismissed = 0;
        auto panel = windows.makePanel(AchievementCelebration{row("little-stack"), 250, kStamp},
                                       {.onDismiss = [&] { ++dismissed; }, .windowWillClose = {}});
        panel->present();
        QWidget* window = QtAchievementCelebrationWindows::windowOf(*panel);
        auto* view = window->findChild<AchievementDetailView*>();
        // The wait lets the styling finish before the drag, so the drag works on the window as it
        // will finally be set up.
        ASSERT_TRUE(waitFor([&] { return view->windowStyleConfigurator()->styledCount() == 1; }));
        // Between the left edge and the badge, under the header: nothing but the gradient.
        const QPoint at = c.part ? c.part(*view)->mapTo(window, c.part(*view)->rect().center())
                                 : QPoint(12, AchievementDetailView::kHeight / 2);
        // Events go through the QWindow, so they pass Qt's full dispatch as a real pointer's
        // would.
        QWindow* handle = window->windowHandle();
        const QPoint before = window->pos();
        const QPoint start = handle->mapToGlobal(at);
        const QPoint by(6, 4);
        QTest::mousePress(handle, Qt::LeftButton, {}, at);
        // The pointer moves in three steps, to (2,1), (4,3) and (6,4), since QPoint division
        // rounds. Each step is mapped from global coordinates because the window may already have
        // followed the pointer.
        for (int step = 1; step <= 3; ++step)
            QTest::mouseMove(handle, handle->mapFromGlobal(start + by * step / 3));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(start + by));
        // A background drag moves the window by exactly (6,4). A press on a control leaves it
        // where it was.
        EXPECT_EQ(window->pos(), c.moves ? before + by : before)
            << "from " << before.x() << "," << before.y() << " to " << window->x() << "," << window->y();
        EXPECT_EQ(dismissed, c.dismissed ? 1 : 0);
        // Share counts whether its request is still waiting or its menu has already been built.
        EXPECT_EQ(view->isSharing() || !view->findChildren<QMenu*>().empty(), c.shares);
    }
}

}  // namespace
}  // namespace corvane
