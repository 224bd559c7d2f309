// Every key the application's texts use, gathered from where each is used, with the accessor that
// reads it and, for format entries, the kinds of their arguments in order.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.h"

namespace corvane {

using Args = std::vector<FormatArg>;

enum class ArgKind { text, number };

struct PlainEntry {
    std::string_view key;
    const std::string& (*accessor)();
};

struct FormatEntry {
    std::string_view key;
    std::vector<ArgKind> kinds;
    // Calls the entry's accessor with `args`, which match `kinds`.
    std::function<std::string(const Args&)> call;
};

const std::vector<PlainEntry>& plainEntries();
const std::vector<FormatEntry>& formatEntries();

}  // namespace corvane
