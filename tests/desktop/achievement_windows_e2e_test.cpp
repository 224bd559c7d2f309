// The celebration windows of the running application: a copy that reaches two achievements opens one
// window titled as an unlock, 520 × 570 and centred, with confetti falling; Escape closes it and only
// then the second appears, which Done closes. A shown celebration does not run away with the processor; its
// badge is saved through a dialog that takes the keys, to a file with ".png" added; a file that exists
// is asked about once, by our own question after the dialog has closed; a file that cannot be written
// shows an alert; and a SIGTERM while that dialog or that question is open ends corvane in order.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "achievements/achievement_definition.h"
#include "achievements/achievement_detail_model.h"
#include "achievements/views/achievement_detail_view.h"
#include "base/base64.h"
#include "base/files.h"
#include "corvane_session.h"
#include "corvane_windows.h"
#include "platform/desktop/tesseract_text_recognizer.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"
#include "texts/catalogue.h"
#include "tool_runs.h"

namespace corvane {
namespace {

using testing::CorvaneSession;
using testing::outputOf;
using testing::waitUntil;

// The visible windows titled as an unlock.
std::vector<WId> celebrationWindows() {
    std::vector<WId> found;
    const QString title = QString::fromStdString(texts::achievementUnlockedTitle());
    const QString windows =
        QString::fromStdString(outputOf("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"}));
    for (const QString& window : windows.split('\n', Qt::SkipEmptyParts))
        found.push_back(WId(window.toULongLong()));
    return found;
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

Geometry geometryOf(WId window) {
    const std::string info = outputOf("xwininfo", {"-id", QString::number(window)});
    auto field = [&](const std::string& name) {
        const auto at = info.find(name);
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + name.size()));
    };
    return {field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
            field("Height:")};
}

QImage shotOf(WId window) {
    return QGuiApplication::primaryScreen()->grabWindow(window).toImage();
}

// The words a window shows, read from its picture. The recognizer passed in is pinned to English: another
// language's data installed on the machine would otherwise read small Latin print as that language.
std::string textOf(WId window, TesseractTextRecognizer& recognizer) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    shotOf(window).save(&buffer, "PNG");
    const std::atomic<bool> cancelled{false};
    return recognizer.recognizeText(Bytes(png.begin(), png.end()), cancelled).value_or("");
}

void seedSnapshot(CorvaneSession& session, const std::string& snapshot) {
    const std::string entry =
        R"({"type": "data", "value": ")" + base64Encode(Bytes(snapshot.begin(), snapshot.end())) + R"("})";
    writeFileAtomically(session.defaultsFile(),
                        R"({"launchAtLoginPromptShown": {"type": "bool", "value": true}, )"
                        R"("corvane.achievementSnapshot.v1": )" +
                            entry + "}");
}

// A snapshot one clip short of "Little stack", and nothing else near: the next copy unlocks it alone.
constexpr const char* kOneClipShort =
    R"({"clipsCaptured":249,"pastes":0,"plainTextPastes":0,"richPastes":0,"charactersPasted":0,)"
    R"("appendCopies":0,"translations":0,"snippetsCreated":0,"pins":0,"smartFolderPastes":0,"menuOpens":0,)"
    R"("longestClip":0,"sourceBundleIDs":[],"activeDayKeys":[],"unlockedAt":{}})";

// Starts corvane one clip short of an unlock and copies: the celebration of "Little stack" shows.
std::optional<WId> startWithACelebration(CorvaneSession& session) {
    seedSnapshot(session, kOneClipShort);
    if (!session.start() || !testing::copyWithXclip("counted copy")) return std::nullopt;
    if (!waitUntil([] { return celebrationWindows().size() == 1; })) return std::nullopt;
    return celebrationWindows().front();
}

// The visible windows with this exact title.
std::vector<std::string> windowsNamed(const QString& title) {
    std::vector<std::string> found;
    const QString windows =
        QString::fromStdString(outputOf("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"}));
    for (const QString& window : windows.split('\n', Qt::SkipEmptyParts))
        found.push_back(window.toStdString());
    return found;
}

// How many windows of corvane are shown (its menus included).
std::size_t shownWindowsOf(pid_t pid) {
    const QString windows = QString::fromStdString(
        outputOf("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)}));
    return std::size_t(windows.split('\n', Qt::SkipEmptyParts).size());
}

// From the celebration's Share button, by keys: its menu, then "Save image…" (the last item). True once
// the save dialog shows.
bool openSaveDialog(WId celebration, pid_t pid) {
    if (QProcess::execute("xdotool", {"windowactivate", "--sync", QString::number(celebration)}) != 0)
        return false;
    // The window manager calls it active before the server has given it the keyboard; keys typed in
    // between go elsewhere.
    if (!waitUntil([&] { return outputOf("xdotool", {"getwindowfocus"}) == std::to_string(celebration); },
                   std::chrono::seconds(10)))
        return false;
    const std::size_t before = shownWindowsOf(pid);
    // Tab reaches Share, the first button; Space presses it and the menu opens on the next turn.
    if (QProcess::execute("xdotool", {"key", "Tab", "space"}) != 0) return false;
    if (!waitUntil([&] { return shownWindowsOf(pid) > before; })) return false;
    if (QProcess::execute("xdotool", {"key", "Up", "Return"}) != 0) return false;
    return waitUntil([] { return windowsNamed(QStringLiteral("Save As")).size() == 1; },
                     std::chrono::seconds(10));
}

// The processor time corvane has used so far (user and system), from /proc.
double cpuSecondsOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The fields after the command name, which may hold spaces: state is field 3, utime 14, stime 15.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) utime = std::stoull(field);
        if (index == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

TEST(AchievementWindowsEndToEnd, AShownCelebrationCostsLittleProcessorTime) {
    testing::ensureQApplication();
    CorvaneSession session;
    const auto window = startWithACelebration(session);
    ASSERT_TRUE(window);
    // The confetti moves while this is measured.
    const QImage before = shotOf(*window);
    ASSERT_TRUE(waitUntil([&] { return shotOf(*window) != before; }));
    const double start = cpuSecondsOf(session.pid());
    // Five seconds of a celebration on screen (a measurement over a span of time, not a wait for an event).
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const double used = cpuSecondsOf(session.pid()) - start;
    EXPECT_EQ(celebrationWindows().size(), 1u);
    // A bound only a runaway breaks: ten times the 3 % of a core a celebration costs on a quiet machine
    // (bench_app_celebration measures it). A window redrawn whole at each frame, its badge's shadow
    // blurred again, took most of a core.
    EXPECT_LT(used, 1.5) << "corvane used " << used << " s of processor time in 5 s";
    ASSERT_EQ(session.terminate(), 0);
}

TEST(AchievementWindowsEndToEnd, SaveImageWritesABareNameAsPngAndCorvaneStaysResponsive) {
    testing::ensureQApplication();
    CorvaneSession session;
    const auto window = startWithACelebration(session);
    ASSERT_TRUE(window);
    ASSERT_TRUE(openSaveDialog(*window, session.pid()));
    // The dialog takes the keys: a bare name replaces the proposed one.
    ASSERT_EQ(QProcess::execute("xdotool", {"type", "--delay", "10", "my badge"}), 0);
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "Return"}), 0);
    const auto saved = session.homeFolder() / "my badge.png";
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(saved); }));
    const auto png = readWholeFile(saved);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->substr(1, 3), "PNG");

    // The celebration is back and takes the keys: Escape closes it.
    ASSERT_TRUE(waitUntil([] { return celebrationWindows().size() == 1; }));
    ASSERT_EQ(QProcess::execute("xdotool",
                                {"windowactivate", "--sync", QString::number(celebrationWindows().front())}),
              0);
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "Escape"}), 0);
    ASSERT_TRUE(waitUntil([] { return celebrationWindows().empty(); }));
    // Copies are captured again at once.
    ASSERT_TRUE(testing::copyWithXclip("copied after saving"));
    EXPECT_TRUE(session.waitForHistoryText("copied after saving"));
    ASSERT_EQ(session.terminate(), 0);
}

// The warning dialog of corvane titled as the application, when one is on screen.
std::optional<WId> applicationAlertOf(pid_t pid) {
    const QString windows = QString::fromStdString(
        outputOf("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)}));
    for (const QString& window : windows.split('\n', Qt::SkipEmptyParts)) {
        if (outputOf("xdotool", {"getwindowname", window}) != "Corvane") continue;
        const std::string type = outputOf("xprop", {"-id", window, "_NET_WM_WINDOW_TYPE"});
        if (type.find("_NET_WM_WINDOW_TYPE_DIALOG") != std::string::npos) return WId(window.toULongLong());
    }
    return std::nullopt;
}

TEST(AchievementWindowsEndToEnd, SaveImageToAFileThatCannotBeWrittenShowsTheAlert) {
    testing::ensureQApplication();
    CorvaneSession session;
    const auto window = startWithACelebration(session);
    ASSERT_TRUE(window);
    ASSERT_TRUE(openSaveDialog(*window, session.pid()));
    // A file in a folder that does not exist cannot be written, whoever runs the test.
    ASSERT_EQ(QProcess::execute("xdotool", {"type", "--delay", "10", "no such folder/my badge"}), 0);
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "Return"}), 0);
    std::optional<WId> alert;
    ASSERT_TRUE(waitUntil([&] { return (alert = applicationAlertOf(session.pid())).has_value(); }));
    TesseractTextRecognizer recognizer("eng");
    std::string shown;
    EXPECT_TRUE(waitUntil([&] {
        shown = textOf(*alert, recognizer);
        return shown.find("could not be saved") != std::string::npos &&
               shown.find("my badge.png") != std::string::npos;
    })) << shown;
    EXPECT_FALSE(std::filesystem::exists(session.homeFolder() / "no such folder"));

    // OK closes the alert; the celebration is back, and copies are captured.
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", QString::number(*alert)}), 0);
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "Return"}), 0);
    ASSERT_TRUE(waitUntil([&] { return !applicationAlertOf(session.pid()); }));
    EXPECT_TRUE(waitUntil([] { return celebrationWindows().size() == 1; }));
    ASSERT_TRUE(testing::copyWithXclip("copied after the alert"));
    EXPECT_TRUE(session.waitForHistoryText("copied after the alert"));
    ASSERT_EQ(session.terminate(), 0);
}

// Gives `window` the keyboard, as the server has it (not just as the window manager calls it).
bool focus(WId window) {
    if (QProcess::execute("xdotool", {"windowactivate", "--sync", QString::number(window)}) != 0)
        return false;
    return waitUntil([&] { return outputOf("xdotool", {"getwindowfocus"}) == std::to_string(window); },
                     std::chrono::seconds(10));
}

// From the save dialog, a name whose file exists: the dialog closes and our question is the one window
// that asks, naming the file; its window once shown.
std::optional<WId> askedToReplace(CorvaneSession& session, const std::string& typedName,
                                  TesseractTextRecognizer& recognizer) {
    if (QProcess::execute("xdotool", {"type", "--delay", "10", QString::fromStdString(typedName)}) != 0 ||
        QProcess::execute("xdotool", {"key", "Return"}) != 0)
        return std::nullopt;
    std::optional<WId> question;
    if (!waitUntil([&] { return (question = applicationAlertOf(session.pid())).has_value(); },
                   std::chrono::seconds(10)))
        return std::nullopt;
    EXPECT_TRUE(windowsNamed(QStringLiteral("Save As")).empty())
        << "the save dialog closes before the question";
    std::string shown;
    EXPECT_TRUE(waitUntil([&] {
        shown = textOf(*question, recognizer);
        return shown.find("already exists") != std::string::npos &&
               shown.find(typedName + ".png") != std::string::npos;
    })) << shown;
    return question;
}

// A file `existing` holding "kept as it was", then corvane with a celebration whose Save image dialog
// is open: the celebration's window, nothing when a step failed.
std::optional<WId> openSaveDialogBesideAnOldBadge(CorvaneSession& session,
                                                  const std::filesystem::path& existing) {
    if (!writeFileAtomically(existing, "kept as it was")) return std::nullopt;
    const auto window = startWithACelebration(session);
    if (!window || !openSaveDialog(*window, session.pid())) return std::nullopt;
    return window;
}

TEST(AchievementWindowsEndToEnd, SaveImageOverAnExistingFileAsksOnceAndCorvaneStaysResponsive) {
    testing::ensureQApplication();
    struct Case {
        const char* name;
        QStringList keys;  // pressed in the question
        bool replaced;     // the file then holds the badge
        bool reopens;      // the save dialog comes back (then cancelled)
    };
    const Case cases[] = {
        // Cancel is the default button and has the focus: only a deliberate move to Replace writes over.
        {"Return, back to the dialog", {"Return"}, false, true},
        {"Escape, back to the dialog", {"Escape"}, false, true},
        {"Replace", {"shift+Tab", "space"}, true, false},
    };
    TesseractTextRecognizer recognizer("eng");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CorvaneSession session;
        const auto existing = session.homeFolder() / "old badge.png";
        const auto window = openSaveDialogBesideAnOldBadge(session, existing);
        ASSERT_TRUE(window);
        const auto question = askedToReplace(session, "old badge", recognizer);
        ASSERT_TRUE(question);
        ASSERT_TRUE(focus(*question));
        QStringList key{"key"};
        ASSERT_EQ(QProcess::execute("xdotool", key + c.keys), 0);
        ASSERT_TRUE(waitUntil([&] { return !applicationAlertOf(session.pid()); }));
        if (c.reopens) {
            ASSERT_TRUE(waitUntil([] { return windowsNamed(QStringLiteral("Save As")).size() == 1; }));
            ASSERT_EQ(QProcess::execute("xdotool", {"key", "Escape"}), 0);
        }
        EXPECT_TRUE(waitUntil([] { return windowsNamed(QStringLiteral("Save As")).empty(); }));
        // Asked once: no second question follows the answer.
        EXPECT_FALSE(applicationAlertOf(session.pid()));
        EXPECT_TRUE(waitUntil([] { return celebrationWindows().size() == 1; }));
        if (c.replaced) {
            EXPECT_TRUE(
                waitUntil([&] { return readWholeFile(existing).value_or("").substr(1, 3) == "PNG"; }));
        } else {
            EXPECT_EQ(readWholeFile(existing), std::optional<std::string>("kept as it was"));
        }
        ASSERT_TRUE(testing::copyWithXclip(std::string("copied after ") + c.name));
        EXPECT_TRUE(session.waitForHistoryText(std::string("copied after ") + c.name));
        ASSERT_EQ(session.terminate(), 0);
    }
}

TEST(AchievementWindowsEndToEnd, SigtermEndsCorvaneInOrderWhileTheReplaceQuestionIsShown) {
    testing::ensureQApplication();
    CorvaneSession session;
    const auto existing = session.homeFolder() / "old badge.png";
    ASSERT_TRUE(openSaveDialogBesideAnOldBadge(session, existing));
    TesseractTextRecognizer recognizer("eng");
    ASSERT_TRUE(askedToReplace(session, "old badge", recognizer));
    // The question runs a loop of its own: it is dismissed, which cancels the save, and corvane ends with
    // status 0, the save dialog not coming back on the way out.
    EXPECT_EQ(session.terminate(), 0);
    EXPECT_EQ(readWholeFile(existing), std::optional<std::string>("kept as it was"));
}

TEST(AchievementWindowsEndToEnd, SigtermEndsCorvaneInOrderWhileTheSaveDialogIsOpen) {
    testing::ensureQApplication();
    CorvaneSession session;
    const auto window = startWithACelebration(session);
    ASSERT_TRUE(window);
    // The dialog runs a loop of its own: it is cancelled and corvane ends with status 0.
    ASSERT_TRUE(openSaveDialog(*window, session.pid()));
    EXPECT_EQ(session.terminate(), 0);
}

TEST(AchievementWindowsEndToEnd, TwoUnlocksShowOneWindowAtATime) {
    testing::ensureQApplication();
    CorvaneSession session;
    seedSnapshot(
        session,
        R"({"clipsCaptured":249,"pastes":0,"plainTextPastes":0,"richPastes":0,"charactersPasted":0,)"
        R"("appendCopies":0,"translations":0,"snippetsCreated":0,"pins":0,"smartFolderPastes":0,"menuOpens":0,)"
        R"("longestClip":0,"sourceBundleIDs":[],"activeDayKeys":["2020-01-01","2020-01-02","2020-01-03",)"
        R"("2020-01-04","2020-01-05","2020-01-06"],"unlockedAt":{}})");
    ASSERT_TRUE(session.start());
    EXPECT_TRUE(celebrationWindows().empty());
    ASSERT_TRUE(testing::copyWithXclip("counted copy"));
    ASSERT_TRUE(session.waitForHistoryText("counted copy"));

    ASSERT_TRUE(waitUntil([] { return celebrationWindows().size() == 1; }));
    const WId first = celebrationWindows().front();
    const Geometry g = geometryOf(first);
    EXPECT_EQ(g.width, 520);
    EXPECT_EQ(g.height, 570);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_NEAR(g.x + g.width / 2, screen.center().x(), 2);
    EXPECT_NEAR(g.y + g.height / 2, screen.center().y(), 40) << "centred in the screen's free area";
    const std::string sticky = outputOf("xprop", {"-id", QString::number(first), "_NET_WM_DESKTOP"});
    EXPECT_NE(sticky.find("4294967295"), std::string::npos) << sticky;

    TesseractTextRecognizer recognizer("eng");
    std::string shown;
    ASSERT_TRUE(waitUntil([&] {
        shown = textOf(first, recognizer);
        return shown.find("Little stack") != std::string::npos;
    })) << shown;
    // The confetti moves: a later picture of the window differs.
    const QImage before = shotOf(first);
    EXPECT_TRUE(waitUntil([&] { return shotOf(first) != before; }));

    // Escape closes it; only then the second one shows.
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", QString::number(first)}), 0);
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "Escape"}), 0);
    ASSERT_TRUE(waitUntil([&] {
        const auto windows = celebrationWindows();
        return windows.size() == 1 && windows.front() != first;
    }));
    const WId second = celebrationWindows().front();
    ASSERT_TRUE(waitUntil([&] {
        shown = textOf(second, recognizer);
        return shown.find("Table for a week") != std::string::npos;
    })) << shown;

    // Done (the default button, Return) closes the last one.
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", QString::number(second)}), 0);
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "Return"}), 0);
    EXPECT_TRUE(waitUntil([] { return celebrationWindows().empty(); }));
    ASSERT_EQ(session.terminate(), 0);
}

// Where Share and Done sit in the celebration of "Little stack": the same view laid out here, on the same
// desktop and in the same fonts as corvane lays it out.
struct CelebrationButtons {
    QPoint share, done;  // centres, in the window
};

CelebrationButtons celebrationButtons() {
    AchievementDetailView view(AchievementDetailModel(*CorvaneAchievementDefinition::find("little-stack"),
                                                      250, Date::systemNow(), true),
                               [] {});
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    const auto centre = [&](const QWidget* button) { return button->mapTo(&view, button->rect().center()); };
    return {centre(view.shareButton()), centre(view.doneButton())};
}

// A drag on the celebration's background moves it, as a person drags it: the button pressed there, the
// pointer moved in steps, the button released. (This desktop's window manager offers no move of its own,
// so corvane moves the window itself.) Presses on Share and Done stay theirs: the menu opens, the window
// closes.
TEST(AchievementWindowsEndToEnd, ADragOnItsBackgroundMovesTheCelebrationAndItsButtonsStayButtons) {
    testing::ensureQApplication();
    const CelebrationButtons buttons = celebrationButtons();
    CorvaneSession session;
    const auto window = startWithACelebration(session);
    ASSERT_TRUE(window);
    // The window is made draggable on corvane's next turn after it is shown.
    ASSERT_TRUE(testing::waitForCorvaneToHandleEarlierXEvents());
    const Geometry before = geometryOf(*window);
    // In the margin left of the badge: nothing but the window's gradient (and falling confetti).
    const QPoint grip(before.x + 12, before.y + before.height / 2);
    const QPoint by(-90, 60);
    ASSERT_TRUE(testing::movePointer(grip));
    ASSERT_TRUE(testing::xdotool({"mousedown", "1"}));
    ASSERT_TRUE(testing::waitForCorvaneToHandleEarlierXEvents());
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = grip + by * step / 4;
        ASSERT_TRUE(testing::xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}));
        ASSERT_TRUE(testing::waitForCorvaneToHandleEarlierXEvents());
    }
    ASSERT_TRUE(testing::xdotool({"mouseup", "1"}));
    Geometry moved;
    EXPECT_TRUE(waitUntil([&] {
        moved = geometryOf(*window);
        return moved.x == before.x + by.x() && moved.y == before.y + by.y();
    })) << "from "
        << before.x << "," << before.y << " to " << moved.x << "," << moved.y;

    const QPoint origin(moved.x, moved.y);
    const std::size_t shown = shownWindowsOf(session.pid());
    ASSERT_TRUE(testing::clickAt(origin + buttons.share));
    EXPECT_TRUE(waitUntil([&] { return shownWindowsOf(session.pid()) > shown; })) << "the share menu opens";
    ASSERT_TRUE(testing::xdotool({"key", "Escape"}));
    ASSERT_TRUE(waitUntil([&] { return shownWindowsOf(session.pid()) == shown; }));
    ASSERT_TRUE(testing::clickAt(origin + buttons.done));
    EXPECT_TRUE(waitUntil([] { return celebrationWindows().empty(); })) << "Done closes the celebration";
    ASSERT_EQ(session.terminate(), 0);
}

// Without a compositing manager (this desktop has none) the window takes the shape of its rounded frame:
// outside each corner's arc the desktop beneath shows, and along the arc inside it no pixel is darker
// than the frame and the desktop around it (a part of the window left unpainted there shows dark arcs).
TEST(AchievementWindowsEndToEnd, WithoutACompositorTheCelebrationHasTheShapeOfItsRoundedFrame) {
    testing::ensureQApplication();
    // A white desktop beneath, so that what the window leaves shows.
    QWidget backdrop(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
    QPalette white = backdrop.palette();
    white.setColor(QPalette::Window, Qt::white);
    backdrop.setPalette(white);
    backdrop.setAutoFillBackground(true);
    backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    backdrop.show();
    CorvaneSession session;
    const auto window = startWithACelebration(session);
    ASSERT_TRUE(window);
    const Geometry g = geometryOf(*window);
    ASSERT_EQ(g.width, 520);
    ASSERT_EQ(g.height, 570);
    const auto shotOfPlace = [&] {
        return QGuiApplication::primaryScreen()->grabWindow(0, g.x, g.y, g.width, g.height).toImage();
    };
    // The window takes its shape once it is styled, a moment after it shows (later on a busy machine).
    ASSERT_TRUE(waitUntil([&] { return QColor(shotOfPlace().pixel(0, 0)) == QColor(Qt::white); }))
        << "the window never took the shape of its rounded frame";
    // The lightest of a few frames at each pixel: the falling confetti passes, the frame's edge stays.
    QImage lightest = shotOfPlace().convertToFormat(QImage::Format_RGB32);
    for (int frame = 0; frame < 4; ++frame) {
        const QImage before = shotOfPlace();
        ASSERT_TRUE(waitUntil([&] { return shotOfPlace() != before; }));
        const QImage shot = shotOfPlace().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qGray(shot.pixel(x, y)) > qGray(lightest.pixel(x, y)))
                    lightest.setPixel(x, y, shot.pixel(x, y));
    }
    const int frame = qGray(lightest.pixel(g.width / 2, g.height - 3));
    const int darkest = std::min(frame, 255) - 40;
    // The four corners: the corner pixel itself lies outside the arc, the pixels along the arc inside.
    const int radius = 20;
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(g.width - 1, 0), QPoint(0, g.height - 1), QPoint(g.width - 1, g.height - 1)}) {
        SCOPED_TRACE(::testing::PrintToString(std::pair(corner.x(), corner.y())));
        EXPECT_EQ(QColor(lightest.pixel(corner)), QColor(Qt::white)) << "the desktop shows outside the arc";
        const int dx = corner.x() == 0 ? 1 : -1;
        const int dy = corner.y() == 0 ? 1 : -1;
        int dark = 0;
        for (int i = 0; i < radius; ++i)
            for (int j = 0; j < radius; ++j)
                if (qGray(lightest.pixel(corner.x() + dx * i, corner.y() + dy * j)) < darkest) ++dark;
        EXPECT_EQ(dark, 0) << "pixels darker than the frame in the corner";
    }
    ASSERT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
