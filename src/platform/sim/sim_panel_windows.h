// Panel windows for tests: frames, visibility, parents and the key window are plain state; a test can
// hide a window behind the owner's back or move the keyboard focus.
#pragma once

#include <algorithm>
#include <map>

#include "platform/panel_windows.h"

namespace corvane {

// Declared ahead because each window keeps a pointer to its owner, and the window methods that use
// the owner are defined after it.
class SimPanelWindows;

// A window registers with its owner under its id when made and unregisters in its destructor, so
// the owner must outlive every window it makes.
class SimPanelWindow : public PanelWindow {
  public:
    SimPanelWindow(SimPanelWindows& owner, WindowId id) : owner_(&owner), id_(id) {}
    ~SimPanelWindow() override;

    WindowId windowId() const override { return id_; }
    void setFrame(const ScreenRect& frame) override { frame_ = frame; }
    ScreenRect frame() const override { return frame_; }
    void show(bool takeFocus) override;
    void orderOut() override;
    bool isVisible() const override { return visible_; }
    void setParentWindow(PanelWindow* parent) override;
    PanelWindow* parentWindow() const override { return parent_; }
    // Returns a copy, so changing parents while iterating the result does not disturb it.
    std::vector<PanelWindow*> childWindows() const override { return children_; }
    void setOnHiddenElsewhere(std::function<void()> handler) override { onHidden_ = std::move(handler); }
    void setOnResignKey(std::function<void()> handler) override { onResignKey_ = std::move(handler); }

    // Hidden by something else than its owner (the window manager, say).
    void simulateHiddenElsewhere() {
        // The window is marked hidden before the handler runs, so the handler sees it hidden.
        visible_ = false;
        if (onHidden_) onHidden_();
    }
    void resignKey() {
        // Only the handler runs; key state lives in the owner, and setKeyWindow calls this when
        // focus leaves the window.
        if (onResignKey_) onResignKey_();
    }
    int showCount() const { return showCount_; }
    bool tookFocusLastShow() const { return tookFocus_; }

  private:
    friend class SimPanelWindows;
    SimPanelWindows* owner_;
    WindowId id_;
    ScreenRect frame_;
    bool visible_ = false;
    bool tookFocus_ = false;
    int showCount_ = 0;
    PanelWindow* parent_ = nullptr;
    std::vector<PanelWindow*> children_;
    std::function<void()> onHidden_;
    std::function<void()> onResignKey_;
};

class SimPanelWindows : public PanelWindows {
  public:
    // Ids count up from 1000. The owner keeps a raw pointer while the caller owns the window.
    std::unique_ptr<PanelWindow> makePanelWindow() override {
        auto window = std::make_unique<SimPanelWindow>(*this, nextId_++);
        windows_[window->windowId()] = window.get();
        return window;
    }
    std::optional<WindowId> keyWindow() const override { return key_; }
    // For our own windows the chain walks parent pointers upward from the window itself. For a
    // foreign window it follows the recorded parents, recursing into our windows. A foreign window
    // 5 with parent 1000, whose parent is 1001, gives {5, 1000, 1001}. An unknown id gives an
    // empty chain.
    std::vector<WindowId> windowChain(WindowId window) const override {
        std::vector<WindowId> chain;
        auto it = windows_.find(window);
        if (it == windows_.end()) {
            auto other = foreignParents_.find(window);
            if (other == foreignParents_.end()) return chain;
            chain.push_back(window);
            if (other->second) {
                auto rest = windowChain(*other->second);
                chain.insert(chain.end(), rest.begin(), rest.end());
            }
            return chain;
        }
        for (const PanelWindow* w = it->second; w; w = w->parentWindow()) chain.push_back(w->windowId());
        return chain;
    }

    // Moves the keyboard focus (none: to another application); the window that had it resigns.
    void setKeyWindow(std::optional<WindowId> window) {
        const auto old = key_;
        key_ = window;
        // Only a real change resigns: setting the same window again calls no handler.
        if (old && old != window)
            if (auto it = windows_.find(*old); it != windows_.end()) it->second->resignKey();
    }
    // Another window of ours (a settings window, a context menu) with an optional parent.
    void addForeignWindow(WindowId window, std::optional<WindowId> parent) {
        foreignParents_[window] = parent;
    }
    SimPanelWindow* window(WindowId id) const {
        auto it = windows_.find(id);
        return it == windows_.end() ? nullptr : it->second;
    }
    std::vector<SimPanelWindow*> visibleWindows() const {
        std::vector<SimPanelWindow*> out;
        for (auto& [id, w] : windows_)
            if (w->isVisible()) out.push_back(w);
        return out;
    }
    std::size_t windowCount() const { return windows_.size(); }

  private:
    friend class SimPanelWindow;
    std::map<WindowId, SimPanelWindow*> windows_;
    std::map<WindowId, std::optional<WindowId>> foreignParents_;
    std::optional<WindowId> key_;
    WindowId nextId_ = 1000;
};

// Detaches from its parent and clears each child's parent pointer, so no child points at the freed
// window. It drops the key directly, so no resign handler runs during destruction.
inline SimPanelWindow::~SimPanelWindow() {
    setParentWindow(nullptr);
    for (auto* child : children_) static_cast<SimPanelWindow*>(child)->parent_ = nullptr;
    owner_->windows_.erase(id_);
    if (owner_->key_ == id_) owner_->key_.reset();
}

inline void SimPanelWindow::show(bool takeFocus) {
    visible_ = true;
    tookFocus_ = takeFocus;
    ++showCount_;
    // Taking focus makes this the key window, and the previous key window resigns.
    if (takeFocus) owner_->setKeyWindow(id_);
}

inline void SimPanelWindow::orderOut() {
    visible_ = false;
    // Hiding the key window moves focus to none, which calls this window's own resign handler.
    if (owner_->key_ == id_) owner_->setKeyWindow(std::nullopt);
}

// The parent must be a SimPanelWindow, as the casts rely on. Setting the same parent again removes
// this window from its children and appends it, so there is never a duplicate.
inline void SimPanelWindow::setParentWindow(PanelWindow* parent) {
    if (parent_) {
        auto& siblings = static_cast<SimPanelWindow*>(parent_)->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) static_cast<SimPanelWindow*>(parent_)->children_.push_back(this);
}

}  // namespace corvane
