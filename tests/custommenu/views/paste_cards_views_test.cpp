// The rows of a clip's submenu offscreen: the strip of paste-option buttons (heights, widths, what a
// click does, how a disabled or hovered button looks, artwork versus symbol), the preview cards (a click
// anywhere on the card, hover, lighting, the text, rich text and image contents) and the rich preview
// text (styles from the runs, no resource loaded).
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>
#include <functional>

#include "custommenu/custom_menu_layout.h"
#include "custommenu/views/custom_menu_view.h"
#include "custommenu/views/paste_option_strip.h"
#include "custommenu/views/preview_card_row.h"
#include "custommenu/views/rich_clipboard_preview_text.h"
#include "platform/desktop/qt_html_converter.h"
#include "viewkit/qt_image.h"
#include "viewkit/qt_rich_text.h"
#include "viewkit/resourceless_text_document.h"
#include "views_fixture.h"

namespace corvane {
namespace {

using testing_custommenu_views::app;
using testing_custommenu_views::processUntil;

// Every command made here uses pasteRecentSnippetWithMode; only the title differs.
CustomMenuCommandPtr command(const std::string& title) {
    return CustomMenuCommand::make(*MenuItem::make(title, MenuAction::pasteRecentSnippetWithMode));
}

// withCommand false leaves node.command empty, which the button tests expect to disable the button
// even when enabled is true.
CustomMenuNode pasteOption(const std::string& title, const std::string& symbol, bool enabled = true,
                           bool withCommand = true) {
    CustomMenuNode node;
    node.id = "option-" + title;
    node.title = title;
    node.isEnabled = enabled;
    if (withCommand) node.command = command(title);
    node.presentation = CustomMenuNodePresentation::pasteOption(symbol);
    return node;
}

// The widget drawn on an opaque background of `colour`, as it shows on its surface.
QImage rendered(QWidget& widget, QColor colour = Qt::white) {
    // Filled first so that pixels the widget leaves unpainted keep colour, since the render below
    // adds only the widget and its children.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Takes the lowest qGray over the area, bounds included; an empty area gives 255.
int darkestGrey(const QImage& image, QRect area) {
    int darkest = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// The bounding box of the pixels in `area` that differ from `background` by more than a trace.
QRect inkBounds(const QImage& image, QRect area, QRgb background) {
    // Sums the red, green and blue differences and ignores alpha; a pixel counts as ink above 24,
    // and if none does the result is a null QRect.
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int difference = std::abs(qRed(p) - qRed(background)) +
                                   std::abs(qGreen(p) - qGreen(background)) +
                                   std::abs(qBlue(p) - qBlue(background));
            if (difference > 24) bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

// ---- the strip

TEST(PasteOptionStripRow, HeightHasRoomForTheLineOnlyWhenAsked) {
    app();
    struct Case {
        const char* name;
        std::vector<CustomMenuNode> nodes;
        bool lineBelow;
        int height;
    };
    const std::vector<Case> cases = {
        {"four options, rows below",
         {pasteOption("Plain", "doc.plaintext"), pasteOption("Edit", "pencil"),
          pasteOption("Image", "paintbrush"), pasteOption("Keep", "clipboard")},
         true,
         95},
        {"four options, last in the column",
         {pasteOption("Plain", "doc.plaintext"), pasteOption("Edit", "pencil"),
          pasteOption("Image", "paintbrush"), pasteOption("Keep", "clipboard")},
         false,
         86},
        {"one option with a line", {pasteOption("Plain", "doc.plaintext")}, true, 95},
    };
    for (const Case& c : cases) {
        PasteOptionStripRow strip(c.nodes, c.lineBelow, nullptr);
        // Keeps the strip's own height and sets only the width to 420.
        strip.resize(420, strip.height());
        strip.show();
        QApplication::processEvents();
        EXPECT_EQ(strip.height(), c.height) << c.name;
        EXPECT_EQ(strip.hasLineBelow(), c.lineBelow) << c.name;
        ASSERT_EQ(strip.buttons().size(), c.nodes.size()) << c.name;
        // Equal widths, 6 apart, 5 from the sides, 4 from the top; all the height the column gives them.
        const auto& buttons = strip.buttons();
        const QPoint first = buttons.front()->mapTo(&strip, QPoint(0, 0));
        EXPECT_EQ(first, QPoint(5, 4)) << c.name;
        const QPoint last = buttons.back()->mapTo(&strip, QPoint(buttons.back()->width(), 0));
        // 420 - 5: the last button ends 5 from the right side. With four buttons, 420 - 10 - 3 × 6
        // = 392, so each is 98 wide.
        EXPECT_EQ(last.x(), 415) << c.name;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            // Within one point, allowing for rounding when the width does not divide evenly.
            EXPECT_LE(std::abs(buttons[i]->width() - buttons[0]->width()), 1) << c.name << " button " << i;
            EXPECT_EQ(buttons[i]->height(), 78) << c.name;
            if (i > 0) {
                EXPECT_EQ(buttons[i]->x() - (buttons[i - 1]->x() + buttons[i - 1]->width()), 6) << c.name;
            }
        }
    }
}

TEST(PasteOptionStripRow, LineIsDrawnUnderTheStrip) {
    app();
    for (bool lineBelow : {true, false}) {
        PasteOptionStripRow row({pasteOption("Plain", "doc.plaintext")}, lineBelow, nullptr);
        row.resize(420, row.height());
        const QImage image = rendered(row);
        // The hairline sits 4 below the strip, 8 in from each side.
        const int strip = PasteOptionStripRow::kStripHeight;
        const QRect bounds =
            inkBounds(image, QRect(0, strip, 420, image.height() - strip), qRgb(255, 255, 255));
        if (lineBelow) {
            // 404 = 420 - 2 × 8.
            EXPECT_EQ(bounds, QRect(8, strip + 4, 404, 1));
        } else {
            EXPECT_TRUE(bounds.isNull());
        }
    }
}

TEST(PasteOptionIconButton, EnabledWithACommandAndRunsItOnlyThen) {
    app();
    struct Case {
        const char* name;
        CustomMenuNode node;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {"enabled with a command", pasteOption("Paste as plain text", "doc.plaintext"), true},
        {"enabled without a command", pasteOption("Paste with edit", "pencil", true, false), false},
        {"disabled with a command", pasteOption("Edit image", "paintbrush", false, true), false},
    };
    for (const Case& c : cases) {
        std::vector<CustomMenuCommandPtr> performed;
        PasteOptionStripRow strip({c.node}, false,
                                  [&](CustomMenuCommandPtr cmd) { performed.push_back(cmd); });
        strip.resize(420, strip.height());
        strip.show();
        // Waits for the window to be exposed so that the mouse click below reaches it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip)) << c.name;
        PasteOptionIconButton* button = strip.buttons().at(0);
        EXPECT_EQ(button->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(button->toolTip().toStdString(), c.node.title) << c.name;
        EXPECT_EQ(button->accessibleName().toStdString(), c.node.title) << c.name;
        // The button's symbol is the one stored in the node's PasteOption presentation.
        EXPECT_EQ(button->systemImage(),
                  std::get<CustomMenuNodePresentation::PasteOption>(c.node.presentation.value).systemImage);

        // A real click through the window, as the pointer gives it.
        QTest::mouseClick(strip.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          button->mapTo(&strip, button->rect().center()));
        QApplication::processEvents();
        if (c.enabled) {
            ASSERT_EQ(performed.size(), 1u) << c.name;
            // The very command pointer from the node is passed back, not a copy made from its
            // title.
            EXPECT_EQ(performed[0], c.node.command) << c.name;
        } else {
            EXPECT_TRUE(performed.empty()) << c.name;
        }
    }
}

TEST(PasteOptionIconButton, DisabledButtonIsDrawnAtReducedOpacity) {
    app();
    PasteOptionIconButton enabled("Keep clipboard", "clipboard", true, nullptr);
    PasteOptionIconButton disabled("Keep clipboard", "clipboard", false, nullptr);
    enabled.resize(96, PasteOptionIconButton::kHeight);
    disabled.resize(96, PasteOptionIconButton::kHeight);
    const QImage on = rendered(enabled);
    const QImage off = rendered(disabled);
    const QRect area = on.rect();
    const int darkOn = darkestGrey(on, area);
    const int darkOff = darkestGrey(off, area);
    // On white, a pixel at opacity 0.45 keeps 45 % of its distance from white.
    EXPECT_LT(darkOn, 160);
    // For example, if darkOn is 100 its distance from white is 155, so darkOff should be near 255
    // - 0.45 × 155 ≈ 185, within 8.
    EXPECT_NEAR(255 - darkOff, 0.45 * (255 - darkOn), 8);
}

TEST(PasteOptionIconButton, HoveringTintsTheButtonWithTheAccent) {
    app();
    PasteOptionIconButton button("Paste with edit", "pencil", true, nullptr);
    button.resize(96, PasteOptionIconButton::kHeight);
    QPalette palette = button.palette();
    palette.setColor(QPalette::Highlight, QColor(0, 0, 255));
    button.setPalette(palette);
    // Sampled near the lower-left corner of the 96-wide button, in its background rather than its
    // icon.
    const QRgb before = rendered(button).pixel(4, 60);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.isHovering());
    const QRgb during = rendered(button).pixel(4, 60);
    // The highlight is set to pure blue, so a tint lowers red and leaves blue above red.
    EXPECT_LT(qRed(during), qRed(before));
    EXPECT_GT(qBlue(during), qRed(during));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.isHovering());
    // After the leave event the pixel is exactly as before, with no tint left over.
    EXPECT_EQ(rendered(button).pixel(4, 60), before);
}

TEST(PasteOptionIconButton, ArtworkFillsThirtyTwoAndASymbolEighteen) {
    app();
    struct Case {
        const char* symbol;
        int minSide, maxSide;
    };
    // The artwork's tile covers 56 of its 64 units; a symbol stays inside its 18-point box.
    const Case cases[] = {{"doc.plaintext", 26, 32}, {"clipboard", 26, 32}, {"pencil", 26, 32},
                          {"paintbrush", 26, 32},    {"doc.text", 8, 18},   {"text.quote", 8, 18}};
    for (const Case& c : cases) {
        PasteOptionIconButton button("Option", c.symbol, true, nullptr);
        button.resize(96, PasteOptionIconButton::kHeight);
        const QImage image = rendered(button);
        // x = 2 lies at the button's edge, away from the centred icon.
        const QRgb fill = image.pixel(2, 36);                            // the button's own background
        // Searches x 8 to 87 and y 0 to 38 against that fill.
        const QRect icon = inkBounds(image, QRect(8, 0, 80, 39), fill);  // clear of the corners
        EXPECT_GE(icon.width(), c.minSide) << c.symbol;
        EXPECT_LE(icon.width(), c.maxSide) << c.symbol;
        EXPECT_LE(icon.height(), c.maxSide) << c.symbol;
        // 48 is half the 96-point width, so the icon must be centred.
        EXPECT_NEAR(icon.center().x(), 48, 2) << c.symbol;
    }
}

TEST(PasteOptionSymbols, EverySymbolOfTheStripAndCardsIsDrawnWithoutAnIconTheme) {
    app();
    const QString theme = QIcon::themeName();
    // With no theme set, each symbol has to be drawn without a theme icon; the old theme is put
    // back at the end.
    QIcon::setThemeName(QString());
    for (const char* symbol : {"text.quote", "photo", "doc.plaintext", "pencil", "paintbrush", "clipboard"}) {
        const QPixmap pixmap = pixmapForImage(ImageRef{symbol, nullptr, true}, QSize(18, 18), QPalette());
        ASSERT_FALSE(pixmap.isNull()) << symbol;
        // Drawn on white, the symbol's ink shows.
        QImage image(pixmap.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter(&image).drawPixmap(0, 0, pixmap);
        const QRect ink = inkBounds(image, image.rect(), qRgb(255, 255, 255));
        EXPECT_GE(ink.width(), 8) << symbol;
        EXPECT_GE(ink.height(), 8) << symbol;
    }
    QIcon::setThemeName(theme);
}

// ---- the cards

CustomMenuNode textPreview() {
    // The title is "hello" and the tool tip holds two lines, which the tool tip test tells apart.
    CustomMenuNode node;
    node.id = "preview";
    node.title = "hello";
    node.toolTip = "hello world\nsecond line";
    node.command = command("preview");
    node.presentation = CustomMenuNodePresentation::multilinePreview();
    return node;
}

RichText styledText() {
    RichTextBuilder builder;
    RichTextAttributes bold;
    // The rich-text test below expects this run bold at pixel size 15.
    bold.font = RichTextFont{15, true, false, true};
    bold.foreground = RichTextColor::ofRole(RichTextColorRole::label);
    builder.append(u"Bold", bold);
    RichTextAttributes link;
    link.font = RichTextFont{13, false, true, true};
    link.link = "https://example.com/";
    link.underline = true;
    link.foreground = RichTextColor::ofRole(RichTextColorRole::link);
    builder.append(u" link", link);
    RichTextAttributes marked;
    marked.background = RichTextColor::rgb(255, 255, 0);
    builder.append(u" marked\n", marked);
    // The first paragraph is closed with false and the next with true; the rich-text test expects
    // only "one" and "two" to end up in a list.
    builder.closeParagraph(false);
    builder.append(u"one\n", {});
    builder.closeParagraph(true);
    builder.append(u"two", {});
    return builder.finish(true);
}

// Without an image the node has the image presentation but no imagePreview data, so the card shows
// only its caption.
CustomMenuNode imagePreview(bool withImage) {
    CustomMenuNode node;
    node.id = "image";
    node.title = "Image 40 × 20";
    node.toolTip = "not shown for images";
    node.command = command("image");
    node.presentation = CustomMenuNodePresentation::imagePreview();
    if (withImage) {
        QImage red(40, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
        // No shared picture is given here; tests that need one set their own.
        node.imagePreview = CustomMenuImagePreview{
            SharedBytes(Bytes(reinterpret_cast<const std::uint8_t*>(png.constData()),
                              reinterpret_cast<const std::uint8_t*>(png.constData()) + png.size())),
            40, 20, nullptr};
    }
    return node;
}

TEST(PreviewCardRow, ClickAnywhereOnTheCardActivatesIt) {
    app();
    struct Case {
        const char* name;
        CustomMenuNode node;
        int height;
    };
    CustomMenuNode rich = textPreview();
    rich.attributedPreview = styledText();
    CustomMenuNode withShortcut = textPreview();
    withShortcut.shortcut = "⌘1";
    const std::vector<Case> cases = {
        {"plain text", textPreview(), 80},
        {"plain text with a shortcut", withShortcut, 80},
        {"rich text", rich, 120},
        {"image", imagePreview(true), 161},
    };
    for (const Case& c : cases) {
        int activations = 0;
        PreviewCardRow row(
            c.node, c.height, [&] { ++activations; }, nullptr);
        row.resize(420, row.height());
        row.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&row)) << c.name;
        QWindow* window = row.windowHandle();
        // On the content (the text or the picture), on the caption, and in the card's padding.
        for (QPoint at : {QPoint(60, 45), QPoint(30, 15), QPoint(410, row.height() - 3)}) {
            activations = 0;
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
            QApplication::processEvents();
            EXPECT_EQ(activations, 1) << c.name << " at " << at.x() << "," << at.y();
        }
        // Outside the card (the row's side padding), and a press that ends off the card.
        activations = 0;
        // x = 2 is the row's side padding, outside the card.
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(2, 40));
        // Pressed on the card but released at x = 418, off the card, so this must not activate it
        // either.
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(60, 45));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(418, 45));
        QApplication::processEvents();
        EXPECT_EQ(activations, 0) << c.name;
        if (row.richText()) {
            // The text is not selectable and takes no pointer events of its own.
            EXPECT_EQ(row.richText()->textInteractionFlags(), Qt::NoTextInteraction);
            EXPECT_FALSE(row.richText()->textCursor().hasSelection());
            // No child at a point over the text means the rich text view takes no mouse events, so
            // the card gets them.
            EXPECT_EQ(row.childAt(QPoint(60, 45)), nullptr) << c.name;
        }
    }
}

TEST(PreviewCardRow, HoverReportsToTheCallerWhoDecidesTheLight) {
    app();
    std::vector<bool> hovers;
    PreviewCardRow row(textPreview(), 80, nullptr, [&](bool inside) { hovers.push_back(inside); });
    row.resize(420, 80);
    QPalette palette = row.palette();
    palette.setColor(QPalette::Highlight, QColor(0, 0, 255));
    row.setPalette(palette);
    // Sampled near the top of the card, where lighting shows.
    const QRgb unlit = rendered(row).pixel(200, 4);

    QEnterEvent enter(QPointF(50, 40), QPointF(50, 40), row.mapToGlobal(QPointF(50, 40)));
    QApplication::sendEvent(&row, &enter);
    // Entering only reports to the callback; lighting is left to whoever calls setLit.
    EXPECT_FALSE(row.isLit()) << "the row does not light itself";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&row, &leave);
    EXPECT_EQ(hovers, (std::vector<bool>{true, false}));

    row.setLit(true);
    EXPECT_TRUE(row.isLit());
    const QRgb lit = rendered(row).pixel(200, 4);
    EXPECT_GT(qBlue(lit), qRed(lit)) << "lit with the accent";
    EXPECT_NE(lit, unlit);
    row.setLit(false);
    EXPECT_EQ(rendered(row).pixel(200, 4), unlit);
}

TEST(PreviewCardRow, ToolTipAndKindFollowTheNode) {
    app();
    struct Case {
        const char* name;
        CustomMenuNode node;
        PreviewCardRow::Kind kind;
        QString toolTip;
    };
    CustomMenuNode titleOnly = textPreview();
    // With no tool tip the card falls back to the title; an image card uses its title even though
    // its node has a tool tip.
    titleOnly.toolTip.reset();
    const std::vector<Case> cases = {
        {"text with a tool tip", textPreview(), PreviewCardRow::Kind::text, "hello world\nsecond line"},
        {"text without one", titleOnly, PreviewCardRow::Kind::text, "hello"},
        {"image", imagePreview(true), PreviewCardRow::Kind::image, "Image 40 × 20"},
    };
    for (const Case& c : cases) {
        PreviewCardRow row(c.node, 100, nullptr, nullptr);
        EXPECT_EQ(row.kind(), c.kind) << c.name;
        EXPECT_EQ(row.toolTip(), c.toolTip) << c.name;
    }
}

TEST(PreviewCardRow, TextCardShowsTheTextAndTheShortcut) {
    app();
    CustomMenuNode node = textPreview();
    node.shortcut = "⌘1";
    PreviewCardRow row(node, 80, nullptr, nullptr);
    row.resize(420, 80);
    row.show();
    QApplication::processEvents();
    // A node with no attributedPreview gets no rich text view.
    EXPECT_EQ(row.richText(), nullptr);
    bool shortcutShown = false;
    for (QLabel* label : row.findChildren<QLabel*>())
        if (label->text() == QStringLiteral("⌘1")) shortcutShown = label->isVisible();
    EXPECT_TRUE(shortcutShown);
    // The caption at the top, the text below it: ink in both.
    const QImage image = rendered(row);
    // The card's own colour, sampled near its top, is the background for the ink searches below.
    const QRgb card = image.pixel(200, 3);
    // The caption is looked for in y 10 to 23, the text in y 31 to 69.
    EXPECT_FALSE(inkBounds(image, QRect(15, 10, 200, 14), card).isNull()) << "caption";
    const QRect text = inkBounds(image, QRect(15, 31, 300, 39), card);
    EXPECT_FALSE(text.isNull()) << "text";
    EXPECT_LE(text.left(), 17) << "the text starts at the left";
}

TEST(PreviewCardRow, TextCardShowsTheRichTextWithItsStyles) {
    app();
    CustomMenuNode node = textPreview();
    node.attributedPreview = styledText();
    PreviewCardRow row(node, 120, nullptr, nullptr);
    row.resize(420, 120);
    row.show();
    QApplication::processEvents();
    ASSERT_NE(row.richText(), nullptr);
    QTextDocument* document = row.richText()->document();
    EXPECT_EQ(document->toPlainText(), QStringLiteral("Bold link marked\none\ntwo"));
    // 41 is the part of the card's height that is not text, the same 41 the cut case below adds to
    // two line heights.
    EXPECT_EQ(row.richText()->height(), 120 - 41);
    const QTextCharFormat bold =
        QTextCursor(document->findBlockByNumber(0)).block().begin().fragment().charFormat();
    EXPECT_EQ(bold.fontWeight(), QFont::Bold);
    const QImage image = rendered(row);
    const QRect text = inkBounds(image, QRect(15, 31, 390, 79), image.pixel(200, 3));
    EXPECT_FALSE(text.isNull());
}

TEST(PreviewCardRow, LongRichTextIsFilledOnlyAsFarAsTheCardCanShow) {
    app();
    struct Case {
        const char* name;
        std::u16string text;
        QString shownStart;
        int maxLength;  // in UTF-16 units
        int blocks;
    };
    std::u16string manyParagraphs;
    // Each paragraph is 12 units including its newline, so a limit of 18 paragraphs allows at most
    // 18 × 12 = 216 units.
    for (int i = 0; i < 40; ++i)
        manyParagraphs += u"paragraph " + std::u16string(1, char16_t(u'A' + i % 26)) + u"\n";
    std::u16string oneLongParagraph;
    // Eleven units a piece: the limit of 18 × 420 units falls between the halves of an emoji.
    while (oneLongParagraph.size() < 100000) oneLongParagraph += u"ab\U0001F600 wordcd";
    const std::vector<Case> cases = {
        {"forty short paragraphs", manyParagraphs, QStringLiteral("paragraph A\nparagraph B"), 18 * 12, 18},
        {"one paragraph of 100 000 units", oneLongParagraph, QStringLiteral("ab\U0001F600 wordcdab"),
         18 * 420 - 1, 1},
        {"a short text is whole", u"short\ntext", QStringLiteral("short\ntext"), 10, 2},
    };
    for (const Case& c : cases) {
        RichTextBuilder builder;
        std::size_t start = 0;
        // Cuts the text at each newline, keeping the newline in the appended piece; if the text
        // ends in a newline, the last pass appends an empty piece.
        for (std::size_t i = 0; i <= c.text.size(); ++i) {
            if (i < c.text.size() && c.text[i] != u'\n') continue;
            builder.append(std::u16string_view(c.text).substr(start, std::min(i + 1, c.text.size()) - start),
                           {});
            builder.closeParagraph(false);
            start = i + 1;
        }
        CustomMenuNode node = textPreview();
        node.attributedPreview = builder.finish();
        PreviewCardRow row(node, 400, nullptr, nullptr);
        ASSERT_NE(row.richText(), nullptr);
        const QString shown = row.richText()->document()->toPlainText();
        EXPECT_TRUE(shown.startsWith(c.shownStart)) << c.name;
        EXPECT_LE(shown.size(), c.maxLength) << c.name;
        EXPECT_EQ(row.richText()->document()->blockCount(), c.blocks) << c.name;
        EXPECT_FALSE(shown.back().isHighSurrogate()) << c.name << ": an emoji is never cut in half";
        // What is shown is the start of the text itself, and the card shows it from its first line.
        EXPECT_EQ(shown, QString::fromStdU16String(c.text).left(shown.size())) << c.name;
        // After a resize the view must still start at its first line, not scroll to some other
        // point.
        row.resize(360, 400);
        row.show();
        QApplication::processEvents();
        EXPECT_EQ(row.richText()->verticalScrollBar()->value(), 0) << c.name;
    }
}

TEST(PreviewCardRow, ImageCardDrawsThePictureOrOnlyItsCaption) {
    app();
    for (bool withImage : {true, false}) {
        PreviewCardRow row(imagePreview(withImage), 161, nullptr, nullptr);
        row.resize(420, 161);
        // Decoded off the main thread: the card is drawn at once, the picture once it is there.
        ASSERT_EQ(row.picture() != nullptr, withImage);
        if (withImage) {
            ASSERT_TRUE(processUntil([&] { return row.picture()->isFinished(); }));
            EXPECT_EQ(row.image().size(), QSize(40, 20));
        }
        EXPECT_EQ(row.image().isNull(), !withImage);
        const QImage image = rendered(row);
        // The picture is fitted into the 120-high content, centred across the card.
        const QRgb centre = image.pixel(210, 31 + 60);
        if (withImage) {
            EXPECT_GT(qRed(centre), 200);
            EXPECT_LT(qGreen(centre), 60);
            // Aspect fit: 2:1 in a box wider than twice its height is 240 × 120, centred.
            const QRect red = inkBounds(image, QRect(15, 31, 390, 120), image.pixel(200, 3));
            // A 2:1 picture fitted to a height of 120 is 240 wide, which fits within the 390 width
            // searched.
            EXPECT_NEAR(red.width(), 240, 3);
            EXPECT_NEAR(red.center().x(), 210, 2);
        } else {
            EXPECT_TRUE(inkBounds(image, QRect(15, 31, 390, 120), image.pixel(200, 3)).isNull());
        }
    }
}

// A plain text card is as high as its text at every width, with a shortcut beside it or without, so it
// shows the whole text; a text that does not fit (past the line limit, or in a card made too low) ends
// in an ellipsis instead of a line cut off.
TEST(PreviewCardRow, APlainTextCardShowsItsWholeTextOrEndsInAnEllipsis) {
    app();
    QtCustomMenuTextMeasurer measurer;
    const std::vector<std::string> texts = {
        "The black cat sleeps in the bed of the grandmother",
        "The black cat sleeps in the bed of the grandmother, and the dog sleeps on the floor beside it "
        "until the morning comes.",
        "first line\n\nthird line after an empty one",
    };
    for (const std::string& text : texts) {
        for (const int width : {420, 360, 300}) {
            for (const bool withShortcut : {false, true}) {
                SCOPED_TRACE(text + " at " + std::to_string(width) +
                             (withShortcut ? " with a shortcut" : ""));
                CustomMenuNode node = textPreview();
                node.toolTip = text;
                if (withShortcut) node.shortcut = "⌃⇧1";
                // Each card is made as high as the layout measures it at that width, with or
                // without the shortcut.
                const int height = int(multilinePreviewHeight(node, width, &measurer));
                PreviewCardRow row(node, height, nullptr, nullptr);
                row.resize(width, height);
                row.show();
                QApplication::processEvents();
                const QStringList lines = row.shownTextLines();
                ASSERT_FALSE(lines.isEmpty());
                EXPECT_FALSE(lines.back().endsWith(QChar(0x2026))) << lines.join(u'|').toStdString();
                // Each wrapped line keeps its text; the lines together are the whole text.
                QString joined;
                for (const QString& line : lines) joined += line;
                QString whole = QString::fromStdString(text);
                whole.remove(QLatin1Char('\n'));
                EXPECT_EQ(joined.remove(QLatin1Char(' ')), whole.remove(QLatin1Char(' ')));
            }
        }
    }

    struct Cut {
        const char* what;
        std::string text;
        // 0 means the card takes the measured height.
        int height;  // none: as measured
        int lines;
    };
    std::string thirtyLines;
    for (int i = 0; i < 30; ++i) thirtyLines += "line " + std::to_string(i) + "\n";
    const std::vector<Cut> cuts = {
        {"past the line limit", thirtyLines, 0, kPreviewMaxLines},
        {"a card lower than its text", "one\ntwo\nthree\nfour\nfive",
         41 + 2 * int(std::ceil(measurer.lineHeight(13))), 2},
        {"a long line wrapped past the line limit", std::string(6000, 'x'), 0, kPreviewMaxLines},
    };
    for (const Cut& c : cuts) {
        CustomMenuNode node = textPreview();
        node.toolTip = c.text;
        const int height = c.height ? c.height : int(multilinePreviewHeight(node, 420, &measurer));
        PreviewCardRow row(node, height, nullptr, nullptr);
        row.resize(420, height);
        row.show();
        QApplication::processEvents();
        const QStringList lines = row.shownTextLines();
        EXPECT_EQ(lines.size(), c.lines) << c.what;
        ASSERT_FALSE(lines.isEmpty()) << c.what;
        EXPECT_TRUE(lines.back().endsWith(QChar(0x2026))) << c.what << ": " << lines.back().toStdString();
        // The last line, ellipsis included, must still fit within the 420-wide card.
        EXPECT_LE(QFontMetricsF(row.font()).horizontalAdvance(lines.back()), 420) << c.what;
    }
}

// A rich preview is measured as it is drawn: a large heading makes the card higher than the same text
// in the 13-point plain font, and the card shows the whole of a short clip.
TEST(PreviewCardRow, ARichPreviewIsAsHighAsItsRichText) {
    app();
    RichTextBuilder builder;
    RichTextAttributes heading;
    heading.font = RichTextFont{40, true, false, true};
    builder.append(u"Release notes\n", heading);
    builder.closeParagraph(false);
    builder.append(u"one short line", {});
    CustomMenuNode node = textPreview();
    node.toolTip = "Release notes\none short line";
    node.attributedPreview = builder.finish(true);
    QtCustomMenuTextMeasurer measurer;
    const double rich = multilinePreviewHeight(node, 360, &measurer);
    CustomMenuNode plain = node;
    plain.attributedPreview.reset();
    const double plainHeight = multilinePreviewHeight(plain, 360, &measurer);
    // The same text with no rich preview is measured in the plain 13-point font, for comparison.
    EXPECT_GE(rich, plainHeight + 24) << "the 40-point line is at least 24 points higher than a 13-point one";

    PreviewCardRow row(node, int(rich), nullptr, nullptr);
    row.resize(360, int(rich));
    row.show();
    QApplication::processEvents();
    ASSERT_NE(row.richText(), nullptr);
    // The document fits within the view's height, allowing one point, so nothing is cut off.
    EXPECT_LE(row.richText()->document()->size().height(), row.richText()->height() + 1);
}

// A large picture is decoded once for all the cards of its clip, at the size the widest card shows it.
TEST(PreviewCardRow, ALargePictureIsDecodedOnceAtTheCardsSize) {
    app();
    QImage wide(4000, 2000, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(wide.save(&buffer, "PNG"));
    CustomMenuNode node = imagePreview(false);
    node.imagePreview = CustomMenuImagePreview{SharedBytes(Bytes(png.begin(), png.end())), 4000, 2000,
                                               std::make_shared<ClipPreviewPicture>()};
    PreviewCardRow first(node, 361, nullptr, nullptr);
    first.resize(420, 361);
    // Rendered before the decode is done, so it shows only the frame.
    const QImage frameOnly = rendered(first);
    ASSERT_TRUE(processUntil([&] { return first.picture()->isFinished(); }));
    const QSize decoded = first.image().size();
    const double ratio = qGuiApp->devicePixelRatio();
    // The decoded width is at most the 390-point content width times the screen's pixel ratio, far
    // below the source's 4000.
    EXPECT_LE(decoded.width(), std::ceil(390 * ratio));
    EXPECT_NEAR(decoded.width(), 2 * decoded.height(), 2);
    // begin() returning false means a decode has already begun for this picture.
    EXPECT_FALSE(first.picture()->begin()) << "a decode was started already";
    // Another card of the clip has the picture from the start.
    PreviewCardRow second(node, 361, nullptr, nullptr);
    EXPECT_EQ(second.picture(), first.picture());
    // Equal cache keys show that the second card draws the same decoded image, with no new decode.
    EXPECT_EQ(second.image().cacheKey(), first.image().cacheKey());
    second.resize(420, 361);
    const QImage drawn = rendered(second);
    // 31 + 160 is the middle of the 320-high content of a 361-high card; it is blue here, while
    // the first drawing, made before the decode, had no picture.
    EXPECT_GT(qBlue(drawn.pixel(210, 31 + 160)), 200);
    EXPECT_LT(qRed(drawn.pixel(210, 31 + 160)), 60);
    EXPECT_NE(drawn.pixel(210, 31 + 160), frameOnly.pixel(210, 31 + 160))
        << "the first drawing had no picture";
}

// The panel closed and let the picture go while a card of it was kept: shown again, the card has it decoded
// again; a card shown while the picture is there decodes nothing.
TEST(PreviewCardRow, ACardShownAgainAfterItsPictureWasLetGoDecodesItAgain) {
    app();
    CustomMenuNode node = imagePreview(true);
    node.imagePreview->picture = std::make_shared<ClipPreviewPicture>();
    PreviewCardRow card(node, 161, nullptr, nullptr);
    card.resize(420, 161);
    card.show();
    ASSERT_TRUE(processUntil([&] { return card.picture()->isFinished(); }));
    // Hiding and showing while the picture is still there must start no decode.
    card.hide();
    card.show();
    QApplication::processEvents();
    EXPECT_EQ(card.picture()->decodesBegun(), 1);

    card.hide();
    // After release the card's image is null until it is shown again and the decode runs a second
    // time.
    card.picture()->release();
    EXPECT_TRUE(card.image().isNull());
    card.show();
    ASSERT_TRUE(processUntil([&] { return card.picture()->isFinished(); }));
    EXPECT_EQ(card.picture()->decodesBegun(), 2);
    EXPECT_EQ(card.image().size(), QSize(40, 20));
}

// ---- the rich text

TEST(QtRichText, RunsBecomeCharacterFormatsAndListParagraphsAList) {
    app();
    QPalette palette;
    palette.setColor(QPalette::WindowText, QColor(10, 20, 30));
    palette.setColor(QPalette::Link, QColor(0, 90, 200));
    QFont base(QStringLiteral("DejaVu Sans"));
    QTextDocument document;
    fillTextDocument(document, styledText(), palette, base);

    ASSERT_EQ(document.blockCount(), 3);
    struct Fragment {
        QString text;
        std::function<void(const QTextCharFormat&)> check;
    };
    std::vector<Fragment> expected = {
        {"Bold",
         [&](const QTextCharFormat& f) {
             EXPECT_EQ(f.fontWeight(), QFont::Bold);
             EXPECT_EQ(f.font().pixelSize(), 15);
             EXPECT_EQ(f.font().family(), base.family());
             // The label colour role takes the palette's WindowText colour.
             EXPECT_EQ(f.foreground().color(), QColor(10, 20, 30));
         }},
        {" link",
         [&](const QTextCharFormat& f) {
             EXPECT_TRUE(f.fontItalic());
             EXPECT_TRUE(f.fontUnderline());
             EXPECT_TRUE(f.isAnchor());
             EXPECT_EQ(f.anchorHref(), QStringLiteral("https://example.com/"));
             // The link colour role takes the palette's Link colour.
             EXPECT_EQ(f.foreground().color(), QColor(0, 90, 200));
         }},
        {" marked",
         [&](const QTextCharFormat& f) {
             EXPECT_EQ(f.background().color(), QColor(255, 255, 0));
             // A run with no foreground gets no foreground property, so it keeps the document's
             // default colour.
             EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush));
         }},
    };
    QTextBlock first = document.firstBlock();
    std::size_t i = 0;
    for (auto it = first.begin(); !it.atEnd(); ++it, ++i) {
        ASSERT_LT(i, expected.size());
        EXPECT_EQ(it.fragment().text(), expected[i].text);
        expected[i].check(it.fragment().charFormat());
    }
    EXPECT_EQ(i, expected.size());
    EXPECT_EQ(first.textList(), nullptr);
    QTextBlock one = first.next();
    QTextBlock two = one.next();
    EXPECT_EQ(one.text(), QStringLiteral("one"));
    EXPECT_EQ(two.text(), QStringLiteral("two"));
    ASSERT_NE(one.textList(), nullptr);
    EXPECT_EQ(one.textList(), two.textList()) << "neighbouring list paragraphs are one list";
    EXPECT_EQ(one.textList()->format().style(), QTextListFormat::ListDisc);
}

TEST(RichClipboardPreviewText, ReplacesTheWholeTextAndFollowsThePalette) {
    app();
    RichClipboardPreviewText view;
    view.setValue(styledText());
    RichTextBuilder builder;
    RichTextAttributes label;
    label.foreground = RichTextColor::ofRole(RichTextColorRole::label);
    builder.append(u"only this", label);
    // A second setValue replaces the first value whole; nothing from the list paragraphs stays
    // behind.
    view.setValue(builder.finish());
    EXPECT_EQ(view.document()->toPlainText(), QStringLiteral("only this"));
    EXPECT_EQ(view.document()->blockCount(), 1);
    EXPECT_EQ(view.document()->firstBlock().textList(), nullptr);

    QPalette dark = view.palette();
    dark.setColor(QPalette::WindowText, QColor(240, 240, 240));
    view.setPalette(dark);
    // Changing the palette recolours the label-role text in the document already shown.
    EXPECT_EQ(view.document()->firstBlock().begin().fragment().charFormat().foreground().color(),
              QColor(240, 240, 240));
    EXPECT_TRUE(view.isReadOnly());
    EXPECT_EQ(view.document()->documentMargin(), 0);
    EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(RichClipboardPreviewText, LoadsNothingTheClipboardMarkupNames) {
    app();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picture = folder.filePath("picture.png");
    QImage blue(6, 6, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(picture));
    const QString fileUrl = QUrl::fromLocalFile(picture).toString();
    // The markup names a picture as a file URL, as a plain path and as an http address, and also
    // has a link.
    const std::string html = "<p>before <img src=\"" + fileUrl.toStdString() + "\"><img src=\"" +
                             picture.toStdString() +
                             "\"><img src=\"http://127.0.0.1:9/remote.png\"> after <a "
                             "href=\"http://127.0.0.1:9/\">link</a></p>";
    QtHtmlConverter converter;
    const auto converted = converter.convertHtml(html);
    ASSERT_TRUE(converted);

    RichClipboardPreviewText view;
    view.resize(300, 100);
    view.setValue(*converted);
    (void)view.grab();
    // Both spaces stay where the images were dropped: "before", two spaces, "after link".
    EXPECT_EQ(view.document()->toPlainText(), QStringLiteral("before  after link"));
    // The document behind the view refuses every resource, also markup given to it directly.
    ASSERT_NE(dynamic_cast<ResourcelessTextDocument*>(view.document()), nullptr);
    // Markup set on the document directly, bypassing setValue, must not load resources either.
    view.document()->setHtml(QString::fromStdString(html));
    (void)view.grab();
    for (const QUrl& url :
         {QUrl(fileUrl), QUrl(picture), QUrl(QStringLiteral("http://127.0.0.1:9/remote.png"))}) {
        const QImage loaded = view.document()->resource(QTextDocument::ImageResource, url).value<QImage>();
        // Each URL yields only a 1×1 image, not the 6×6 picture saved in the folder.
        EXPECT_EQ(loaded.size(), QSize(1, 1)) << url.toString().toStdString();
    }
}

}  // namespace
}  // namespace corvane
