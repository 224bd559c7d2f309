// Synthetic key events: the desktop's own copy and paste chords, posted as if typed on the keyboard
// into the window that has the keyboard focus.
#pragma once

namespace corvane {

enum class StandardChord { copy, paste };

// What became of a chord: typed into the focused window, left out because that window takes no such
// chord (a terminal, where it would interrupt the program in front), or not postable at all.
enum class ChordResult { posted, notTaken, failed };

class KeyEvents {
  public:
    virtual ~KeyEvents() = default;
    // Posts the chord's key presses and releases with no other modifier held, in the form the focused
    // window takes. Whether the window acts on it is up to that window.
    virtual ChordResult postChord(StandardChord chord) = 0;
};

}  // namespace corvane
