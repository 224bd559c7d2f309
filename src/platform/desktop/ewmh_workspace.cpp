#include "platform/desktop/ewmh_workspace.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "platform/bundle.h"
#include "platform/desktop/app_icons.h"
#include "platform/desktop/instance_lock.h"
#include "platform/desktop/x11_private_connection.h"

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
// detached thread, so it neither blocks the caller nor lingers as a zombie.
bool spawnDetached(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace

EwmhWorkspace::EwmhWorkspace() : x_(std::make_unique<X11PrivateConnection>()) {}

EwmhWorkspace::~EwmhWorkspace() = default;

std::vector<std::uint64_t> EwmhWorkspace::clientWindows() {
    std::vector<std::uint64_t> windows;
    if (!x_->isOpen()) return windows;
    auto list = x_->readProperty(x_->root(), x_->atom("_NET_CLIENT_LIST"));
    if (!list) return windows;
    for (unsigned long window : list->values()) windows.push_back(window);
    return windows;
}

std::optional<std::int32_t> EwmhWorkspace::windowPid(std::uint64_t window) {
    auto pid = x_->readProperty(window, x_->atom("_NET_WM_PID"));
    if (!pid || pid->values().empty()) return std::nullopt;
    return static_cast<std::int32_t>(pid->values().front());
}

RunningApplication EwmhWorkspace::describe(std::uint64_t window, std::int32_t pid) {
    RunningApplication app;
    app.processIdentifier = pid;
    app.windowId = window;
    XClassHint hint{};
    if (XGetClassHint(x_->display(), window, &hint) != 0) {
        if (hint.res_class != nullptr && hint.res_class[0] != '\0') app.bundleIdentifier = hint.res_class;
        if (hint.res_name != nullptr) XFree(hint.res_name);
        if (hint.res_class != nullptr) XFree(hint.res_class);
    }
    for (const char* nameProperty : {"_NET_WM_NAME", "WM_NAME"}) {
        auto name = x_->readProperty(window, x_->atom(nameProperty));
        if (name && name->format == 8 && !name->data.empty()) {
            app.localizedName = stringFromBytes(name->data);
            break;
        }
    }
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
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = 0;
    XSendEvent(x_->display(), x_->root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(x_->display());
    return true;
}

bool EwmhWorkspace::openUrl(const std::string& url) {
    return spawnDetached({"xdg-open", url});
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
