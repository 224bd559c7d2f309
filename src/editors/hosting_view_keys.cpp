#include "editors/hosting_view_keys.h"

#include <optional>

#include "base/text.h"
#include "editors/edit_panel_response.h"
#include "platform/key_codes.h"
#include "platform/modifiers.h"

namespace corvane {

namespace {

// Inside our own windows the editing chords are the desktop's: Ctrl alone. Super stays with the
// desktop and the global hot keys; Ctrl+Shift+V and the like go on to the control itself.
constexpr std::uint64_t kEditingChordModifier = ModifierFlag::Control;

std::optional<EditingAction> editingActionOf(const std::string& charactersIgnoringModifiers) {
    const std::string key = lowercased(charactersIgnoringModifiers);
    if (key == "v") return EditingAction::paste;
    if (key == "c") return EditingAction::copy;
    if (key == "x") return EditingAction::cut;
    if (key == "a") return EditingAction::selectAll;
    return std::nullopt;
}

}  // namespace

bool performKeyEquivalent(const KeyEvent& event, HostingViewResponder& view) {
    if (event.type != EventType::keyDown) return view.baseKeyEquivalent(event);
    if (event.keyCode == KeyCode::Escape) {
        view.stopModal(EditPanelResponse::cancel);
        view.orderOutWindow();
        return true;
    }
    if ((event.modifierFlags & ModifierFlag::DeviceIndependentMask) == kEditingChordModifier) {
        if (auto action = editingActionOf(event.charactersIgnoringModifiers)) {
            if (view.sendEditingAction(*action)) return true;
        }
    }
    return view.baseKeyEquivalent(event);
}

}  // namespace corvane
