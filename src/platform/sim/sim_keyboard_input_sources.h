// Keyboard input sources for tests: real layouts compiled from their rules names (no display needed),
// or sources a test describes itself; the current source is a field, and switching can be refused.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/keyboard_input_sources.h"

namespace corvane {

class SimKeyboardInputSources : public KeyboardInputSources {
  public:
    // The layouts of a rules list, e.g. ("us,ru,de", ",,nodeadkeys"), each a source with its rules id and
    // its group name; the first becomes current. Nothing is added for names that do not compile.
    void addCompiledLayouts(const std::string& layouts, const std::string& variants = "");
    void addSource(KeyboardInputSource source) { sources_.push_back(std::move(source)); }

    std::vector<KeyboardInputSource> enabledKeyboardInputSources() override;
    std::optional<std::string> currentKeyboardInputSourceID() override { return current_; }
    bool selectKeyboardInputSource(const std::string& id) override;
    bool setSourcesChangedHandler(std::function<void()> handler) override {
        changed_ = std::move(handler);
        return true;
    }
    // What the desktop does after the user changed the layouts: the handler runs, when there is one.
    void announceSourcesChanged() {
        pendingChange_ = false;
        if (changed_) changed_();
    }
    // A change made but not told of yet (the desktop waits for its burst to settle): the sources are
    // replaced by those of `layouts` now, and the handler runs at announcePendingChanges, or later
    // with announceSourcesChanged.
    void changeSourcesUntold(const std::string& layouts) {
        sources_.clear();
        current_.reset();
        addCompiledLayouts(layouts);
        pendingChange_ = true;
    }
    void announcePendingChanges() override {
        if (!std::exchange(pendingChange_, false)) return;
        announceSourcesChanged();
    }
    bool hasSourcesChangedHandler() const { return changed_ != nullptr; }

    void setCurrent(std::optional<std::string> id) { current_ = std::move(id); }
    // Switching is accepted but the current source stays (a desktop that switches back).
    void setSelectionIgnored(bool ignored) { selectionIgnored_ = ignored; }
    const std::vector<std::string>& selections() const { return selections_; }
    int listCount() const { return listCount_; }

  private:
    std::vector<KeyboardInputSource> sources_;
    std::optional<std::string> current_;
    bool selectionIgnored_ = false;
    std::vector<std::string> selections_;
    int listCount_ = 0;
    std::function<void()> changed_;
    bool pendingChange_ = false;
};

}  // namespace corvane
