// Synthetic key events: the desktop's own copy and paste chords, posted as if typed on the keyboard
// into the window that has the keyboard focus, and the keyboard focus itself, which has to be in the
// right window before a chord goes.
#pragma once

#include <cstdint>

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
    // Whether the chord's own key (V or C) is held down now, on any keyboard. A window never hears a
    // press of a key that is already down, so a chord posted then would arrive without its key: a hot
    // key on that key is often still held when its chord is ready. A desktop that cannot tell answers
    // false.
    virtual bool isChordKeyDown(StandardChord /*chord*/) { return false; }

    // Whether the keyboard focus is in this window (on it or on one of its descendants). A desktop that
    // cannot tell answers true.
    virtual bool isKeyboardFocusIn(std::uint64_t /*window*/) { return true; }
    // Hands the keyboard focus to this top-level window of another application, the way that window
    // takes it. A window of ours that held the keyboard and went away leaves it nowhere, and the window
    // manager, which still counts the other window as active, does not move it back on an activation.
    // The focus arrives a moment later (isKeyboardFocusIn tells); false when the window is gone or takes
    // no keyboard input.
    virtual bool giveKeyboardFocus(std::uint64_t /*window*/) { return false; }
};

}  // namespace corvane
