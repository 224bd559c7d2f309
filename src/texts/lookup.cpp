/*
 * Serves catalogue lookups from a test replacement when one is set, and otherwise from one
 * process-wide localizer built at the first lookup that needs it.
 */
#include "texts/lookup.h"

#include <mutex>

#include "texts/embedded_string_tables.h"
#include "texts/language.h"
#include "texts/localizer.h"

namespace corvane::texts {
namespace {

std::mutex& lookupMutex() {
    static std::mutex mutex;
    return mutex;
}

Lookup& replacedLookup() {
    static Lookup lookup;
    return lookup;
}

const Localizer& processLocalizer() {
    // Built once under the guarded static initialisation, so the environment is read at the first
    // unreplaced lookup.
    static const Localizer localizer =
        Localizer::forLanguages(preferredLanguages(processEnvironment()), embeddedStringTables());
    return localizer;
}

}  // namespace

std::string lookUpText(std::string_view key) {
    Lookup replaced;
    {
        std::lock_guard lock(lookupMutex());
        // The lookup is copied under the lock and called after it is released, so a slow
        // replacement does not hold the mutex.
        replaced = replacedLookup();
    }
    if (replaced) return replaced(key);
    return processLocalizer().localizedString(key);
}

void setLookupForTesting(Lookup lookup) {
    std::lock_guard lock(lookupMutex());
    replacedLookup() = std::move(lookup);
}

}  // namespace corvane::texts
