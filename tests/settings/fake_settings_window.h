// A settings window for tests: records every step the controller takes, in order, and hosts a fake page
// whose leaving step counts how often it ran.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings_window.h"

namespace corvane::testing {

class FakeSettingsWindow : public SettingsWindow {
  public:
    std::vector<std::string> steps;
    bool visible = false;
    double width = 0, height = 0, minimumWidth = 0, minimumHeight = 0;
    int centred = 0;
    // The root content hosted now; the contents hosted so far, in order.
    std::optional<SettingsRootSource> root;
    std::vector<SettingsRootContent> hosted;
    // How often the hosted page's leaving step ran, per hosted content.
    std::vector<int> leaves;

    void resize(double w, double h) override {
        width = w;
        height = h;
        steps.push_back("resize");
    }
    void setMinimumSize(double w, double h) override {
        minimumWidth = w;
        minimumHeight = h;
        steps.push_back("minimumSize");
    }
    void centre() override {
        ++centred;
        steps.push_back("centre");
    }
    void show() override {
        visible = true;
        steps.push_back("show");
    }
    void hide() override {
        visible = false;
        steps.push_back("hide");
    }
    bool isVisible() const override { return visible; }
    void raiseAndActivate() override { steps.push_back("raise"); }
    void setRootContent(SettingsRootSource source) override {
        leaveHostedPage();
        hosted.push_back(source.content);
        leaves.push_back(0);
        root = std::move(source);
        steps.push_back("root");
    }
    void clearRootContent() override {
        leaveHostedPage();
        root.reset();
        steps.push_back("clear");
    }
    void setWillCloseHandler(std::function<void()> handler) override { willClose_ = std::move(handler); }

    // The user closes the window (close button, Escape, Ctrl+W).
    void close() {
        if (willClose_) willClose_();
        hide();
    }

  private:
    void leaveHostedPage() {
        if (root) ++leaves.back();
    }
    std::function<void()> willClose_;
};

}  // namespace corvane::testing
