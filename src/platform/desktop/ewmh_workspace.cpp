#include "platform/desktop/ewmh_workspace.h"

#include <QCoreApplication>
#include <QMetaObject>

// Xlib after Qt: its macros must not meet the Qt headers.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "base/log.h"
#include "base/text.h"

#include "platform/bundle.h"
#include "platform/desktop/app_icons.h"
#include "platform/desktop/instance_lock.h"
#include "platform/desktop/x11_active_window_watcher.h"
#include "platform/desktop/x11_private_connection.h"
#include "platform/desktop/x11_window_process.h"

extern char** environ;

namespace corvane {
namespace {

std::string processName(std::int32_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// Starts a program with an argument vector (no shell ever sees the arguments) and reaps it from a
// detached thread, so it neither blocks the caller nor lingers as a zombie. On failure, `failure` learns
// the system's error text.
bool spawnDetached(const std::vector<std::string>& arguments, std::string& failure) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ); rc != 0) {
        failure = std::strerror(rc);
        return false;
    }
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

// The standard output of a short-lived program, started with an argument vector; nothing when it could
// not be started or did not finish within the deadline (it is then killed).
std::optional<std::string> outputOf(const std::vector<std::string>& arguments,
                                    std::chrono::milliseconds limit) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return std::nullopt;
    }
    std::string output;
    bool finished = false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fd{out[0], POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        if (fd.revents == 0) continue;
        char buffer[512];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            finished = true;
            break;
        } else if (errno != EINTR) {
            break;
        }
    }
    close(out[0]);
    if (!finished) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!finished || !WIFEXITED(status)) return std::nullopt;
    return output;
}

// "mailto" of "mailto:someone@example.com"; nothing for a path or a text that has no scheme.
std::optional<std::string> schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return std::nullopt;
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

}  // namespace

EwmhWorkspace::EwmhWorkspace() : x_(std::make_unique<X11PrivateConnection>()) {}

EwmhWorkspace::~EwmhWorkspace() {
    activeWindowWatcher_.reset();
    *alive_ = false;
    if (stampWindow_ != 0 && x_->isOpen()) XDestroyWindow(x_->display(), stampWindow_);
}

std::uint64_t EwmhWorkspace::addActivationObserver(std::function<void(std::int32_t)> handler) {
    if (!activeWindowWatcher_) {
        const auto front = frontmostApplication();
        lastActiveWindow_ = front ? front->windowId : 0;
        std::weak_ptr<bool> alive = alive_;
        activeWindowWatcher_ = std::make_unique<X11ActiveWindowWatcher>([this, alive] {
            QObject* app = QCoreApplication::instance();
            if (!app) return;
            QMetaObject::invokeMethod(
                app,
                [this, alive] {
                    if (auto still = alive.lock(); still && *still) activeWindowChanged();
                },
                Qt::QueuedConnection);
        });
    }
    // Without a connection of its own to the server nothing would ever be announced.
    if (!activeWindowWatcher_->isRunning()) {
        if (activationObservers_.empty()) activeWindowWatcher_.reset();
        return 0;
    }
    activationObservers_[++nextObserver_] = std::move(handler);
    return nextObserver_;
}

void EwmhWorkspace::removeActivationObserver(std::uint64_t token) {
    activationObservers_.erase(token);
    if (activationObservers_.empty()) activeWindowWatcher_.reset();
}

void EwmhWorkspace::activeWindowChanged() {
    if (activationObservers_.empty()) return;
    // No active window is no activation: the focus may simply be on a window the manager does not track.
    const auto front = frontmostApplication();
    if (!front) return;
    // A window manager may write the same active window again (after our own panel handed the keyboard
    // back, say), and a notice can arrive late: only another window becoming active counts.
    if (front->windowId == lastActiveWindow_) return;
    lastActiveWindow_ = front->windowId;
    auto observers = activationObservers_;
    for (auto& [token, observer] : observers)
        if (activationObservers_.count(token)) observer(front->processIdentifier);
}

std::vector<std::uint64_t> EwmhWorkspace::clientWindows() {
    std::vector<std::uint64_t> windows;
    if (!x_->isOpen()) return windows;
    auto list = x_->readProperty(x_->root(), x_->atom("_NET_CLIENT_LIST"));
    if (!list) return windows;
    for (unsigned long window : list->values()) windows.push_back(window);
    return windows;
}

std::optional<std::int32_t> EwmhWorkspace::windowPid(std::uint64_t window) {
    return x11WindowProcess(*x_, window);
}

RunningApplication EwmhWorkspace::describe(std::uint64_t window, std::int32_t pid) {
    RunningApplication app;
    app.processIdentifier = pid;
    app.windowId = window;
    std::string instance;
    std::string windowClass;
    XClassHint hint{};
    if (XGetClassHint(x_->display(), window, &hint) != 0) {
        if (hint.res_name != nullptr) instance = hint.res_name;
        if (hint.res_class != nullptr) windowClass = hint.res_class;
        if (hint.res_name != nullptr) XFree(hint.res_name);
        if (hint.res_class != nullptr) XFree(hint.res_class);
    }
    if (!windowClass.empty()) app.bundleIdentifier = windowClass;
    if (!windowClass.empty() || !instance.empty())
        app.localizedName = entryNames_.nameForWindowClass(windowClass, instance).value_or(windowClass);
    if (app.localizedName.empty() && pid > 0) app.localizedName = processName(pid);
    return app;
}

std::optional<RunningApplication> EwmhWorkspace::frontmostApplication() {
    if (!x_->isOpen()) return std::nullopt;
    auto active = x_->readProperty(x_->root(), x_->atom("_NET_ACTIVE_WINDOW"));
    if (!active || active->values().empty() || active->values().front() == None) return std::nullopt;
    std::uint64_t window = active->values().front();
    return describe(window, windowPid(window).value_or(0));
}

std::vector<RunningApplication> EwmhWorkspace::runningApplications() {
    std::vector<RunningApplication> apps;
    for (std::uint64_t window : clientWindows()) {
        auto pid = windowPid(window);
        if (!pid) continue;
        bool known = std::any_of(apps.begin(), apps.end(),
                                 [&](const RunningApplication& a) { return a.processIdentifier == *pid; });
        if (!known) apps.push_back(describe(window, *pid));
    }
    // The running instance is known by its lock rather than by a window, which it may well not have.
    if (auto holder = InstanceLock::holderPid()) {
        auto it = std::find_if(apps.begin(), apps.end(),
                               [&](const RunningApplication& a) { return a.processIdentifier == *holder; });
        if (it == apps.end()) {
            RunningApplication instance;
            instance.processIdentifier = *holder;
            instance.localizedName = processName(*holder);
            apps.push_back(instance);
            it = apps.end() - 1;
        }
        it->bundleIdentifier = kBundleIdentifier;
    }
    return apps;
}

bool EwmhWorkspace::activate(const RunningApplication& app) {
    if (!x_->isOpen()) return false;
    auto clients = clientWindows();
    std::uint64_t target = 0;
    if (app.windowId != 0 && std::find(clients.begin(), clients.end(), app.windowId) != clients.end()) {
        target = app.windowId;
    } else {
        for (std::uint64_t window : clients) {
            if (windowPid(window) == app.processIdentifier) {
                target = window;
                break;
            }
        }
    }
    if (target == 0) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = x_->atom("_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // source indication: a pager, i.e. the user's explicit choice
    // The server's time: a window manager that prevents focus stealing refuses a request stamped
    // CurrentTime.
    if (stampWindow_ == 0) stampWindow_ = x_->createHiddenWindow();
    const auto time =
        x_->serverTime(stampWindow_, std::chrono::steady_clock::now() + std::chrono::milliseconds(500));
    event.xclient.data.l[1] = static_cast<long>(time.value_or(CurrentTime));
    event.xclient.data.l[2] = 0;
    XSendEvent(x_->display(), x_->root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(x_->display());
    return true;
}

bool EwmhWorkspace::openUrl(const std::string& url) {
    // xdg-open reports success before a handler even runs, or fails late in a way nobody sees; an
    // address this desktop has no handler for is refused here, so the caller can try another one.
    // Files go by their content type instead and are left to xdg-open.
    if (auto scheme = schemeOf(url); scheme && *scheme != "file") {
        auto handler = outputOf({"xdg-mime", "query", "default", "x-scheme-handler/" + *scheme},
                                std::chrono::seconds(5));
        if (handler && trimmed(*handler).empty()) {
            logLine(logAreas::workspace, "no application opens " + *scheme + ": addresses");
            return false;
        }
    }
    std::string failure;
    if (spawnDetached({"xdg-open", url}, failure)) return true;
    // The address itself can be private (a copied link): the log names its kind only.
    const auto scheme = schemeOf(url);
    logError(logAreas::workspace, "xdg-open could not be started to open " +
                                      (scheme ? *scheme + ": an address" : std::string("a file")) + ": " +
                                      failure);
    return false;
}

std::int32_t EwmhWorkspace::currentProcessIdentifier() const {
    return static_cast<std::int32_t>(getpid());
}

}  // namespace corvane

namespace corvane {

std::optional<ImageRef> EwmhWorkspace::applicationIcon(const RunningApplication& app) {
    if (!x_->isOpen() || app.windowId == 0) return std::nullopt;
    auto property = x_->readProperty(app.windowId, x_->atom("_NET_WM_ICON"));
    if (!property || property->format != 32) return std::nullopt;
    return imageRefOfIcon(pickNetWmIcon(property->values(), kAppIconPixels));
}

std::optional<ImageRef> EwmhWorkspace::installedApplicationIcon(const std::string& identifier) {
    auto name = desktopEntryIconName(identifier, desktopEntryFolders());
    if (!name) return std::nullopt;
    return imageRefOfIcon(loadIconNamed(*name, kAppIconPixels));
}

}  // namespace corvane
