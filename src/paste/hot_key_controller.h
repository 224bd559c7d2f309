// The global hot keys. Today no key is grabbed: registering and unregistering keep an empty list.
#pragma once

#include "platform/event_monitors.h"
#include "platform/main_loop.h"
#include "platform/user_defaults.h"

namespace corvane {

class HotKeyController {
  public:
    // The chords are read from `defaults`; presses will arrive on `loop`.
    HotKeyController(MainLoop& loop, UserDefaults& defaults, EventMonitors& monitors);

    void registerHotKeys();
    void unregisterHotKeys();

  private:
    [[maybe_unused]] MainLoop& loop_;
    [[maybe_unused]] UserDefaults& defaults_;
    [[maybe_unused]] EventMonitors& monitors_;
};

}  // namespace corvane
