// The process's input watch on a real X server: keys typed in another application's window cost it one
// event from the server each (their releases are not sent, nor anything for a key that is no modifier),
// while the copy chords and the clicks in the windows of the clipboard's owner are still told, with the
// modifiers held as they were when the chord's key went down. A listener that needs the releases has them
// sent while it listens, and no longer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/desktop/x11_input_watch.h"
#include "wait_until.h"

// Xlib last: its macros must not meet the other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace corvane {
namespace {

using testing::waitUntil;

// What the watch told its clipboard listener of input in the owner's windows.
class CopyInputs {
  public:
    explicit CopyInputs(std::shared_ptr<X11InputWatch> watch) : watch_(std::move(watch)) {
        X11InputWatch::ClipboardListener listener;
        listener.ownerChanged = [] {};
        listener.copyInOwner = [this](X11InputWatch::CopyInput input) {
            std::lock_guard lock(mutex_);
            told_.push_back(input == X11InputWatch::CopyInput::chord ? "chord" : "release");
        };
        token_ = watch_->addClipboardListener(std::move(listener));
    }
    ~CopyInputs() { watch_->removeClipboardListener(token_); }
    std::vector<std::string> told() {
        std::lock_guard lock(mutex_);
        return told_;
    }

  private:
    std::shared_ptr<X11InputWatch> watch_;
    X11InputWatch::Token token_ = 0;
    std::mutex mutex_;
    std::vector<std::string> told_;
};

// A client of the test's own with a window on the screen; it can own the clipboard and take the keyboard.
class Client {
  public:
    Client() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) return;
        window_ =
            XCreateSimpleWindow(display_, DefaultRootWindow(display_), 100, 100, 400, 300, 0, 0, 0xffffff);
        XSelectInput(display_, window_, StructureNotifyMask);
        XMapRaised(display_, window_);
        XSync(display_, False);
    }
    ~Client() {
        if (display_ == nullptr) return;
        XDestroyWindow(display_, window_);
        XSync(display_, False);
        // The window manager has let the window go, and given the keyboard elsewhere, before the next
        // test's windows come: it moves no focus of theirs later, however busy the machine is.
        waitUntil([&] { return !managed(); });
        XCloseDisplay(display_);
    }
    bool isOpen() const { return display_ != nullptr; }
    // Whether the window manager has taken the window in (and made its choice of the keyboard's window
    // for it); always, without a window manager.
    bool managed() {
        const Window root = DefaultRootWindow(display_);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, root, XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                               False, XA_WINDOW, &type, &format, &count, &after, &data) != Success ||
            count == 0) {
            if (data != nullptr) XFree(data);
            return true;
        }
        XFree(data);
        data = nullptr;
        bool listed = false;
        if (XGetWindowProperty(display_, root, XInternAtom(display_, "_NET_CLIENT_LIST", False), 0, 4096,
                               False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
            data != nullptr) {
            const auto* windows = reinterpret_cast<const unsigned long*>(data);
            listed = std::find(windows, windows + count, window_) != windows + count;
        }
        if (data != nullptr) XFree(data);
        return listed;
    }
    Window window() const { return window_; }

    bool ownClipboard() {
        const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
        XSetSelectionOwner(display_, clipboard, window_, CurrentTime);
        XSync(display_, False);
        return XGetSelectionOwner(display_, clipboard) == window_;
    }
    bool takeKeyboard() {
        return waitUntil([&] {
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(display_, window_, &attributes) || attributes.map_state != IsViewable)
                return false;
            XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
            XSync(display_, False);
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(display_, &focus, &revert);
            return focus == window_;
        });
    }
    // Each key goes down and up as a person presses it: the keys of a chord down in order, then up in
    // the reverse order.
    void press(const std::vector<KeySym>& chord) {
        for (KeySym symbol : chord) key(symbol, true);
        for (auto it = chord.rbegin(); it != chord.rend(); ++it) key(*it, false);
    }
    void click(unsigned int button) {
        XTestFakeMotionEvent(display_, -1, 300, 250, CurrentTime);
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
        XSync(display_, False);
    }

  private:
    void key(KeySym symbol, bool down) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, symbol), down, CurrentTime);
        XSync(display_, False);
    }
    Display* display_;
    Window window_ = 0;
};

// Letters typed one by one in `client`'s window; waits until the watch has read every press.
bool typeLetters(Client& client, X11InputWatch& watch, int keys) {
    const std::uint64_t before = watch.rawKeyPressesRead();
    static const KeySym letters[] = {XK_t, XK_y, XK_p, XK_i, XK_n, XK_g, XK_space};
    for (int i = 0; i < keys; ++i) client.press({letters[i % std::size(letters)]});
    return waitUntil([&] { return watch.rawKeyPressesRead() - before >= std::uint64_t(keys); });
}

class X11InputWatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        watch = X11InputWatch::shared();
        ASSERT_TRUE(watch->isRunning());
        ASSERT_TRUE(watch->watchesRawInput());
        ASSERT_TRUE(owner.isOpen() && elsewhere.isOpen());
        // Both windows taken in by the window manager: it gives the keyboard to neither of them later,
        // after a test has given it to one.
        ASSERT_TRUE(waitUntil([&] { return owner.managed() && elsewhere.managed(); }));
        ASSERT_TRUE(owner.ownClipboard());
    }
    std::shared_ptr<X11InputWatch> watch;
    Client owner;
    Client elsewhere;
};

TEST_F(X11InputWatchTest, AKeyTypedElsewhereCostsOneEventFromTheServer) {
    CopyInputs copies(watch);
    ASSERT_TRUE(elsewhere.takeKeyboard());
    constexpr int kKeys = 100;
    std::uint64_t before = watch->eventsRead();
    ASSERT_TRUE(typeLetters(elsewhere, *watch, kKeys));
    // Each key's press alone: neither its release nor a modifier change comes.
    EXPECT_LE(watch->eventsRead() - before, std::uint64_t(kKeys + kKeys / 10));

    // A listener that needs the releases has them sent while it listens, and tells each key up.
    std::mutex mutex;
    int keyUps = 0;
    const auto token =
        watch->addRawInputListener(X11InputWatch::rawInputType(EventType::keyUp), [&](const KeyEvent& event) {
            std::lock_guard lock(mutex);
            if (event.type == EventType::keyUp) ++keyUps;
        });
    elsewhere.press({XK_a});
    EXPECT_TRUE(waitUntil([&] {
        std::lock_guard lock(mutex);
        return keyUps == 1;
    }));
    watch->removeRawInputListener(token);
    // Once it is gone, the keys cost one event each again (the first may still bring a release).
    before = watch->eventsRead();
    ASSERT_TRUE(typeLetters(elsewhere, *watch, kKeys));
    EXPECT_LE(watch->eventsRead() - before, std::uint64_t(kKeys + kKeys / 10));

    // Copy chords in another client's window are no copy in the owner's, whoever sends them.
    elsewhere.press({XK_Control_L, XK_c});
    owner.press({XK_Control_L, XK_Insert});
    ASSERT_TRUE(typeLetters(elsewhere, *watch, 1));
    EXPECT_TRUE(copies.told().empty());
}

// Which input in the owner's window is told, with the modifiers held followed from their changes alone.
TEST_F(X11InputWatchTest, CopyChordsAndClicksInTheOwnersWindowAreToldWithTheModifiersHeld) {
    struct Case {
        const char* name;
        std::vector<KeySym> chord;  // empty: a click of the left button
        const char* told;           // "" when nothing is told
    };
    const Case cases[] = {
        {"Ctrl+C", {XK_Control_L, XK_c}, "chord"},
        {"a plain C", {XK_c}, ""},
        {"Ctrl+X with the right Ctrl", {XK_Control_R, XK_x}, "chord"},
        {"Ctrl+Shift+C, a terminal's copy", {XK_Control_L, XK_Shift_L, XK_c}, "chord"},
        {"Shift+Delete", {XK_Shift_L, XK_Delete}, "chord"},
        {"Ctrl+Shift+Delete", {XK_Control_L, XK_Shift_L, XK_Delete}, ""},
        {"Shift+C", {XK_Shift_L, XK_c}, ""},
        {"a click", {}, "release"},
        {"C after Ctrl was let go", {XK_c}, ""},
    };
    CopyInputs copies(watch);
    ASSERT_TRUE(owner.takeKeyboard());
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.chord.empty())
            owner.click(1);
        else
            owner.press(c.chord);
        if (*c.told != '\0') expected.push_back(c.told);
        // Ctrl+Insert after each: once it is told, whatever the case made was told before it.
        owner.press({XK_Control_L, XK_Insert});
        expected.push_back("chord");
        ASSERT_TRUE(waitUntil([&] { return copies.told().size() >= expected.size(); }));
        EXPECT_EQ(copies.told(), expected);
    }
}

}  // namespace
}  // namespace corvane
