/*
 * CopyChordKeys keeps a set of held key codes and takes the modifier state as the OR of the
 * modifier bits of every held key, so a chord is judged from key codes alone. ContentProbeSchedule
 * turns each chord into up to three timed looks, and its ticket changes with every chord and every
 * reported look so that a stale look changes nothing.
 */
#include "platform/copy_chord_probe.h"

namespace corvane {

void CopyChordKeys::setKeymap(const std::array<CopyChordKey, 256>& roles,
                              const std::array<unsigned int, 256>& modifierBits) {
    roles_ = roles;
    modifierBits_ = modifierBits;
}

unsigned int CopyChordKeys::heldModifiers() const {
    unsigned int bits = 0;
    for (std::size_t keycode = 0; keycode < held_.size(); ++keycode)
        if (held_[keycode]) bits |= modifierBits_[keycode];
    return bits;
}

bool CopyChordKeys::pressed(unsigned int keycode) {
    // Codes are masked into 0 to 255 to index the 256-entry tables, so 0x126 is taken as 0x26.
    keycode &= 0xff;
    held_.set(keycode);
    const unsigned int modifiers = heldModifiers();
    switch (roles_[keycode]) {
        case CopyChordKey::c:
        case CopyChordKey::x:
        case CopyChordKey::insert:
            return (modifiers & kControlBit) != 0;
        case CopyChordKey::del:
            return (modifiers & kShiftBit) != 0 && (modifiers & kControlBit) == 0;
        case CopyChordKey::none:
            return false;
    }
    return false;
}

void CopyChordKeys::released(unsigned int keycode) {
    held_.reset(keycode & 0xff);
}

void ContentProbeSchedule::chordPressed(Clock::time_point at) {
    chordAt_ = at;
    step_ = 0;
    ++ticket_;
}

std::optional<ContentProbeSchedule::Look> ContentProbeSchedule::nextLook() const {
    if (step_ >= kLooks.size()) return std::nullopt;
    return Look{chordAt_ + kLooks[step_], ticket_};
}

void ContentProbeSchedule::looked(std::uint64_t ticket, bool found) {
    if (ticket != ticket_ || step_ >= kLooks.size()) return;
    // A find ends the looks by moving past the last; a miss at 40 ms makes the 150 ms look due.
    step_ = found ? kLooks.size() : step_ + 1;
    ++ticket_;
}

}  // namespace corvane
