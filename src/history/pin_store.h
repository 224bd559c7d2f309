// The pins kept in user defaults: the permanent pin list and timed-pin dates of the main history, and
// the per-folder pin lists and dates. Read afresh at every use; a value of another shape reads as empty.
#pragma once

#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/dates.h"
#include "base/text.h"
#include "platform/user_defaults.h"
#include "preferences/preferences.h"
#include "smartfolders/smart_folder_kind.h"

namespace corvane {

// Storage keys compare by canonical equivalence.
using StorageKeySet = std::unordered_set<std::string, CanonicalHash, CanonicalEqual>;
using PinExpirations = std::map<std::string, Date>;                  // storage key → end
using FolderPinExpirations = std::map<std::string, PinExpirations>;  // kind raw value → dates

class PinStore {
  public:
    static constexpr const char* kPinnedTextsKey = prefs::pinnedClipboardTexts.key();
    static constexpr const char* kPinExpirationsKey = prefs::pinnedClipboardExpirations.key();
    static constexpr const char* kFolderPinnedTextsKey = prefs::smartFolderPinnedClipboardTexts.key();
    static constexpr const char* kFolderPinExpirationsKey =
        prefs::smartFolderPinnedClipboardExpirations.key();

    explicit PinStore(UserDefaults& defaults) : defaults_(defaults) {}

    // "pinnedClipboardTexts" in its stored order (empty when absent or not a list of texts).
    std::vector<std::string> loadPinnedTexts() const;
    void savePinnedTexts(const std::vector<std::string>& texts);

    PinExpirations loadPinExpirations() const;
    void savePinExpirations(const PinExpirations& dates);
    FolderPinExpirations loadSmartFolderPinExpirations() const;
    void saveSmartFolderPinExpirations(const FolderPinExpirations& dates);

    // The folder's own pin list.
    std::vector<std::string> smartFolderPinnedTextList(SmartFolderKind kind) const;
    // The folder's pinned set: its pin list and the keys with a timed-pin date in that folder.
    StorageKeySet smartFolderPinnedTexts(SmartFolderKind kind) const;
    // Stores the set as the folder's list, or removes the folder's entry when the set is empty.
    void saveSmartFolderPinnedTexts(const StorageKeySet& texts, SmartFolderKind kind);

  private:
    UserDefaults& defaults_;
};

}  // namespace corvane
