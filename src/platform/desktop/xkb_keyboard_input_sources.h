// The keyboard input sources of the X server: its XKB groups, named by the rules names the server
// keeps on the root window ("us", "de(nodeadkeys)") and by the keymap's group names; what the keys
// type comes from the server's keymap, read with xkbcommon; switching locks the group. Changes are
// followed through the server's XKB notifications and the rules names' property.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard_input_sources.h"

class QTimer;

namespace corvane {

class X11PrivateConnection;
class X11EventConnection;

class XkbKeyboardInputSources : public KeyboardInputSources {
  public:
    XkbKeyboardInputSources();
    ~XkbKeyboardInputSources() override;

    std::vector<KeyboardInputSource> enabledKeyboardInputSources() override;
    std::optional<std::string> currentKeyboardInputSourceID() override;
    bool selectKeyboardInputSource(const std::string& id) override;
    // Listens on a connection of its own, read on the Qt event loop (false without one): a new keymap
    // (setxkbmap loads one), changed names, or new rules names on the root window. The handler runs
    // once the burst has been quiet for kSettleMilliseconds, so the keymap and the rules names that
    // setxkbmap sets one after the other are read together.
    bool setSourcesChangedHandler(std::function<void()> handler) override;
    // Reads the notices the server sent up to now and, when a change is among them or still settling,
    // runs the handler at once.
    void announcePendingChanges() override;

    static constexpr int kSettleMilliseconds = 150;

  private:
    bool startListening();

    // The ids of the configured groups, in group order, from the root window's rules names.
    std::vector<std::string> groupIDs();
    std::optional<unsigned> lockedGroup();

    std::unique_ptr<X11PrivateConnection> connection_;
    bool hasXkb_ = false;
    bool loggedFailure_ = false;
    std::function<void()> changed_;
    std::unique_ptr<QTimer> settle_;
    std::unique_ptr<X11EventConnection> events_;
};

}  // namespace corvane
