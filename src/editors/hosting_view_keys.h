// The key handling of the view that carries either editor in its panel: Escape cancels the run, and
// the desktop's editing chords (Ctrl+V, C, X, A) go to the focused control. The toolkit side is a
// port, so the rule is one plain function.
#pragma once

#include "platform/event_monitors.h"

namespace corvane {

enum class EditingAction { paste, copy, cut, selectAll };

// What the host view asks of its toolkit.
class HostingViewResponder {
  public:
    virtual ~HostingViewResponder() = default;
    // The toolkit's own answer to the key (whether something else takes it as a shortcut).
    virtual bool baseKeyEquivalent(const KeyEvent& event) = 0;
    // Ends the application's modal run with `code`.
    virtual void stopModal(int code) = 0;
    // Hides the view's window; nothing when the view is in none.
    virtual void orderOutWindow() = 0;
    // Sends the action to the focused control and its parents; true when one of them performed it.
    virtual bool sendEditingAction(EditingAction action) = 0;
};

// True when the key was handled. Escape always is (also without a window); an editing chord when a
// control took its action; everything else gets the toolkit's answer.
bool performKeyEquivalent(const KeyEvent& event, HostingViewResponder& view);

}  // namespace corvane
