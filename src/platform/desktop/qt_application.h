// The running application on Qt: activation of our windows, quitting in one orderly path whether asked by
// the menu, SIGTERM/SIGINT or the session, and the command line and environment.
#pragma once

#include <QApplication>
#include <QObject>
#include <map>

#include "platform/application.h"

class QSocketNotifier;

namespace corvane {

// Construct on the main thread after the QApplication; at most one at a time, since it owns the
// process's handling of those signals and Qt's message handler (both restored when it is destroyed).
//
// Every way out runs the will-terminate handler once and then leaves the event loop, and any nested one
// (a modal dialog is cancelled first): terminate(), a
// SIGTERM, SIGINT, SIGHUP or SIGQUIT (turned into an event-loop wake-up through a self-pipe, so the
// handler runs on the main thread and never inside the signal handler), and QApplication::quit() from
// elsewhere. Losing the X server runs the handler too and then ends the process with status 0.
class QtApplication : public QObject, public Application {
    Q_OBJECT
  public:
    explicit QtApplication(QApplication& app);
    ~QtApplication() override;

    // Corvane lives in the tray: closing its last window never quits it, whatever the policy. An
    // accessory or prohibited application keeps its windows out of the taskbar; the windows read the
    // policy when they are shown.
    void setActivationPolicy(ActivationPolicy policy) override;
    ActivationPolicy activationPolicy() const override { return policy_; }
    // Raises and focuses our visible top-level window (the active one if any); nothing when none is shown.
    void activateIgnoringOtherApps() override;
    // Posts the quit; returns at once.
    void terminate() override;
    // Counted from the first termination signal's arrival, else from the first terminate().
    double secondsSinceQuitWasAsked() const override;
    void setWillTerminateHandler(std::function<void()> handler) override;
    std::vector<std::string> arguments() const override;
    std::optional<std::string> environment(const std::string& name) const override;
    // The X bell.
    void beep() override { QApplication::beep(); }
    // Qt's application state turning inactive: none of our windows has the focus any more.
    std::uint64_t addDidResignActiveObserver(std::function<void()> handler) override;
    void removeDidResignActiveObserver(std::uint64_t token) override;

    // The way out once the X server is gone: the will-terminate handler, then the end of the process
    // with status 0 (Qt would otherwise exit with 1 on its own). Main thread only; a call made while
    // already on that way out returns.
    void leaveAfterDisplayLoss();

    // Whether the will-terminate handler has run.
    bool hasTerminated() const { return terminated_; }

  private:
    void runWillTerminate();
    void readSignal();
    void closeModalDialogs();

    QApplication& app_;
    ActivationPolicy policy_ = ActivationPolicy::regular;
    std::function<void()> willTerminate_;
    bool terminated_ = false;
    bool quitPosted_ = false;
    bool leavingAfterDisplayLoss_ = false;
    QSocketNotifier* signalNotifier_ = nullptr;
    std::map<std::uint64_t, std::function<void()>> resignActiveObservers_;
    std::uint64_t nextObserver_ = 0;
    bool connectedToState_ = false;
};

}  // namespace corvane
