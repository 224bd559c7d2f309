// Synthetic key events: the desktop's own copy and paste chords, posted as if typed on the keyboard
// into the window that has the keyboard focus.
#pragma once

namespace corvane {

enum class StandardChord { copy, paste };

class KeyEvents {
  public:
    virtual ~KeyEvents() = default;
    // Posts the chord's key presses and releases with no other modifier held; false when nothing could
    // be posted. Whether the window acts on it is up to that window.
    virtual bool postChord(StandardChord chord) = 0;
};

}  // namespace corvane
