// Key events for tests: every posted chord is recorded; a test can make the focused window refuse a
// chord (a terminal) or make posting fail.
#pragma once

#include <functional>
#include <map>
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
            posted_.push_back(chord);
            if (onPosted_) onPosted_(chord);
        }
        return result;
    }
    void setResult(StandardChord chord, ChordResult result) { results_[chord] = result; }
    // Runs after each posted chord, as the window in front would react to it.
    void setOnPosted(std::function<void(StandardChord)> handler) { onPosted_ = std::move(handler); }

    const std::vector<StandardChord>& posted() const { return posted_; }
    int attempts() const { return attempts_; }

  private:
    std::vector<StandardChord> posted_;
    std::map<StandardChord, ChordResult> results_;
    std::function<void(StandardChord)> onPosted_;
    int attempts_ = 0;
};

}  // namespace corvane
