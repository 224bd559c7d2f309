// The once-only slot of one catalogue entry, shared by the catalogue's source files.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.h"
#include "texts/format_entry.h"
#include "texts/lookup.h"

namespace corvane::texts {

// A key as a template argument, so that every key gets a slot of its own.
template <std::size_t N>
struct EntryKey {
    char chars[N];
    constexpr EntryKey(const char (&key)[N]) { std::copy_n(key, N, chars); }
    constexpr std::string_view view() const { return {chars, N - 1}; }
};

// The entry's text, looked up at the first call. The initialisation of a function-local static is
// guarded, so concurrent first calls look up once and later calls read without a lock.
template <EntryKey key>
const std::string& slot() {
    static const std::string text = lookUpText(key.view());
    return text;
}

// A format entry's text filled with its arguments (texts and whole numbers), in order.
template <EntryKey key, typename... Args>
std::string filled(const Args&... args) {
    std::vector<FormatArg> values;
    values.reserve(sizeof...(args));
    (values.emplace_back(args), ...);
    return fillFormatEntry(key.view(), slot<key>(), values);
}

}  // namespace corvane::texts
