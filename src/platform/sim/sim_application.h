// The application object for tests: it records activation and quitting, and serves a command line
// and environment set by the test.
#pragma once

#include <map>

#include "platform/application.h"

namespace corvane {

class SimApplication : public Application {
  public:
    void setActivationPolicy(ActivationPolicy policy) override;
    ActivationPolicy activationPolicy() const override { return policy_; }
    void activateIgnoringOtherApps() override { ++activateCount_; }
    // Runs the will-terminate handler the first time only; every call is counted.
    void terminate() override;
    void setWillTerminateHandler(std::function<void()> handler) override { handler_ = std::move(handler); }
    double secondsSinceQuitWasAsked() const override { return quitAskedSecondsAgo_; }
    std::vector<std::string> arguments() const override { return arguments_; }
    std::optional<std::string> environment(const std::string& name) const override;
    void beep() override { ++beepCount_; }
    std::uint64_t addDidResignActiveObserver(std::function<void()> handler) override {
        resignObservers_[++nextObserver_] = std::move(handler);
        return nextObserver_;
    }
    void removeDidResignActiveObserver(std::uint64_t token) override { resignObservers_.erase(token); }
    // The application lost activation: every observer runs.
    void simulateResignActive() {
        auto observers = resignObservers_;
        for (auto& [token, handler] : observers) handler();
    }
    std::size_t resignActiveObserverCount() const { return resignObservers_.size(); }

    void setArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
    // What secondsSinceQuitWasAsked() answers: a quit asked while the loop was busy.
    void setQuitAskedSecondsAgo(double seconds) { quitAskedSecondsAgo_ = seconds; }
    void setEnvironment(const std::string& name, std::optional<std::string> value);

    // Every policy set, in order.
    const std::vector<ActivationPolicy>& policyHistory() const { return policyHistory_; }
    int activateCount() const { return activateCount_; }
    int terminateCount() const { return terminateCount_; }
    int beepCount() const { return beepCount_; }
    bool isTerminated() const { return terminateCount_ > 0; }

  private:
    ActivationPolicy policy_ = ActivationPolicy::regular;
    std::vector<ActivationPolicy> policyHistory_;
    int activateCount_ = 0;
    int terminateCount_ = 0;
    int beepCount_ = 0;
    double quitAskedSecondsAgo_ = 0;
    std::function<void()> handler_;
    std::vector<std::string> arguments_{"corvane"};
    std::map<std::string, std::string> environment_;
    std::map<std::uint64_t, std::function<void()>> resignObservers_;
    std::uint64_t nextObserver_ = 0;
};

}  // namespace corvane
