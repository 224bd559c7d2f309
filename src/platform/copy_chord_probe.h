// A copy that leaves the clipboard's owner as it was: an application that already owns the clipboard
// may take a new copy into its own buffer without claiming the selection again, so nothing announces
// it. Such a copy is looked for after a copy chord: which key presses are copy chords (told from key
// codes alone, as raw key events give them), and when to look at the clipboard's content after one.
#pragma once

#include <array>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <optional>

namespace corvane {

// The role a key code plays in the copy chords.
enum class CopyChordKey : std::uint8_t { none, c, x, insert, del };

// Follows the keys held from their presses and releases. Ctrl+C, Ctrl+X and Ctrl+Insert (Shift beside
// them too, as terminals take their copy), and Shift+Delete without Ctrl, are the copy chords.
class CopyChordKeys {
  public:
    // Core modifier bits as the server maps them to key codes.
    static constexpr unsigned int kShiftBit = 1u << 0;
    static constexpr unsigned int kControlBit = 1u << 2;

    // The role of every key code and the modifier bits each one sets while held; the keys held now.
    void setKeymap(const std::array<CopyChordKey, 256>& roles,
                   const std::array<unsigned int, 256>& modifierBits);
    void setHeld(const std::bitset<256>& held) { held_ = held; }

    // True when this press completes a copy chord; a key held down that repeats completes it again, as
    // the application copies again on each repeat.
    bool pressed(unsigned int keycode);
    void released(unsigned int keycode);

  private:
    unsigned int heldModifiers() const;

    std::array<CopyChordKey, 256> roles_{};
    std::array<unsigned int, 256> modifierBits_{};
    std::bitset<256> held_;
};

// When the content is looked at after a copy chord: an application answers the chord's key press a
// moment after the server reports it, a busy one later, so a few looks follow each chord, the later
// ones only while the earlier found nothing new. A chord during the looks starts them again from it.
// Nothing is due while no chord was pressed.
class ContentProbeSchedule {
  public:
    using Clock = std::chrono::steady_clock;
    // After the chord's press; the last stays within the half second a copy is waited for.
    static constexpr std::array<std::chrono::milliseconds, 3> kLooks{
        std::chrono::milliseconds(40), std::chrono::milliseconds(150), std::chrono::milliseconds(400)};

    struct Look {
        Clock::time_point due;
        std::uint64_t ticket = 0;
    };

    void chordPressed(Clock::time_point at);
    std::optional<Look> nextLook() const;
    // The look of `ticket` was made: with `found`, the looks end; otherwise the next one is due. A look
    // that a newer chord made stale changes nothing.
    void looked(std::uint64_t ticket, bool found);

  private:
    Clock::time_point chordAt_{};
    std::size_t step_ = kLooks.size();
    std::uint64_t ticket_ = 0;
};

}  // namespace corvane
