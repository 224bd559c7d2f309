// Key events for tests: every posted chord is recorded; a test can make the focused window refuse a
// chord (a terminal) or make posting fail, and hold a chord's own key down. The keyboard focus is not
// followed until a test places it; then each chord is recorded with the window it went to, and a window given
// the focus takes it at once unless the test made it a window that takes none.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/key_events.h"

namespace corvane {

class SimKeyEvents : public KeyEvents {
  public:
    // Records the chord when the window takes it.
    ChordResult postChord(StandardChord chord) override {
        ++attempts_;
        auto it = results_.find(chord);
        const ChordResult result = it == results_.end() ? ChordResult::posted : it->second;
        if (result == ChordResult::posted) {
            if (held_.count(chord) != 0) ++postedOverHeldKey_;
            posted_.push_back(chord);
            if (focus_) postedInto_.push_back(*focus_);
            if (onPosted_) onPosted_(chord);
        }
        return result;
    }
    void setResult(StandardChord chord, ChordResult result) { results_[chord] = result; }
    // The chord's key held down (as the user's hot key still holds it) or let go; while it is down,
    // a posted chord is recorded as posted over a held key.
    void holdChordKey(StandardChord chord, bool down) {
        if (down) {
            held_.insert(chord);
        } else {
            held_.erase(chord);
        }
    }
    bool isChordKeyDown(StandardChord chord) override { return held_.count(chord) != 0; }
    // How many chords were posted while their own key was down (a window would not have taken them).
    int postedOverHeldKey() const { return postedOverHeldKey_; }
    // Runs after each posted chord, as the window in front would react to it.
    void setOnPosted(std::function<void(StandardChord)> handler) { onPosted_ = std::move(handler); }

    const std::vector<StandardChord>& posted() const { return posted_; }
    int attempts() const { return attempts_; }

    bool isKeyboardFocusIn(std::uint64_t window) override { return !focus_ || *focus_ == window; }
    bool giveKeyboardFocus(std::uint64_t window) override {
        gives_.push_back(window);
        if (refusing_.count(window) != 0) return false;
        if (slow_.count(window) == 0) focus_ = window;
        return true;
    }
    // Where the keyboard focus is from now on (0: nowhere, the root window).
    void setKeyboardFocus(std::uint64_t window) { focus_ = window; }
    std::optional<std::uint64_t> keyboardFocus() const { return focus_; }
    // A window that refuses the focus, or one that answers yes but never takes it.
    void refuseKeyboardFocus(std::uint64_t window) { refusing_.insert(window); }
    void neverTakeKeyboardFocus(std::uint64_t window) { slow_.insert(window); }
    // Every window the focus was handed to, in order.
    const std::vector<std::uint64_t>& focusGives() const { return gives_; }
    // The focus window of each posted chord, once the focus is followed.
    const std::vector<std::uint64_t>& postedInto() const { return postedInto_; }

  private:
    std::optional<std::uint64_t> focus_;
    std::set<std::uint64_t> refusing_;
    std::set<std::uint64_t> slow_;
    std::vector<std::uint64_t> gives_;
    std::vector<std::uint64_t> postedInto_;
    std::vector<StandardChord> posted_;
    std::map<StandardChord, ChordResult> results_;
    std::set<StandardChord> held_;
    int postedOverHeldKey_ = 0;
    std::function<void(StandardChord)> onPosted_;
    int attempts_ = 0;
};

}  // namespace corvane
