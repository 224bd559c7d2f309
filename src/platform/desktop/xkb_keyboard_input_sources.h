// The keyboard input sources of the X server: its XKB groups, named by the rules names the server
// keeps on the root window ("us", "de(nodeadkeys)") and by the keymap's group names; what the keys
// type comes from the server's keymap, read with xkbcommon; switching locks the group.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard_input_sources.h"

namespace corvane {

class X11PrivateConnection;

class XkbKeyboardInputSources : public KeyboardInputSources {
  public:
    XkbKeyboardInputSources();
    ~XkbKeyboardInputSources() override;

    std::vector<KeyboardInputSource> enabledKeyboardInputSources() override;
    std::optional<std::string> currentKeyboardInputSourceID() override;
    bool selectKeyboardInputSource(const std::string& id) override;

  private:
    // The ids of the configured groups, in group order, from the root window's rules names.
    std::vector<std::string> groupIDs();
    std::optional<unsigned> lockedGroup();

    std::unique_ptr<X11PrivateConnection> connection_;
    bool hasXkb_ = false;
    bool loggedFailure_ = false;
};

}  // namespace corvane
