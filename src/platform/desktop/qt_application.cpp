#include "platform/desktop/qt_application.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace corvane {
namespace {

constexpr int kHandledSignals[] = {SIGTERM, SIGINT};

int gSignalPipe[2] = {-1, -1};
struct sigaction gPreviousActions[2];

// Only async-signal-safe work here: one byte into the pipe; the loop does the rest.
extern "C" void onTerminationSignal(int signal) {
    int savedErrno = errno;
    unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] ssize_t written = ::write(gSignalPipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

QtApplication::QtApplication(QApplication& app) : app_(app) {
    QApplication::setQuitOnLastWindowClosed(false);
    connect(&app_, &QCoreApplication::aboutToQuit, this, [this] { runWillTerminate(); });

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
    if (quitPosted_) return;
    quitPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            runWillTerminate();
            // Leaves every running loop, nested ones (an open menu or modal box) included.
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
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

}  // namespace corvane
