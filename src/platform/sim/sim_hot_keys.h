// Hot keys for tests: records what is registered, lets a test press a combination or deliver any
// identifier, and can refuse a combination as held by another application.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/hot_keys.h"

namespace corvane {

class SimHotKeys : public HotKeys {
  public:
    struct Grab {
        HotKeyRef ref = 0;
        std::uint16_t keyCode = 0;
        std::uint32_t modifiers = 0;
        HotKeyIdentifier identifier;
    };

    void installHandler(Handler handler) override;
    HotKeyRegistration registerHotKey(std::uint16_t keyCode, std::uint32_t modifiers,
                                      HotKeyIdentifier identifier) override;
    void unregisterHotKey(HotKeyRef ref) override;
    void setSuspended(bool suspended) override { suspended_ = suspended; }

    // The next registrations of this combination fail with `status` (10: held by another client).
    void refuse(std::uint16_t keyCode, std::uint32_t modifiers, int status = 10);
    // The other client let the combination go: registrations of it succeed again.
    void allow(std::uint16_t keyCode, std::uint32_t modifiers);
    // A press of the combination: the handler hears the identifier of the grab that takes it. False when
    // no grab takes it (none registered, or suspended).
    bool press(std::uint16_t keyCode, std::uint32_t modifiers);
    // Delivers an identifier as if some grab with these modifiers had fired.
    void deliver(HotKeyIdentifier identifier, std::uint32_t modifiers = 0);

    const std::vector<Grab>& grabs() const { return grabs_; }
    bool isSuspended() const { return suspended_; }
    int handlerInstallCount() const { return handlerInstalls_; }
    std::size_t unregisterCount() const { return unregistered_; }

  private:
    Handler handler_;
    int handlerInstalls_ = 0;
    std::vector<Grab> grabs_;
    std::map<std::pair<std::uint16_t, std::uint32_t>, int> refused_;
    HotKeyRef nextRef_ = 1;
    bool suspended_ = false;
    std::size_t unregistered_ = 0;
};

}  // namespace corvane
