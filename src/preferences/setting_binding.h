// How a settings row reads and writes the value it shows. A row keeps no setting of its own: it shows
// what the getter returns and hands a new value to the setter; what a change does is the page's business.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

namespace corvane {

template <class T>
struct SettingBinding {
    std::function<T()> get;
    std::function<void(const T&)> set;
};

// The rule every page edits its values by: remember the old value, write the new one (the row shows it
// at once), ask the callback, and put the old value back when the callback refuses. A missing callback
// stores nothing, so it counts as a refusal. `changed` runs after each write of the state. Answers
// whether the new value stayed.
template <class T, class Callback>
bool commitSetting(T& state, T value, const Callback& callback, const std::function<void()>& changed) {
    T old = state;
    state = std::move(value);
    if (changed) changed();
    bool present = true;
    if constexpr (std::is_constructible_v<bool, const Callback&>) present = static_cast<bool>(callback);
    const bool accepted = present && static_cast<bool>(callback(state));
    if (!accepted) {
        state = std::move(old);
        if (changed) changed();
    }
    return accepted;
}

}  // namespace corvane
