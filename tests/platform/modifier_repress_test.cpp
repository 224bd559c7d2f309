// The choice of lifted modifier keys to press again after a chord, from what the physical keyboards hold.
#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/modifier_repress.h"

namespace corvane {
namespace {

// Marks each given key code as held, using the code as an index into KeyboardKeys.
KeyboardKeys keysDown(std::initializer_list<int> codes) {
    KeyboardKeys keys;
    for (int code : codes) keys.set(static_cast<std::size_t>(code));
    return keys;
}

TEST(ModifiersToPressAgain, OnlyLiftedKeysAPhysicalKeyboardStillHoldsGoDownAgain) {
    constexpr std::uint8_t superL = 133, shiftL = 50, shiftR = 62, controlL = 37;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> lifted;
        std::vector<KeyboardKeys> physical;
        std::vector<std::uint8_t> again;
    };
    // A lifted key goes down again only if at least one keyboard still holds that same code. Left
    // and right shift are different codes. With no keyboard state, nothing is pressed. A held key
    // that was not lifted is never added to the result.
    const Case cases[] = {
        {"still held on the one keyboard", {superL, shiftL}, {keysDown({superL, shiftL})}, {superL, shiftL}},
        {"shift let go during the chord", {superL, shiftL}, {keysDown({superL})}, {superL}},
        {"everything let go", {superL, shiftL}, {keysDown({})}, {}},
        {"held on a second keyboard", {superL}, {keysDown({}), keysDown({superL})}, {superL}},
        {"the other shift key held instead", {shiftL}, {keysDown({shiftR})}, {}},
        {"a key not lifted is not pressed", {controlL}, {keysDown({controlL, superL})}, {controlL}},
        {"no keyboard state could be read", {superL, shiftL}, {}, {}},
        {"nothing lifted", {}, {keysDown({superL})}, {}},
    };
    // The streamed label identifies the failing case.
    for (const auto& c : cases) EXPECT_EQ(modifiersToPressAgain(c.lifted, c.physical), c.again) << c.what;
}

}  // namespace
}  // namespace corvane
