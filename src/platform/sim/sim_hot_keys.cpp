/*
 * Fakes system hot keys. Registrations get increasing refs and are kept as grabs unless the
 * combination was refused. A press walks the grabs and hands the matching identifier to the one
 * installed handler.
 */
#include "platform/sim/sim_hot_keys.h"

#include <algorithm>

namespace corvane {

void SimHotKeys::installHandler(Handler handler) {
    handler_ = std::move(handler);
    ++handlerInstalls_;
}

HotKeyRegistration SimHotKeys::registerHotKey(std::uint16_t keyCode, std::uint32_t modifiers,
                                              HotKeyIdentifier identifier) {
    // A refused combination returns its stored status and no ref, and records no grab.
    if (auto it = refused_.find({keyCode, modifiers}); it != refused_.end())
        return {it->second, std::nullopt};
    const HotKeyRef ref = nextRef_++;
    grabs_.push_back({ref, keyCode, modifiers, identifier});
    // Status 0 means success. Refs start at 1 and are not reused.
    return {0, ref};
}

void SimHotKeys::unregisterHotKey(HotKeyRef ref) {
    auto it = std::find_if(grabs_.begin(), grabs_.end(), [&](const Grab& g) { return g.ref == ref; });
    if (it == grabs_.end()) return;
    grabs_.erase(it);
    ++unregistered_;
}

void SimHotKeys::refuse(std::uint16_t keyCode, std::uint32_t modifiers, int status) {
    refused_[{keyCode, modifiers}] = status;
}

void SimHotKeys::allow(std::uint16_t keyCode, std::uint32_t modifiers) {
    refused_.erase({keyCode, modifiers});
}

bool SimHotKeys::press(std::uint16_t keyCode, std::uint32_t modifiers) {
    if (suspended_) return false;
    // When the same combination is registered twice, the earliest grab takes the press.
    for (const auto& grab : grabs_) {
        if (grab.keyCode != keyCode || grab.modifiers != modifiers) continue;
        deliver(grab.identifier, grab.modifiers);
        return true;
    }
    return false;
}

void SimHotKeys::deliver(HotKeyIdentifier identifier, std::uint32_t modifiers) {
    if (handler_) handler_(identifier, modifiers);
}

}  // namespace corvane
