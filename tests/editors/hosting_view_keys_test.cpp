// The host view's key rule as a table: which keys cancel, which go to the focused control as editing
// actions, and which get the toolkit's own answer.
#include "editors/hosting_view_keys.h"

#include <gtest/gtest.h>

#include "editors/edit_panel_response.h"
#include "platform/key_codes.h"
#include "platform/modifiers.h"

namespace corvane {
namespace {

// Stands in for the host view. Each hook records its call, so the test can see which of four
// routes performKeyEquivalent took: the base answer, the modal stop, the window order-out or the
// editing action.
class RecordingResponder : public HostingViewResponder {
  public:
    // This is what baseKeyEquivalent reports. The loop runs every case with both values, so a case
    // that reaches the base must echo this value and any other case must ignore it.
    bool baseAnswer = false;
    // This is what sendEditingAction reports. False models a focused control that declines the
    // action; the table expects such a key to fall through to the base answer.
    bool controlTakesActions = true;
    int baseCalls = 0;
    // Holds the codes passed to stopModal, in order. A cancelling key must leave exactly one
    // EditPanelResponse::cancel here.
    std::vector<int> stops;
    int orderOuts = 0;
    std::vector<EditingAction> actions;

    bool baseKeyEquivalent(const KeyEvent&) override {
        ++baseCalls;
        return baseAnswer;
    }
    void stopModal(int code) override { stops.push_back(code); }
    void orderOutWindow() override { ++orderOuts; }
    bool sendEditingAction(EditingAction action) override {
        actions.push_back(action);
        return controlTakesActions;
    }
};

// Builds a bare event. The characters are the modifier-free ones, so "V" with Caps Lock and "V"
// with Shift differ only in their flags.
KeyEvent key(EventType type, std::uint16_t code, std::string chars, std::uint64_t flags) {
    KeyEvent event;
    event.type = type;
    event.keyCode = code;
    event.charactersIgnoringModifiers = std::move(chars);
    event.modifierFlags = flags;
    return event;
}

// Short names for the flags the table combines with |. Super is the Command flag.
constexpr auto Ctrl = ModifierFlag::Control;
constexpr auto Shift = ModifierFlag::Shift;
constexpr auto Super = ModifierFlag::Command;
constexpr auto Alt = ModifierFlag::Option;

struct KeyCase {
    const char* name;
    KeyEvent event;
    bool controlTakes;  // whether the focused control performs an editing action sent to it
    // The action the rule must send, or empty when it must send none. A case that sends one still
    // reaches the base when the control declines it.
    std::optional<EditingAction> sent;
    // cancels: the rule stops the modal with cancel and orders the window out. toBase: the rule
    // asks the base exactly once and returns its answer.
    bool cancels;
    bool toBase;
};

TEST(HostingViewKeysTest, KeyTable) {
    // Keys with no named code all use KeyCode::Other here, so the editing shortcuts are told apart
    // by their characters and flags.
    const auto O = KeyCode::Other;
    // Reading the table: Escape pressed cancels with or without Shift, but Escape released goes to
    // the base. Ctrl with v, c, x or a maps to paste, copy, cut and selectAll, even when Caps Lock
    // makes the character upper-case. Every other case goes to the base: an extra Shift or Alt,
    // Command alone, another letter, no characters, no modifier, or a flags-only event.
    const std::vector<KeyCase> cases = {
        {"Escape", key(EventType::keyDown, KeyCode::Escape, "\x1b", 0), true, {}, true, false},
        {"Escape with Shift", key(EventType::keyDown, KeyCode::Escape, "\x1b", Shift), true, {}, true, false},
        {"Escape released", key(EventType::keyUp, KeyCode::Escape, "\x1b", 0), true, {}, false, true},
        {"Ctrl+V", key(EventType::keyDown, O, "v", Ctrl), true, EditingAction::paste, false, false},
        {"Ctrl+C", key(EventType::keyDown, O, "c", Ctrl), true, EditingAction::copy, false, false},
        {"Ctrl+X", key(EventType::keyDown, O, "x", Ctrl), true, EditingAction::cut, false, false},
        {"Ctrl+A", key(EventType::keyDown, O, "a", Ctrl), true, EditingAction::selectAll, false, false},
        {"Ctrl+V with Caps Lock", key(EventType::keyDown, O, "V", Ctrl | ModifierFlag::CapsLock), true,
         EditingAction::paste, false, false},
        {"Ctrl+A nobody takes", key(EventType::keyDown, O, "a", Ctrl), false, EditingAction::selectAll, false,
         true},
        {"Ctrl+Shift+V", key(EventType::keyDown, O, "V", Ctrl | Shift), true, {}, false, true},
        {"Super+V", key(EventType::keyDown, O, "v", Super), true, {}, false, true},
        {"Ctrl+Alt+V", key(EventType::keyDown, O, "v", Ctrl | Alt), true, {}, false, true},
        {"Ctrl+Z", key(EventType::keyDown, O, "z", Ctrl), true, {}, false, true},
        {"Ctrl without characters", key(EventType::keyDown, O, "", Ctrl), true, {}, false, true},
        {"V alone", key(EventType::keyDown, O, "v", 0), true, {}, false, true},
        {"Return", key(EventType::keyDown, KeyCode::Return, "\r", 0), true, {}, false, true},
        {"Ctrl released", key(EventType::flagsChanged, O, "", 0), true, {}, false, true},
    };
    for (const auto& c : cases) {
        // Running each case with both base answers proves that handled comes from the base only
        // when toBase is set; otherwise it must be true whatever the base would say.
        for (bool baseAnswer : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (baseAnswer ? ", base handles" : ", base passes"));
            // A fresh responder per run, so every counter starts at zero.
            RecordingResponder view;
            view.baseAnswer = baseAnswer;
            view.controlTakesActions = c.controlTakes;
            const bool handled = performKeyEquivalent(c.event, view);
            if (c.sent) {
                // ASSERT stops this run before indexing an empty vector.
                ASSERT_EQ(view.actions.size(), 1u);
                EXPECT_EQ(view.actions[0], *c.sent);
            } else {
                EXPECT_TRUE(view.actions.empty());
            }
            EXPECT_EQ(view.stops,
                      c.cancels ? std::vector<int>{EditPanelResponse::cancel} : std::vector<int>{});
            EXPECT_EQ(view.orderOuts, c.cancels ? 1 : 0);
            EXPECT_EQ(view.baseCalls, c.toBase ? 1 : 0);
            // Worked case: "Ctrl+A nobody takes" sends selectAll and the control declines it. The
            // base is then asked, and handled equals baseAnswer, first false and then true.
            EXPECT_EQ(handled, c.toBase ? baseAnswer : true);
        }
    }
}

}  // namespace
}  // namespace corvane
