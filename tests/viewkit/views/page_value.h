// A page's copy of one value for the row tests: the binding a row edits it through, by the commit rule
// against a callback that answers as told.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "preferences/setting_binding.h"

namespace corvane::testing {

// A page's copy of one value, edited by the commit rule against a callback that answers `accept`.
template <class T>
struct PageValue {
    explicit PageValue(T initial, bool accepting = true) : state(std::move(initial)), accept(accepting) {}
    T state;
    bool accept;
    std::vector<T> calls;

    SettingBinding<T> binding(const std::function<void()>& changed = {}) {
        return {[this] { return state; },
                [this, changed](const T& value) {
                    commitSetting(
                        state, value,
                        [this](const T& v) {
                            calls.push_back(v);
                            return accept;
                        },
                        changed);
                }};
    }
};

}  // namespace corvane::testing
