#include "base/collation.h"

#include <cstring>

namespace corvane {

// Picks the ICU locale to build collators in: the named locale or the process default, or the root
// locale when it is bogus, has no language, or is a C or POSIX one.
icu::Locale collationLocale(const std::string& localeID) {
    const icu::Locale locale = localeID.empty() ? icu::Locale::getDefault() : icu::Locale(localeID.c_str());
    const char* language = locale.getLanguage();
    const bool noLanguage = locale.isBogus() || language == nullptr || language[0] == '\0' ||
                            std::strcmp(language, "c") == 0 || std::strcmp(language, "posix") == 0 ||
                            std::strcmp(locale.getVariant(), "POSIX") == 0;
    return noLanguage ? icu::Locale::getRoot() : locale;
}

}  // namespace corvane
