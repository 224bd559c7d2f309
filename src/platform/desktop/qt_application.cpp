#include "platform/desktop/qt_application.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDialog>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include <xcb/xcb.h>

#include "platform/desktop/qt_log_messages.h"

namespace corvane {
namespace {

// SIGHUP comes with the end of the session, SIGQUIT from a terminal: both mean "quit" to a tray program.
constexpr int kHandledSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

int gSignalPipe[2] = {-1, -1};
struct sigaction gPreviousActions[std::size(kHandledSignals)];

// When the quit was first asked for, on CLOCK_MONOTONIC in nanoseconds; 0 while it was not. Set in the
// signal handler, where only a lock-free atomic and clock_gettime may be used.
std::atomic<std::int64_t> gQuitAskedNs{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Notes the moment the quit was asked, unless an earlier ask was noted.
void noteQuitAsked() {
    std::int64_t none = 0;
    gQuitAskedNs.compare_exchange_strong(none, monotonicNs());
}

QtApplication* gInstance = nullptr;
QtMessageHandler gPreviousMessageHandler = nullptr;

// Whether the X input focus is on a shown top-level window of this application, as the server has it
// now (a round trip): Qt's own idea lags behind while its focus events wait in the queue.
bool inputFocusIsOnOwnWindow() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) return false;
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (reply == nullptr) return false;
    const xcb_window_t focus = reply->focus;
    std::free(reply);
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT) return false;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [focus](QWindow* window) {
        return window->handle() != nullptr && window->isVisible() &&
               static_cast<xcb_window_t>(window->winId()) == focus;
    });
}

bool qtDisplayConnectionBroken() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    return connection != nullptr && xcb_connection_has_error(connection) != 0;
}

// Qt answers a broken X connection with a warning and exit(1) on the main thread, which would run the
// exit handlers while our other threads still work and lose what was not written yet. The warning is
// the last moment we get: the orderly shutdown runs there instead.
void messageHandlerWatchingTheDisplay(QtMsgType type, const QMessageLogContext& context,
                                      const QString& text) {
    if (gPreviousMessageHandler != nullptr) {
        gPreviousMessageHandler(type, context, text);
    } else {
        logQtMessage(type, context, text);
    }
    if (type != QtWarningMsg || gInstance == nullptr || QThread::currentThread() != gInstance->thread())
        return;
    if (qtDisplayConnectionBroken()) gInstance->leaveAfterDisplayLoss();
}

// Only async-signal-safe work here: the moment noted and one byte into the pipe; the loop does the rest.
extern "C" void onTerminationSignal(int signal) {
    int savedErrno = errno;
    // The quit starts here, whatever the main loop is busy with until it reads the pipe.
    noteQuitAsked();
    unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] ssize_t written = ::write(gSignalPipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

QtApplication::QtApplication(QApplication& app) : app_(app) {
    QApplication::setQuitOnLastWindowClosed(false);
    connect(&app_, &QCoreApplication::aboutToQuit, this, [this] { runWillTerminate(); });
    gInstance = this;
    gQuitAskedNs.store(0);
    gPreviousMessageHandler = qInstallMessageHandler(messageHandlerWatchingTheDisplay);

    if (gSignalPipe[0] < 0 && ::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        signalNotifier_ = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, this);
        connect(signalNotifier_, &QSocketNotifier::activated, this, [this] { readSignal(); });
        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
            ::sigaction(kHandledSignals[i], &action, &gPreviousActions[i]);
        }
    }
}

QtApplication::~QtApplication() {
    qInstallMessageHandler(gPreviousMessageHandler);
    gPreviousMessageHandler = nullptr;
    gInstance = nullptr;
    if (signalNotifier_ == nullptr) return;
    for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
        ::sigaction(kHandledSignals[i], &gPreviousActions[i], nullptr);
    }
    delete signalNotifier_;
    ::close(gSignalPipe[0]);
    ::close(gSignalPipe[1]);
    gSignalPipe[0] = gSignalPipe[1] = -1;
}

void QtApplication::setActivationPolicy(ActivationPolicy policy) {
    policy_ = policy;
    QApplication::setQuitOnLastWindowClosed(false);
}

void QtApplication::activateIgnoringOtherApps() {
    QWidget* target = QApplication::activeWindow();
    if (target == nullptr) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            bool isPopup = (widget->windowType() & Qt::Popup) == Qt::Popup;
            if (widget->isVisible() && !isPopup) target = widget;
        }
    }
    if (target == nullptr) return;
    if (target->isMinimized()) target->showNormal();
    target->raise();
    target->activateWindow();
}

void QtApplication::terminate() {
    noteQuitAsked();
    if (quitPosted_) return;
    quitPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            runWillTerminate();
            // A modal dialog runs a loop of its own, nested in the main one: it is answered with a
            // cancel first, so that whoever opened it goes on and returns before the main loop ends.
            closeModalDialogs();
            // exit(), not quit(): quit() asks every window first and gives up when one stays open,
            // while exit() leaves every running loop, the nested ones (an open menu or dialog) too.
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}

void QtApplication::closeModalDialogs() {
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
        // One that refuses to go is left to the loops' exit.
        if (QApplication::activeModalWidget() == modal) break;
    }
}

void QtApplication::leaveAfterDisplayLoss() {
    if (leavingAfterDisplayLoss_) return;  // a warning raised on the way out
    leavingAfterDisplayLoss_ = true;
    runWillTerminate();
    // Nothing is left to tidy on a display that is gone, and the exit handlers must not race our
    // threads: the files are written, so the process ends here.
    std::fflush(nullptr);
    std::_Exit(0);
}

double QtApplication::secondsSinceQuitWasAsked() const {
    const std::int64_t asked = gQuitAskedNs.load();
    if (asked == 0) return 0;
    return static_cast<double>(monotonicNs() - asked) / 1e9;
}

void QtApplication::setWillTerminateHandler(std::function<void()> handler) {
    willTerminate_ = std::move(handler);
}

void QtApplication::runWillTerminate() {
    if (terminated_) return;
    terminated_ = true;
    if (willTerminate_) willTerminate_();
}

void QtApplication::readSignal() {
    unsigned char bytes[16];
    while (::read(gSignalPipe[0], bytes, sizeof bytes) > 0) {
    }
    terminate();
}

std::vector<std::string> QtApplication::arguments() const {
    std::vector<std::string> result;
    for (const QString& argument : QCoreApplication::arguments()) result.push_back(argument.toStdString());
    return result;
}

std::optional<std::string> QtApplication::environment(const std::string& name) const {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::uint64_t QtApplication::addDidResignActiveObserver(std::function<void()> handler) {
    if (!connectedToState_) {
        connectedToState_ = true;
        connect(&app_, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) return;
            // Qt deactivates the application a while after one of its windows lost the X focus (up to
            // 0.4 s later on a busy machine), in case another of its windows takes it. By then a window
            // of ours may hold the focus again (a panel opened by a hot key meanwhile): that is no
            // resignation, and the panel must not close on it.
            if (inputFocusIsOnOwnWindow()) return;
            auto observers = resignActiveObservers_;
            for (auto& [token, observer] : observers)
                if (resignActiveObservers_.count(token)) observer();
        });
    }
    resignActiveObservers_[++nextObserver_] = std::move(handler);
    return nextObserver_;
}

void QtApplication::removeDidResignActiveObserver(std::uint64_t token) {
    resignActiveObservers_.erase(token);
}

}  // namespace corvane
