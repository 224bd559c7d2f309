// Modal panels for tests: the test plays the user inside `runModal` (delivering events, advancing the
// virtual clock, pressing buttons). A run that the played user leaves unstopped throws instead of
// hanging, which fails the test.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/modal_panel.h"

namespace corvane {

class SimModalPanel : public ModalPanel {
  public:
    SimModalPanel(ScreenRect frame, WindowId id) : frame_(frame), id_(id) {}

    void makeKeyAndOrderFront() override {
        visible_ = true;
        ++orderFrontCount_;
    }
    void orderOut() override {
        visible_ = false;
        ++orderOutCount_;
    }
    bool isVisible() const override { return visible_; }
    ScreenRect frame() const override { return frame_; }
    WindowId windowId() const override { return id_; }
    int runModal() override;
    void stopModal(int code) override;

    // What the played user does while the panel runs.
    std::function<void(SimModalPanel&)> user;
    bool isRunning() const { return running_; }
    // Every code given to stopModal, in order.
    const std::vector<int>& stopCodes() const { return stopCodes_; }
    int orderFrontCount() const { return orderFrontCount_; }
    int orderOutCount() const { return orderOutCount_; }

  private:
    ScreenRect frame_;
    WindowId id_;
    bool visible_ = false;
    bool running_ = false;
    std::optional<int> response_;
    std::vector<int> stopCodes_;
    int orderFrontCount_ = 0;
    int orderOutCount_ = 0;
};

class UnstoppedModalRun : public std::logic_error {
  public:
    UnstoppedModalRun() : std::logic_error("a modal run ended without a stop") {}
};

class SimModalPanels : public ModalPanels {
  public:
    // Panels are centred on this screen.
    explicit SimModalPanels(ScreenRect screen = {0, 0, 1440, 900}) : screen_(screen) {}

    std::shared_ptr<ModalPanel> makePanel(double width, double height) override;

    // What the played user does in each panel made from now on.
    std::function<void(SimModalPanel&)> user;
    // The last panel made (held weakly: the caller owns it).
    std::shared_ptr<SimModalPanel> lastPanel() const { return last_.lock(); }
    int madeCount() const { return madeCount_; }
    ScreenRect lastRequestedSize() const { return lastSize_; }

  private:
    ScreenRect screen_;
    std::weak_ptr<SimModalPanel> last_;
    int madeCount_ = 0;
    ScreenRect lastSize_;
};

}  // namespace corvane
