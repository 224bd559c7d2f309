// Accessibility on X11. X has no element tree, so the model is small: a process is trusted when the
// server offers XTest (the extension that posts our key events); an application's focused element is its
// window when that window is the active one; a window is editable when it takes keyboard input; its
// parent is the application. Its selected text is what the application's focused object has selected
// now, read through the accessibility bus (AT-SPI) where the application exposes itself there; in a
// terminal of the xterm family, which exposes nothing and takes no copy chord, the PRIMARY selection it
// owns, which is its selection by convention. Any other application's PRIMARY is never read: Qt
// applications, xterm and others keep owning it after the highlight is gone. Selections are read on a
// connection of their own, so that a queue may wait for an owner while the main thread goes on using
// its own.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/accessibility.h"
#include "platform/desktop/atspi_selection.h"

namespace corvane {

class X11PrivateConnection;

class X11Accessibility : public Accessibility {
  public:
    // How long a selection owner may take to hand over its text.
    static constexpr std::chrono::milliseconds kSelectionTimeout{500};

    X11Accessibility();
    ~X11Accessibility() override;
    X11Accessibility(const X11Accessibility&) = delete;
    X11Accessibility& operator=(const X11Accessibility&) = delete;

    bool isProcessTrusted() override;
    // X11 has no trust to grant, hence no prompt: the answer is the trust as it stands.
    bool requestTrustWithPrompt() override { return isProcessTrusted(); }
    AccessibilityElement applicationElement(std::int32_t processIdentifier) override {
        return {processIdentifier, 0};
    }
    // X names no kinds of window and keeps no selection range, so role and selectedTextRange read
    // nothing.
    std::optional<AccessibilityValue> copyAttributeValue(const AccessibilityElement& element,
                                                         AccessibilityAttribute attribute) override;
    // On X11 an element is its window: focusedElement on the application (the value a window of that
    // process) and focused true on a window both ask the window manager to activate that window. Every
    // other attribute fails.
    bool setAttributeValue(const AccessibilityElement& element, AccessibilityAttribute attribute,
                           const AccessibilityValue& value) override;
    // A dock or panel (_NET_WM_WINDOW_TYPE_DOCK) or the desktop background (_NET_WM_WINDOW_TYPE_DESKTOP).
    bool isDesktopComponent(const RunningApplication& application) override;
    // A window of the xterm family (of the element's process) has its selection read from PRIMARY.
    SelectedTextSource selectedTextSource(const AccessibilityElement& element) override;
    // On the selection connection (opened at the first read), one read at a time: PRIMARY for a
    // window of the xterm family, the accessibility bus for any other.
    std::optional<SelectedText> readSelectedText(const AccessibilityElement& element) override;

  private:
    // A connection, the window that receives the selections converted on it, and what it found of the
    // server's extensions.
    struct Link {
        std::unique_ptr<X11PrivateConnection> x;
        unsigned long requestor = 0;
        std::optional<bool> hasXTest;
        std::optional<bool> hasXRes;
    };
    static bool hasXTest(Link& link);

    std::optional<unsigned long> activeWindow();
    std::optional<std::int32_t> windowPid(unsigned long window);
    bool takesKeyboardInput(unsigned long window);
    bool activateWindow(unsigned long window);
    static std::optional<std::int32_t> clientPid(Link& link, unsigned long window);
    static bool isXtermFamilyWindow(Link& link, unsigned long window);
    static std::optional<std::string> primarySelectionText(Link& link, std::int32_t ownerPid);
    static std::optional<std::string> convertPrimary(Link& link, unsigned long target);

    AtspiSelection atspi_;
    // The main thread's link.
    Link main_;
    std::mutex selectionMutex_;
    Link selection_;  // guarded by selectionMutex_
};

}  // namespace corvane
