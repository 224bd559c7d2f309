// The EWMH workspace under a real window manager: our own test windows as the applications, a forked
// child as the running instance, and a stand-in xdg-open that records the arguments it was given.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/log.h"
#include "helper_window.h"
#include "lock_holder.h"
#include "platform/bundle.h"
#include "platform/desktop/ewmh_workspace.h"
#include "platform/desktop/instance_lock.h"
#include "qt_app_fixture.h"
#include "scoped_env.h"
#include "wait_until.h"

// Xlib last: its macros must not meet the Qt headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::waitUntil;

class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "corvane-workspace-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// A shown top-level window of this process with a known title.
class TestWindow {
  public:
    explicit TestWindow(const QString& title) {
        widget_.setWindowTitle(title);
        widget_.resize(240, 120);
        // The window manager activates a newly mapped window by itself; asking Qt to activate it as well
        // would send a second request that could arrive after a later activation of another window.
        widget_.show();
    }
    std::uint64_t id() const { return widget_.winId(); }

  private:
    struct ApplicationFirst {
        ApplicationFirst() { testing::ensureQApplication(); }
    } application_;
    QWidget widget_;
};

// The class part of a window's WM_CLASS, read on a connection of the test's own.
std::string windowClass(std::uint64_t window) {
    Display* display = XOpenDisplay(nullptr);
    XClassHint hint{};
    std::string result;
    if (XGetClassHint(display, window, &hint) != 0) {
        if (hint.res_class != nullptr) result = hint.res_class;
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    XCloseDisplay(display);
    return result;
}

bool isFrontmost(EwmhWorkspace& workspace, std::uint64_t window) {
    auto front = workspace.frontmostApplication();
    return front && front->windowId == window;
}

TEST(WorkspaceTest, TheActiveWindowIsTheFrontmostApplication) {
    const QString title = QString::fromUtf8("Corvane workspace test ✓");
    TestWindow window(title);
    EwmhWorkspace workspace;
    ASSERT_TRUE(waitUntil([&] { return isFrontmost(workspace, window.id()); }));
    auto front = workspace.frontmostApplication();
    ASSERT_TRUE(front.has_value());
    EXPECT_EQ(front->processIdentifier, getpid());
    std::string expectedClass = windowClass(window.id());
    ASSERT_FALSE(expectedClass.empty());
    EXPECT_EQ(front->bundleIdentifier, expectedClass);
    EXPECT_NE(front->localizedName, title.toStdString());
    EXPECT_EQ(workspace.currentProcessIdentifier(), getpid());
}

TEST(WorkspaceTest, ObserversHearOfAnotherProcessBecomingActiveUntilRemoved) {
    testing::ensureQApplication();
    EwmhWorkspace workspace;
    std::vector<std::int32_t> seen;
    const auto token = workspace.addActivationObserver([&](std::int32_t pid) { seen.push_back(pid); });
    testing::HelperWindow helper(testing::HelperWindowOptions("activation target", ""));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));
    EXPECT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return std::find(seen.begin(), seen.end(), helper.pid()) != seen.end();
    }));
    workspace.removeActivationObserver(token);
    seen.clear();
    TestWindow window(QStringLiteral("Corvane workspace test, later"));
    ASSERT_TRUE(waitUntil([&] { return isFrontmost(workspace, window.id()); }));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(seen.empty());
}

// A window manager may write the active window again without another window becoming active (after a
// panel of ours handed the keyboard back, say); observers hear only of a change.
TEST(WorkspaceTest, TheSameActiveWindowWrittenAgainIsNoActivation) {
    testing::ensureQApplication();
    EwmhWorkspace workspace;
    testing::HelperWindow helper(testing::HelperWindowOptions("active again", ""));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));
    ASSERT_TRUE(waitUntil([&] {
        const auto front = workspace.frontmostApplication();
        return front && front->processIdentifier == helper.pid();
    }));
    std::vector<std::int32_t> seen;
    const auto token = workspace.addActivationObserver([&](std::int32_t pid) { seen.push_back(pid); });

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    const Window window = static_cast<Window>(workspace.frontmostApplication()->windowId);
    XChangeProperty(display, DefaultRootWindow(display), active, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&window), 1);
    XSync(display, False);
    XCloseDisplay(display);

    // Events come in order: once the next window's activation is heard, the repeat was looked at.
    TestWindow later(QStringLiteral("Corvane workspace test, active after the repeat"));
    EXPECT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !seen.empty();
    }));
    EXPECT_EQ(seen, std::vector<std::int32_t>{getpid()});
    workspace.removeActivationObserver(token);
}

// Windows of other processes, all titled like a document, whose classes do or do not have a desktop
// entry in a private data folder.
TEST(WorkspaceTest, AnApplicationIsNamedByItsDesktopEntryElseByItsClassNeverByItsTitle) {
    TempDir data;
    const fs::path applications = data.path() / "home" / "applications";
    fs::create_directories(applications / "vendor");
    fs::create_directories(data.path() / "system" / "applications");
    auto writeEntry = [](const fs::path& file, const std::string& body) {
        std::ofstream(file) << "[Desktop Entry]\nType=Application\n" << body;
    };
    // Matched by StartupWMClass whatever the case; a Name in another group does not count.
    writeEntry(applications / "org.example.editor.desktop",
               "Name=Quill Editor\nStartupWMClass=quilleditor\n\n[Desktop Action new]\nName=New Window\n");
    // Matched by the file name (the id "vendor-scribble" of a file in a subfolder).
    writeEntry(applications / "vendor" / "scribble.desktop", "Name=Scribble\\sPad\n");
    // An entry of the user's hides the system's one with the same id.
    writeEntry(applications / "ledger.desktop", "Name=Ledger\nHidden=true\n");
    writeEntry(data.path() / "system" / "applications" / "ledger.desktop", "Name=System Ledger\n");
    writeEntry(data.path() / "system" / "applications" / "abacus.desktop", "Name=Abacus Calculator\n");
    ScopedEnv home("XDG_DATA_HOME", (data.path() / "home").string());
    ScopedEnv dirs("XDG_DATA_DIRS", (data.path() / "system").string());

    struct Case {
        std::string windowClass;
        std::string expectedName;
    };
    const std::vector<Case> cases = {
        {"QuillEditor", "Quill Editor"}, {"Vendor-Scribble", "Scribble Pad"},
        {"Abacus", "Abacus Calculator"}, {"Ledger", "Ledger"},  // the hidden entry leaves the class
        {"NoEntryApp", "NoEntryApp"},
    };
    EwmhWorkspace workspace;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windowClass);
        testing::HelperWindowOptions options("Secret Document - Editor", "text");
        options.windowClass = c.windowClass;
        testing::HelperWindow window(options);
        ASSERT_GT(window.pid(), 0);
        ASSERT_TRUE(waitUntil([&] {
            auto front = workspace.frontmostApplication();
            return front && front->processIdentifier == window.pid();
        }));
        auto front = workspace.frontmostApplication();
        ASSERT_TRUE(front.has_value());
        EXPECT_EQ(front->localizedName, c.expectedName);
        EXPECT_EQ(front->bundleIdentifier, c.windowClass);
        auto running = workspace.runningApplications();
        auto listed = std::find_if(running.begin(), running.end(), [&](const RunningApplication& a) {
            return a.processIdentifier == window.pid();
        });
        ASSERT_NE(listed, running.end());
        EXPECT_EQ(listed->localizedName, c.expectedName);
    }
}

TEST(WorkspaceTest, RunningApplicationsListEachProcessOnce) {
    TestWindow first(QStringLiteral("first"));
    TestWindow second(QStringLiteral("second"));
    EwmhWorkspace workspace;
    auto ours = [&] {
        auto apps = workspace.runningApplications();
        std::vector<RunningApplication> mine;
        std::copy_if(apps.begin(), apps.end(), std::back_inserter(mine),
                     [](const RunningApplication& a) { return a.processIdentifier == getpid(); });
        return mine;
    };
    ASSERT_TRUE(waitUntil([&] { return !ours().empty(); }));
    auto mine = ours();
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_TRUE(mine[0].windowId == first.id() || mine[0].windowId == second.id());
}

TEST(WorkspaceTest, TheInstanceHoldingTheLockIsListedUnderTheBundleIdentifier) {
    TempDir runtime;
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().string());
    // The fallback lock location and the data folder too, so that a Corvane running on this machine is
    // not counted.
    ScopedEnv tmp("TMPDIR", runtime.path().string());
    ScopedEnv data("XDG_DATA_HOME", runtime.path().string());
    const pid_t child =
        testing::spawnLockHolder(testing::LockHolderRequest::instanceLock(runtime.path().string()));
    ASSERT_GT(child, 0);

    EwmhWorkspace workspace;
    auto instances = workspace.runningApplicationsWithBundleIdentifier(kBundleIdentifier);
    auto listed = std::find_if(instances.begin(), instances.end(),
                               [&](const RunningApplication& a) { return a.processIdentifier == child; });
    ASSERT_NE(listed, instances.end());
    EXPECT_EQ(listed->windowId, 0u);
    EXPECT_FALSE(listed->localizedName.empty());

    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(workspace.runningApplicationsWithBundleIdentifier(kBundleIdentifier).empty());
}

TEST(WorkspaceTest, AHolderWithWindowsIsListedOnceUnderTheBundleIdentifier) {
    TempDir runtime;
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().string());
    // The fallback lock location and the data folder too, so that a Corvane running on this machine is
    // not counted.
    ScopedEnv tmp("TMPDIR", runtime.path().string());
    ScopedEnv data("XDG_DATA_HOME", runtime.path().string());
    InstanceLock lock;
    ASSERT_EQ(lock.acquire(), InstanceLock::Outcome::acquired);
    TestWindow window(QStringLiteral("instance window"));
    EwmhWorkspace workspace;
    ASSERT_TRUE(waitUntil([&] { return isFrontmost(workspace, window.id()); }));
    auto instances = workspace.runningApplicationsWithBundleIdentifier(kBundleIdentifier);
    ASSERT_EQ(instances.size(), 1u);
    EXPECT_EQ(instances[0].processIdentifier, getpid());
    EXPECT_EQ(instances[0].windowId, window.id());
}

TEST(WorkspaceTest, ActivateBringsTheChosenWindowToTheFront) {
    TestWindow first(QStringLiteral("first"));
    TestWindow second(QStringLiteral("second"));
    EwmhWorkspace workspace;
    ASSERT_TRUE(waitUntil([&] { return isFrontmost(workspace, second.id()); }));

    RunningApplication app{getpid(), "", std::nullopt, first.id()};
    ASSERT_TRUE(workspace.activate(app));
    EXPECT_TRUE(waitUntil([&] { return isFrontmost(workspace, first.id()); }));
    app.windowId = second.id();
    ASSERT_TRUE(workspace.activate(app));
    EXPECT_TRUE(waitUntil([&] { return isFrontmost(workspace, second.id()); }));

    // Without a window the process's first client window is used; a process without one cannot be.
    EXPECT_TRUE(workspace.activate(RunningApplication{getpid(), "", std::nullopt, 0}));
    EXPECT_FALSE(workspace.activate(RunningApplication{0x7ffffff0, "", std::nullopt, 0}));
}

// Stand-ins for xdg-open, which records the arguments it was given, and xdg-mime, which knows a handler
// for every scheme but "nohandler" and records the schemes it was asked about.
class FakeXdgTools {
  public:
    FakeXdgTools() {
        write("xdg-open",
              "out=\"$(dirname \"$0\")/argv\"\n"
              "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \"$out.tmp\"\n"
              "mv \"$out.tmp\" \"$out\"\n");
        write("xdg-mime",
              "printf '%s\\n' \"$3\" >> \"$(dirname \"$0\")/queries\"\n"
              "[ \"$3\" = x-scheme-handler/nohandler ] || echo handler.desktop\n");
    }
    fs::path record() const { return bin_.path() / "argv"; }
    fs::path queries() const { return bin_.path() / "queries"; }
    std::string path() const { return bin_.path().string() + ":" + std::getenv("PATH"); }

  private:
    void write(const std::string& name, const std::string& body) {
        const fs::path script = bin_.path() / name;
        std::ofstream(script) << "#!/bin/sh\n" << body;
        fs::permissions(script, fs::perms::owner_all);
    }
    TempDir bin_;
};

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(WorkspaceTest, OpenUrlGivesXdgOpenTheUrlAsOneArgumentWithoutAShell) {
    FakeXdgTools tools;
    TempDir scratch;
    fs::path injected = scratch.path() / "injected";
    const std::vector<std::string> urls{
        "https://example.com/a b;c?q=$(touch " + injected.string() + ")&x=`touch " + injected.string() +
            "`|cat",
        "mailto:someone@example.com?subject=Hi there; bye & \"quoted\" 'too'",
        "-not-an-option",
    };
    EwmhWorkspace workspace;
    for (const auto& url : urls) {
        fs::remove(tools.record());
        {
            ScopedEnv path("PATH", tools.path());
            ASSERT_TRUE(workspace.openUrl(url)) << url;
        }
        ASSERT_TRUE(waitUntil([&] { return fs::exists(tools.record()); })) << url;
        EXPECT_EQ(readAll(tools.record()), "1\n" + url + std::string(1, '\0'));
    }
    EXPECT_FALSE(fs::exists(injected));
    // The handler was asked for by scheme; a text without one goes to xdg-open as it is.
    EXPECT_EQ(readAll(tools.queries()), "x-scheme-handler/https\nx-scheme-handler/mailto\n");
}

TEST(WorkspaceTest, OpenUrlFailsForASchemeWithoutAHandlerAndStartsNothing) {
    FakeXdgTools tools;
    EwmhWorkspace workspace;
    {
        ScopedEnv path("PATH", tools.path());
        EXPECT_FALSE(workspace.openUrl("NoHandler:page?x=1"));
        // A file goes by its content type, not by a scheme handler.
        EXPECT_TRUE(workspace.openUrl("file:///tmp/some%20file.txt"));
    }
    ASSERT_TRUE(waitUntil([&] { return fs::exists(tools.record()); }));
    EXPECT_EQ(readAll(tools.record()), "1\nfile:///tmp/some%20file.txt" + std::string(1, '\0'));
    EXPECT_EQ(readAll(tools.queries()), "x-scheme-handler/nohandler\n");
}

TEST(WorkspaceTest, OpenUrlFailsWhenXdgOpenIsMissingAndLogsWhyOnce) {
    TempDir empty;
    ScopedEnv path("PATH", empty.path().string());
    EwmhWorkspace workspace;
    std::vector<std::string> logged;
    setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
    const bool opened = workspace.openUrl("https://example.com/private/page");
    setLogSink(nullptr);
    EXPECT_FALSE(opened);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("xdg-open"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find(std::strerror(ENOENT)), std::string::npos) << logged[0];
    EXPECT_EQ(logged[0].find("private"), std::string::npos) << "the address itself stays out of the log";
}

}  // namespace
}  // namespace corvane
