// The tray icon docked in a real tray (trayer under Xvfb), what clicking it does, and the images the
// desktop draws for ImageRefs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPalette>
#include <QScreen>
#include <QSystemTrayIcon>
#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/log.h"
#include "platform/desktop/qt_menu_presenter.h"
#include "platform/desktop/qt_status_item.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"
#include "viewkit/qt_image.h"

// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace corvane {
namespace {

using testing::clickAt;
using testing::waitForEarlierXEvents;
using testing::waitUntil;

// Windows of the X tree below `window` (itself included) whose WM_CLASS names `resClass`.
void findByClass(Display* display, Window window, const std::string& resClass, std::vector<Window>& found) {
    XClassHint hint{};
    if (XGetClassHint(display, window, &hint)) {
        if ((hint.res_class && resClass == hint.res_class) || (hint.res_name && resClass == hint.res_name))
            found.push_back(window);
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
    for (unsigned int i = 0; i < count; ++i) findByClass(display, children[i], resClass, found);
    if (children) XFree(children);
}

Display* x11Display() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// Our window embedded (reparented) somewhere below trayer's windows, if any.
std::optional<Window> embeddedWindow() {
    Display* display = x11Display();
    if (!display) return std::nullopt;
    std::vector<Window> trayers;
    findByClass(display, DefaultRootWindow(display), "trayer", trayers);
    const std::string ours = QCoreApplication::applicationName().toStdString();
    for (Window trayer : trayers) {
        std::vector<Window> embedded;
        findByClass(display, trayer, ours, embedded);
        if (!embedded.empty()) return embedded.front();
    }
    return std::nullopt;
}

bool embeddedUnderTrayer() {
    return embeddedWindow().has_value();
}

// Whether the embedded icon can be clicked: it and every window above it are mapped, and it lies on
// the screen.
bool iconClickable(const QtStatusItem& item) {
    auto window = embeddedWindow();
    XWindowAttributes attributes{};
    if (!window || !XGetWindowAttributes(x11Display(), *window, &attributes)) return false;
    auto frame = item.buttonScreenFrame();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return attributes.map_state == IsViewable && frame &&
           screen.contains(QRect(int(frame->x), int(frame->y), int(frame->width), int(frame->height)));
}

// The minimal window manager of the test display sometimes unmaps trayer's panel or shifts it off the
// screen when other windows come and go; put it back where a desktop panel would be.
void restoreTrayerPanel() {
    Display* display = x11Display();
    std::vector<Window> panels;
    findByClass(display, DefaultRootWindow(display), "panel", panels);
    for (Window panel : panels) {
        XMapRaised(display, panel);
        XMoveWindow(display, panel, 0, 0);
    }
    XFlush(display);
}

class StatusItemTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::ensureQApplication(); }
    void TearDown() override {
        presenter.cancelTracking();
        EXPECT_TRUE(waitForEarlierXEvents());
    }

    // Shows the icon and waits until the tray has docked it and it can be clicked.
    ScreenRect dock(QtStatusItem& item) {
        item.setVisible(true);
        EXPECT_TRUE(waitUntil(embeddedUnderTrayer));
        if (!waitUntil([&] { return iconClickable(item); }, std::chrono::milliseconds(1500))) {
            restoreTrayerPanel();
            EXPECT_TRUE(waitUntil([&] { return iconClickable(item); }));
        }
        EXPECT_TRUE(waitForEarlierXEvents());
        return item.buttonScreenFrame().value_or(ScreenRect{});
    }

    QtMenuPresenter presenter;
};

TEST_F(StatusItemTest, IconDocksInTheTray) {
    ASSERT_TRUE(waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
    QtStatusItem item(presenter);
    EXPECT_FALSE(item.isVisible());
    const ScreenRect frame = dock(item);
    EXPECT_TRUE(item.isVisible());
    EXPECT_GT(frame.width, 0);
    EXPECT_GT(frame.height, 0);
    // In trayer's strip along the top of the 1280 x 800 screen, icons aligned to the right.
    EXPECT_GE(frame.x, 1280 - 120);
    EXPECT_LE(frame.x + frame.width, 1280);
    EXPECT_LE(frame.y + frame.height, 28);

    item.setVisible(false);
    EXPECT_FALSE(item.isVisible());
    EXPECT_TRUE(waitUntil([] { return !embeddedUnderTrayer(); }));
}

TEST_F(StatusItemTest, ClickOpensTheAttachedMenuOrRunsTheLeftClickAction) {
    struct Case {
        const char* what;
        bool withMenu;
        bool withRightClickMenu;
        int button;
        bool expectMenu;
        bool expectAction;
    };
    const std::vector<Case> cases = {
        {"left click with a menu", true, false, 1, true, false},
        {"right click with a menu", true, false, 3, true, false},
        {"left click without a menu", false, false, 1, false, true},
        {"right click without a menu", false, false, 3, false, false},
        {"left click with only a right-click menu", false, true, 1, false, true},
        {"right click with only a right-click menu", false, true, 3, true, false},
    };
    auto menu = Menu::make("Status");
    menu->addItem(MenuItem::make("Open settings", MenuAction::openSettings));
    // One icon switched between the two modes, as the application does when its settings change.
    QtStatusItem item(presenter);
    int actionRuns = 0;
    item.setLeftMouseUpAction([&] { ++actionRuns; });
    const ScreenRect frame = dock(item);
    const QPoint center(int(frame.x + frame.width / 2), int(frame.y + frame.height / 2));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        actionRuns = 0;
        item.setMenu(c.withMenu ? menu : nullptr);
        item.setRightClickMenu(c.withRightClickMenu ? menu : nullptr);
        EXPECT_EQ(item.menu(), c.withMenu ? menu : nullptr);

        ASSERT_TRUE(clickAt(center, c.button));
        if (c.expectMenu || c.expectAction) {
            EXPECT_TRUE(waitUntil([&] { return presenter.isOpen() || actionRuns > 0; }));
        }
        // Whatever else the click does happens while its events are handled.
        ASSERT_TRUE(waitForEarlierXEvents());

        EXPECT_EQ(presenter.isOpen(), c.expectMenu);
        EXPECT_EQ(actionRuns, c.expectAction ? 1 : 0);
        if (c.expectMenu && presenter.isOpen()) {
            EXPECT_EQ(presenter.openMenu(), menu);
            // The tray is at the top of the screen: the menu opens under the icon.
            const QRect shown = presenter.openQMenu()->geometry();
            EXPECT_GE(shown.top(), int(frame.y + frame.height) - 1);
            EXPECT_LE(shown.top(), int(frame.y + frame.height) + 8);
        }
        presenter.cancelTracking();
        ASSERT_TRUE(waitForEarlierXEvents());
    }
}

// The left-click action runs at the release, not at the press, and learns when the press came; a press
// dragged off the icon before its release is no click on it.
TEST_F(StatusItemTest, TheLeftClickActionRunsAtTheRelease) {
    QtStatusItem item(presenter);
    std::vector<std::optional<double>> ages;
    item.setLeftMouseUpAction([&] { ages.push_back(item.leftMouseDownAge()); });
    const ScreenRect frame = dock(item);
    const QPoint center(int(frame.x + frame.width / 2), int(frame.y + frame.height / 2));

    ASSERT_TRUE(testing::movePointer(center));
    ASSERT_TRUE(testing::xdotool({"mousedown", "1"}));
    ASSERT_TRUE(waitForEarlierXEvents());
    EXPECT_TRUE(ages.empty()) << "the action ran at the press";
    // The deliberate hold of a person's click.
    waitUntil([] { return false; }, testing::kClickHold);
    ASSERT_TRUE(testing::xdotool({"mouseup", "1"}));
    ASSERT_TRUE(waitUntil([&] { return !ages.empty(); }));
    ASSERT_EQ(ages.size(), 1u);
    ASSERT_TRUE(ages[0].has_value());
    EXPECT_GE(*ages[0], 0.1);
    EXPECT_FALSE(item.leftMouseDownAge()) << "known only while the release is handled";

    // Pressed on the icon, released well away from it.
    ASSERT_TRUE(testing::xdotool({"mousedown", "1"}));
    ASSERT_TRUE(waitForEarlierXEvents());
    ASSERT_TRUE(testing::movePointer(testing::kFarAway));
    ASSERT_TRUE(testing::xdotool({"mouseup", "1"}));
    ASSERT_TRUE(waitForEarlierXEvents());
    EXPECT_EQ(ages.size(), 1u);
}

// Counts the paints of Qt's tray icon windows, whatever the status item under test looks for.
class IconWindowPaints : public QObject {
  public:
    IconWindowPaints() { qApp->installEventFilter(this); }
    int count() const { return count_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            qstrcmp(watched->metaObject()->className(), QtStatusItem::kQtIconWindowClass) == 0)
            ++count_;
        return false;
    }

  private:
    int count_ = 0;
};

// Qt's icon window is known by a class name private to Qt: a Qt that renamed it would leave the icon's
// clicks unfollowed without a word. Once the icon shows in a window of another class, the log says so,
// once however often the icon shows again; the class Qt uses draws no such line.
TEST_F(StatusItemTest, AnIconShownInAWindowOfAnUnknownClassIsLoggedOnce) {
    struct Case {
        const char* name;
        std::string iconWindowClass;  // the class the item looks for
        bool logged;
    };
    const Case cases[] = {
        {"the class Qt uses", QtStatusItem::kQtIconWindowClass, false},
        {"a class Qt does not use", "QSystemTrayIconWindow", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::mutex mutex;
        std::vector<std::string> lines;
        setLogSink([&](LogStream, std::string_view line) {
            std::lock_guard lock(mutex);
            lines.emplace_back(line);
        });
        const auto count = [&](std::string_view part) {
            std::lock_guard lock(mutex);
            return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.find(part) != std::string::npos;
            });
        };
        const std::string unknown =
            "[Corvane Status item] notice: the tray icon is shown in a window of class";
        IconWindowPaints paints;
        {
            QtStatusItem item(presenter, c.iconWindowClass);
            dock(item);
            // A sign that the icon's window has been painted: the line of the icon shown, or the notice.
            ASSERT_TRUE(waitUntil([&] { return count(c.logged ? unknown : QtStatusItem::kShownLine) > 0; }));
            // Shown again in a new window.
            item.setVisible(false);
            ASSERT_TRUE(waitUntil([] { return !embeddedUnderTrayer(); }));
            const int before = paints.count();
            dock(item);
            ASSERT_TRUE(waitUntil(
                [&] { return c.logged ? paints.count() > before : count(QtStatusItem::kShownLine) == 2; }));
            ASSERT_TRUE(waitForEarlierXEvents());
        }
        setLogSink(nullptr);
        EXPECT_EQ(count(unknown), c.logged ? 1 : 0);
        // The notice names the class Qt shows the icon in.
        if (c.logged) {
            EXPECT_EQ(count(std::string(unknown) + " " + QtStatusItem::kQtIconWindowClass), 1);
        }
    }
}

TEST_F(StatusItemTest, DefaultArtworkUntilAnImageIsSet) {
    QtStatusItem item(presenter);
    const ImageRef fallback = QtStatusItem::defaultImage();
    EXPECT_EQ(fallback.assetName, "MenuIcon.Corvane.default");
    EXPECT_FALSE(iconForImage(fallback).isNull());
    // An asset the application does not have leaves the tray with the default artwork, not a blank.
    item.setImage(ImageRef{"MenuIcon.Corvane.doesNotExist", nullptr, true, 0, 0});
    item.setVisible(true);
    EXPECT_TRUE(waitUntil([&] { return item.buttonScreenFrame().has_value(); }));
}

std::shared_ptr<const QImage> solidImage(QSize size, QColor colour) {
    auto image = std::make_shared<QImage>(size, QImage::Format_ARGB32_Premultiplied);
    image->fill(colour);
    return image;
}

QPalette paletteWithText(QColor text, QColor highlightedText) {
    QPalette palette;
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::HighlightedText, highlightedText);
    return palette;
}

TEST(QtImage, LoadsAssetsAndBitmaps) {
    testing::ensureQApplication();
    const QPalette palette = paletteWithText(Qt::blue, Qt::white);
    struct Case {
        const char* what;
        ImageRef image;
        bool drawn;
        QSize naturalSize;
    };
    const std::vector<Case> cases = {
        {"application asset", {"MenuIcon.Corvane.default", nullptr, false, 0, 0}, true, QSize(32, 32)},
        {"asset at a point size", {"MenuIcon.Corvane.default", nullptr, true, 18, 18}, true, QSize(18, 18)},
        {"unknown asset", {"no.such.symbol", nullptr, false, 0, 0}, false, QSize()},
        {"nothing", {}, false, QSize()},
        {"bitmap", {"", solidImage({40, 20}, Qt::red), false, 0, 0}, true, QSize(40, 20)},
        {"bitmap at a point size", {"", solidImage({40, 20}, Qt::red), false, 10, 5}, true, QSize(10, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QIcon icon = iconForImage(c.image, palette);
        EXPECT_EQ(!icon.isNull(), c.drawn);
        const QPixmap pixmap = pixmapForImage(c.image, QSize(), palette);
        EXPECT_EQ(!pixmap.isNull(), c.drawn);
        if (c.drawn) {
            EXPECT_EQ(pixmap.size(), c.naturalSize);
        }
    }
}

TEST(QtImage, TemplateImagesTakeThePaletteTextColour) {
    testing::ensureQApplication();
    const QPalette palette = paletteWithText(QColor(10, 20, 200), QColor(250, 240, 5));
    ImageRef plain{"", solidImage({16, 16}, Qt::red), false, 0, 0};
    ImageRef tinted = plain;
    tinted.isTemplate = true;

    EXPECT_EQ(pixmapForImage(plain, QSize(16, 16), palette).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(pixmapForImage(tinted, QSize(16, 16), palette).toImage().pixelColor(8, 8), QColor(10, 20, 200));
    const QIcon icon = iconForImage(tinted, palette);
    EXPECT_EQ(icon.pixmap(QSize(16, 16), QIcon::Selected).toImage().pixelColor(8, 8), QColor(250, 240, 5));

    // The default artwork is a shape on transparency: drawn in the text colour, see-through elsewhere.
    const QImage glyph = pixmapForImage(QtStatusItem::defaultImage(), QSize(32, 32), palette).toImage();
    int textPixels = 0;
    int clearPixels = 0;
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            const QColor c = glyph.pixelColor(x, y);
            if (c.alpha() == 255) {
                EXPECT_EQ(c.rgb(), QColor(10, 20, 200).rgb());
                ++textPixels;
            } else if (c.alpha() == 0) {
                ++clearPixels;
            }
        }
    }
    EXPECT_GT(textPixels, 100);
    EXPECT_GT(clearPixels, 300);
}

}  // namespace
}  // namespace corvane
