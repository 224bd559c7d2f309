// Which languages the user asked for, read from the locale environment variables.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::texts {

// Reads one environment variable; none when it is not set.
using EnvironmentReader = std::function<std::optional<std::string>(std::string_view name)>;

// The process environment.
EnvironmentReader processEnvironment();

// The languages to try, most wanted first, from the first non-empty one of LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG. LANGUAGE may list several, separated by colons. Each entry gives its
// language with region ("pt_BR") and then the language alone ("pt"); codeset and modifier
// ("de_DE.UTF-8@euro") are dropped, and "C" and "POSIX" mean English. Empty when nothing is set.
std::vector<std::string> preferredLanguages(const EnvironmentReader& environment);

// The first preferred language that has a table, else "en".
std::string chooseLanguage(const std::vector<std::string>& preferred,
                           std::span<const std::string_view> available);

}  // namespace corvane::texts
