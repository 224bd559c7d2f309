// The global hot keys. Until they are built, registering and unregistering keep an empty list.
#pragma once

namespace corvane {

class HotKeyController {
public:
    void registerHotKeys() { unregisterHotKeys(); }
    void unregisterHotKeys() {}
};

}  // namespace corvane
