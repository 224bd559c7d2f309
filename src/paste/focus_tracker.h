// The note of where the user was typing: a few times a second the frontmost other application and, when
// it is an editable text element, its focused element. The paste engine re-activates that application
// (that very window) and focuses that element again before it posts its keystrokes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/liveness.h"
#include "platform/accessibility.h"
#include "platform/main_loop.h"
#include "platform/workspace.h"

namespace corvane {

class FocusTracker {
  public:
    static constexpr double kInterval = 0.35;
    // System surfaces that never count as the application the user was working in.
    static constexpr std::array<std::string_view, 4> kIgnoredBundleIdentifiers{
        "com.apple.controlcenter", "com.apple.systemuiserver", "com.apple.dock", "com.apple.Spotlight"};
    // Roles of elements that take typed text.
    static constexpr std::array<std::string_view, 4> kEditableRoles{"AXTextField", "AXTextArea", "AXComboBox",
                                                                    "AXSearchField"};
    // Elements examined for a selection: the focused one and up to nine of its ancestors.
    static constexpr int kSelectionSearchDepth = 10;

    // `selectionQueue` reads selections, which may wait for their application; without one they are read
    // on the calling thread.
    FocusTracker(MainLoop& loop, Workspace& workspace, Accessibility& accessibility,
                 SerialQueue* selectionQueue = nullptr)
        : loop_(loop),
          workspace_(workspace),
          accessibility_(accessibility),
          selectionQueue_(selectionQueue) {}
    ~FocusTracker() { stopFocusTracking(); }
    FocusTracker(const FocusTracker&) = delete;
    FocusTracker& operator=(const FocusTracker&) = delete;

    // Takes a note at once, then whenever another window becomes active and once more kInterval seconds
    // later, when the application has settled its own focus; where the desktop cannot tell about
    // activations, every kInterval seconds instead (also while a menu is open).
    void startFocusTracking();
    // Ends the tracking (shutdown).
    void stopFocusTracking();

    // Takes a note of the frontmost other application. The timer passes false, so a good note survives
    // a move of the focus to a control that takes no text; a hot key passes true, so it starts from
    // what is really focused when it is pressed.
    void captureFocusedElement(bool clearWhenNotEditable);
    // Editable when its editable flag is true, else when its role is an editable one, else when its
    // selected text range can be read.
    bool isEditableTextElement(const AccessibilityElement& element);
    // The frontmost other application's selected text, as the application gives it (not trimmed), from
    // its focused element or the nearest of nine ancestors that has one, with where that element's
    // selection was read from. Waits for the application to answer, on the calling thread.
    std::optional<SelectedText> selectedText();
    // The same without where it was read from.
    std::optional<std::string> selectedTextViaAccessibility();
    // The same read on the selection queue: the elements are found here, their selections are read
    // there, and `then` runs on the main loop with what was found (never once this tracker is gone).
    // The main thread never waits for the application.
    void readSelectedText(std::function<void(std::optional<SelectedText>)> then);

    std::optional<std::int32_t> lastFocusedAppPID() const {
        if (!lastFocusedApp_) return std::nullopt;
        return lastFocusedApp_->processIdentifier;
    }
    // The application of the note with the window that was in front, for re-activating that window.
    const std::optional<RunningApplication>& lastFocusedApplication() const { return lastFocusedApp_; }
    // Only ever set together with the application, and always an element of its process.
    const std::optional<AccessibilityElement>& lastFocusedElement() const { return lastFocusedElement_; }
    bool isTracking() const {
        return activationToken_ != 0 || (focusTrackerTimer_ && focusTrackerTimer_->isValid());
    }

  private:
    bool isIgnored(const RunningApplication& app);
    // The frontmost other application's focused element and its ancestors, nearest first.
    std::vector<AccessibilityElement> selectionCandidates();
    // The first of them with a selection that is not empty; on any thread.
    static std::optional<SelectedText> firstSelection(Accessibility& accessibility,
                                                      const std::vector<AccessibilityElement>& elements);

    MainLoop& loop_;
    Workspace& workspace_;
    Accessibility& accessibility_;
    SerialQueue* selectionQueue_;
    RepeatingTimerPtr focusTrackerTimer_;
    std::uint64_t activationToken_ = 0;
    WorkItemPtr settledNote_;
    std::optional<RunningApplication> lastFocusedApp_;
    std::optional<AccessibilityElement> lastFocusedElement_;
    Liveness liveness_;
};

}  // namespace corvane
