// Copies what the user selected in the window they were working in onto the clipboard: that window is
// activated again and sent the copy chord, and the caller learns whether anything arrived: only a change
// of the clipboard counts as a copied selection. A terminal takes no copy chord (it may interrupt the
// program in front); its selection is read without a copy instead, as Accessibility gives it (through
// the accessibility bus, or PRIMARY in the xterm family, where that is the selection by convention),
// and written to the clipboard.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/liveness.h"
#include "platform/accessibility.h"
#include "platform/key_events.h"
#include "platform/main_loop.h"
#include "platform/pasteboard.h"
#include "platform/workspace.h"

namespace corvane {

class CopyBridge {
  public:
    // The copy goes this long after the remembered window was activated.
    static constexpr double kActivationDelay = 0.045;
    // The pasteboard is looked at this long after the copy, then at each interval until the deadline.
    static constexpr double kFirstLook = 0.1;
    static constexpr double kLookInterval = 0.06;
    static constexpr double kLookDeadline = 0.5;

    // Whether the pasteboard changed after the copy.
    using Completion = std::function<void(bool arrived)>;

    struct Ports {
        MainLoop& loop;
        Pasteboard& pasteboard;
        Workspace& workspace;
        Accessibility& accessibility;
        KeyEvents& keyEvents;
    };
    // Every hook may be empty (then it answers nothing).
    struct Hooks {
        std::function<std::optional<RunningApplication>()> lastFocusedApplication;
        std::function<std::optional<AccessibilityElement>()> lastFocusedElement;
        // The selection of the window in front read without a copy, for a window that takes no copy
        // chord: Accessibility's selected text. The application may take long to answer: it is read
        // elsewhere and handed to the callback on the main loop.
        std::function<void(std::function<void(std::optional<std::string>)>)> selectionReadWithoutCopy;
        // True while a chord is posted: our own hot keys must not catch it.
        std::function<void(bool)> suspendHotKeys;
    };

    // `lookDeadline` is longer only in a test on a real display, where a starved machine may take more
    // than kLookDeadline to answer a chord that it does answer.
    CopyBridge(Ports ports, Hooks hooks, double lookDeadline = kLookDeadline)
        : ports_(ports), hooks_(std::move(hooks)), lookDeadline_(lookDeadline) {}
    CopyBridge(const CopyBridge&) = delete;
    CopyBridge& operator=(const CopyBridge&) = delete;

    // Each call is independent; none cancels another. The completion runs on the main loop, at the
    // latest the look deadline after the copy (never when this bridge is gone first).
    void copySelectionFromFrontmostApp(Completion completion);
    // Focuses the element (its window on X11) and copies.
    void focusElementAndCopy(const AccessibilityElement& element, std::int32_t pid, std::int64_t countBefore,
                             Completion completion);

  private:
    // The copy chord once its C key is up (see chord_key_wait.h); nothing arrived when it stays down.
    void copyNow(std::int64_t countBefore, Completion completion);
    void postCopyChord(std::int64_t countBefore, Completion completion);
    // The looks at the clipboard once the copy was made.
    void startLooks(std::int64_t countBefore, Completion completion);
    void look(std::int64_t countBefore, double copiedAt, Completion completion);

    Ports ports_;
    Hooks hooks_;
    double lookDeadline_;
    Liveness liveness_;
};

}  // namespace corvane
