/*
 * Keeps the snippet library in memory and mirrors each accepted change to one JSON file. The
 * constructor loads the file, keeping aside any file it cannot fully read, then reconciles the
 * pack groups. Each changing operation checks its arguments, edits rootSnippets_ or groups_ in
 * place and calls commit, which saves and wraps the outcome in a SnippetChange. save raises
 * revision_, encodes both lists and hands the bytes to writeLibrary, which will not overwrite a
 * damaged file still waiting to be moved aside. Pointers from the find helpers point into the
 * vectors and are used before any insert or erase.
 */
#include "snippets/snippet_store.h"

#include <algorithm>
#include <system_error>

#include "base/files.h"
#include "base/json_fields.h"
#include "base/log.h"
#include "base/text.h"
#include "snippets/snippet_text_rules.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

// Returns the first match or nullptr. The pointer is valid only until the vector is inserted into
// or erased from.
template <class T, class Predicate>
T* findFirst(std::vector<T>& list, Predicate predicate) {
    auto it = std::find_if(list.begin(), list.end(), predicate);
    return it == list.end() ? nullptr : &*it;
}

Snippet* findSnippet(std::vector<Snippet>& list, const Uuid& snippetID) {
    return findFirst(list, [&](const Snippet& s) { return s.id == snippetID; });
}

// Uses canonicallyEqual, not byte equality, so texts that differ only in form can still count as
// duplicates.
bool hasText(const std::vector<Snippet>& list, std::string_view text) {
    return std::any_of(list.begin(), list.end(),
                       [&](const Snippet& s) { return canonicallyEqual(s.text, text); });
}

// Whether a snippet of the list other than `self` carries the shortcut.
bool shortcutTaken(const std::vector<Snippet>& list, const Snippet& self, const SnippetShortcut& shortcut) {
    // Compares addresses, so the snippet's own current shortcut never counts as taken and setting
    // the same shortcut again is accepted.
    return std::any_of(list.begin(), list.end(),
                       [&](const Snippet& s) { return &s != &self && s.customShortcut == shortcut; });
}

// The sign is tested before the cast, so -1 is refused rather than turning into a huge unsigned
// value; with count 2, index 2 is refused too.
bool validIndex(std::int64_t index, std::size_t count) {
    return index >= 0 && static_cast<std::uint64_t>(index) < count;
}

// Example with [a,b,c,d,e]: from 1 to 3 rotates [b,c,d] into [c,d,b], giving [a,c,d,b,e]; from 3
// to 1 rotates [b,c,d] into [d,b,c], giving [a,d,b,c,e]. Either way the element ends at `to` and
// the others keep their order.
void moveElement(std::vector<Snippet>& list, std::int64_t from, std::int64_t to) {
    auto first = list.begin();
    if (from < to) {
        std::rotate(first + from, first + from + 1, first + to + 1);
    } else {
        std::rotate(first + to, first + from, first + from + 1);
    }
}

}  // namespace

// The file lives in whatever folder settleDataFolder returns for the application support folder.
std::shared_ptr<SnippetStore> SnippetStore::makeDefault(const Paths& paths, Date now) {
    const fs::path folder = settleDataFolder(paths.applicationSupportFolder());
    return std::make_shared<SnippetStore>(folder / kSnippetsFileName, now);
}

// Load must run first so syncSnippetPacks reconciles the loaded groups; a save made by the sync
// still goes through the writeLibrary guard.
SnippetStore::SnippetStore(fs::path fileURL, Date now) : fileURL_(std::move(fileURL)) {
    load(now);
    syncSnippetPacks();
}

void SnippetStore::load(Date now) {
    // Left by a save the process died in; at a start no save of ours is running.
    for (const auto& removed : removeStaleTemporaries(fileURL_))
        logLine(logAreas::snippets, "removed the unfinished save " + removed.string());
    // First launch: an empty library, nothing written yet. A link that leads nowhere is not that: it is
    // kept aside below like any file that cannot be read.
    if (!entryExists(fileURL_)) return;

    // No contents means the read failed, and no library means decoding failed. Both cases fall
    // through to moving the file aside.
    const std::optional<std::string> contents = readWholeFile(fileURL_);
    std::optional<StoredLibrary> library = contents ? decodeStoredLibrary(*contents) : std::nullopt;
    if (library) {
        rootSnippets_ = std::move(library->data.rootSnippets);
        groups_ = std::move(library->data.groups);
        // A clean file returns without writing anything.
        if (library->skippedRecords.empty() && library->repeatedKeys.empty()) return;
        for (const std::string& record : library->skippedRecords) {
            logError(logAreas::snippets, fileURL_.string() + ": left out the record " + record);
        }
        for (const std::string& key : library->repeatedKeys) {
            logError(logAreas::snippets,
                     fileURL_.string() + ": the key " + key +
                         " is repeated; read the first of its values that holds something");
        }
    }
    // The user's library must not be lost to the first save: keep the file under another name.
    const std::string why = !contents                          ? "cannot be read"
                            : !library                         ? "cannot be decoded"
                            : !library->skippedRecords.empty() ? "has records that cannot be decoded"
                                                               : "repeats keys";
    // The time `now` goes into the aside name, so each damaged file gets its own name.
    if (const auto aside = moveAside(fileURL_, now)) {
        logError(logAreas::snippets, fileURL_.string() + " " + why + "; kept as " + aside->string());
        // What did load is written back at once, so it does not depend on a later change being saved.
        if (library) save();
    } else {
        // Whatever partly loaded stays in memory, but every later write is refused until this same
        // file can be moved aside.
        unreadableFileFoundAt_ = now;
        logError(logAreas::snippets,
                 fileURL_.string() + " " + why + " and cannot be moved aside; it will not be replaced");
    }
}

bool SnippetStore::save() {
    // Raised before encoding, so the revision moves even when the save then fails, and any
    // snapshot taken earlier no longer matches.
    ++revision_;
    std::string bytes;
    try {
        bytes = encodeStoreData(StoreData{rootSnippets_, groups_});
    } catch (const JsonEncodeError& e) {
        logError(logAreas::snippets, std::string("not saved: ") + e.what());
        return false;
    }
    return writeLibrary(bytes);
}

bool SnippetStore::writeLibrary(const std::string& bytes) {
    // Retries the move with the time the damage was found. If the file has gone in the meantime,
    // the flag clears and the write goes ahead.
    if (unreadableFileFoundAt_) {
        if (entryExists(fileURL_) && !moveAside(fileURL_, *unreadableFileFoundAt_)) {
            logError(logAreas::snippets,
                     "not saved: the unreadable " + fileURL_.string() + " still cannot be moved aside");
            return false;
        }
        unreadableFileFoundAt_.reset();
    }
    // The folder may not exist yet on a first save.
    if (std::error_code failed = createPrivateFolders(fileURL_.parent_path())) {
        logError(logAreas::snippets, "not saved: cannot create the folder " +
                                         fileURL_.parent_path().string() + ": " + failed.message());
        return false;
    }
    // The old file is replaced only when the whole new content is written.
    if (FileWriteResult written = writeFileAtomically(fileURL_, bytes); !written) {
        logError(logAreas::snippets, "not saved: " + written.reason);
        return false;
    }
    return true;
}

// A failed save still reports the change as applied, with saveFailed set.
SnippetChange SnippetStore::commit() {
    return SnippetChange::applied(!save());
}

Snippet* SnippetStore::findRootSnippet(const Uuid& snippetID) {
    return findSnippet(rootSnippets_, snippetID);
}

SnippetGroup* SnippetStore::findGroup(const Uuid& groupID) {
    return findFirst(groups_, [&](const SnippetGroup& g) { return g.id == groupID; });
}

SnippetChange SnippetStore::addSnippet(std::vector<Snippet>& list, std::string_view trimmedText,
                                       const std::optional<std::string>& title) {
    // "  Hi " becomes "Hi". A missing title, or one that is only white space, falls back to the
    // default title derived from the text.
    std::string finalTitle = title ? trimmed(*title) : std::string();
    if (finalTitle.empty()) finalTitle = defaultSnippetTitle(trimmedText);
    // New snippets go first, so existing indexes shift up by one.
    list.insert(list.begin(), Snippet::make(std::move(finalTitle), std::string(trimmedText)));
    return commit();
}

SnippetChange SnippetStore::createGroup(std::string_view name) {
    const std::string trimmedName = trimmed(name);
    if (trimmedName.empty()) return SnippetChange::refused();
    // Pack groups are compared too, so a user group cannot take a pack group's name.
    for (const SnippetGroup& group : groups_) {
        if (groupNamesEqual(group.name, trimmedName)) return SnippetChange::refused();
    }
    // Appended after the loop has finished reading groups_.
    groups_.push_back(SnippetGroup::make(trimmedName));
    return commit();
}

SnippetChange SnippetStore::addRootSnippetFromText(std::string_view text) {
    return addRootSnippet(text, std::nullopt);
}

SnippetChange SnippetStore::addRootSnippet(std::string_view text, const std::optional<std::string>& title) {
    const std::string trimmedText = trimmed(text);
    // Duplicates are checked only within the root list; a group may hold the same text.
    if (trimmedText.empty() || hasText(rootSnippets_, trimmedText)) return SnippetChange::refused();
    return addSnippet(rootSnippets_, trimmedText, title);
}

SnippetChange SnippetStore::addGroupSnippet(std::string_view text, const std::optional<std::string>& title,
                                            const Uuid& groupID) {
    const std::string trimmedText = trimmed(text);
    // The text is checked before the group is looked up.
    if (trimmedText.empty()) return SnippetChange::refused();
    SnippetGroup* group = findGroup(groupID);
    if (group == nullptr || group->isPackGroup() || hasText(group->snippets, trimmedText)) {
        return SnippetChange::refused();
    }
    return addSnippet(group->snippets, trimmedText, title);
}

SnippetChange SnippetStore::deleteGroup(const Uuid& groupID) {
    SnippetGroup* group = findGroup(groupID);
    if (group == nullptr || group->isPackGroup()) return SnippetChange::refused();
    // The index comes from the pointer difference, taken before the erase invalidates the pointer.
    groups_.erase(groups_.begin() + (group - groups_.data()));
    return commit();
}

SnippetChange SnippetStore::deleteRootSnippet(const Uuid& snippetID) {
    Snippet* snippet = findRootSnippet(snippetID);
    if (snippet == nullptr) return SnippetChange::refused();
    rootSnippets_.erase(rootSnippets_.begin() + (snippet - rootSnippets_.data()));
    return commit();
}

SnippetChange SnippetStore::deleteGroupSnippet(const Uuid& groupID, const Uuid& snippetID) {
    SnippetGroup* group = findGroup(groupID);
    if (group == nullptr || group->isPackGroup()) return SnippetChange::refused();
    Snippet* snippet = findSnippet(group->snippets, snippetID);
    if (snippet == nullptr) return SnippetChange::refused();
    group->snippets.erase(group->snippets.begin() + (snippet - group->snippets.data()));
    return commit();
}

SnippetChange SnippetStore::renameGroup(const Uuid& groupID, std::string_view name) {
    const std::string trimmedName = trimmed(name);
    if (trimmedName.empty()) return SnippetChange::refused();
    SnippetGroup* group = findGroup(groupID);
    if (group == nullptr || group->isPackGroup()) return SnippetChange::refused();
    for (const SnippetGroup& other : groups_) {
        // Skips the group itself by address, so renaming a group to its current name is accepted
        // and still writes.
        if (&other != group && groupNamesEqual(other.name, trimmedName)) return SnippetChange::refused();
    }
    group->name = trimmedName;
    return commit();
}

SnippetChange SnippetStore::updateRootSnippetTitle(const Uuid& snippetID, std::string_view title) {
    const std::string trimmedTitle = trimmed(title);
    if (trimmedTitle.empty()) return SnippetChange::refused();
    Snippet* snippet = findRootSnippet(snippetID);
    if (snippet == nullptr) return SnippetChange::refused();
    snippet->title = trimmedTitle;
    return commit();
}

SnippetChange SnippetStore::updateGroupSnippetTitle(const Uuid& groupID, const Uuid& snippetID,
                                                    std::string_view title) {
    const std::string trimmedTitle = trimmed(title);
    if (trimmedTitle.empty()) return SnippetChange::refused();
    SnippetGroup* group = findGroup(groupID);
    if (group == nullptr || group->isPackGroup()) return SnippetChange::refused();
    Snippet* snippet = findSnippet(group->snippets, snippetID);
    if (snippet == nullptr) return SnippetChange::refused();
    snippet->title = trimmedTitle;
    return commit();
}

SnippetChange SnippetStore::updateRootSnippetText(const Uuid& snippetID, std::string_view text) {
    const std::string trimmedText = trimmed(text);
    if (trimmedText.empty()) return SnippetChange::refused();
    Snippet* snippet = findRootSnippet(snippetID);
    if (snippet == nullptr) return SnippetChange::refused();
    snippet->text = trimmedText;
    return commit();
}

SnippetChange SnippetStore::updateGroupSnippetText(const Uuid& groupID, const Uuid& snippetID,
                                                   std::string_view text) {
    const std::string trimmedText = trimmed(text);
    if (trimmedText.empty()) return SnippetChange::refused();
    SnippetGroup* group = findGroup(groupID);
    if (group == nullptr || group->isPackGroup()) return SnippetChange::refused();
    Snippet* snippet = findSnippet(group->snippets, snippetID);
    if (snippet == nullptr) return SnippetChange::refused();
    snippet->text = trimmedText;
    return commit();
}

SnippetChange SnippetStore::moveRootSnippet(std::int64_t from, std::int64_t to) {
    if (!validIndex(from, rootSnippets_.size()) || !validIndex(to, rootSnippets_.size())) {
        return SnippetChange::refused();
    }
    // Accepted without calling save, so neither the file nor the revision changes.
    if (from == to) return SnippetChange::applied();
    moveElement(rootSnippets_, from, to);
    return commit();
}

SnippetChange SnippetStore::moveGroupSnippet(const Uuid& groupID, std::int64_t from, std::int64_t to) {
    SnippetGroup* group = findGroup(groupID);
    if (group == nullptr || group->isPackGroup()) return SnippetChange::refused();
    if (!validIndex(from, group->snippets.size()) || !validIndex(to, group->snippets.size())) {
        return SnippetChange::refused();
    }
    if (from == to) return SnippetChange::applied();
    moveElement(group->snippets, from, to);
    return commit();
}

SnippetChange SnippetStore::recordRootSnippetUse(const Uuid& snippetID) {
    Snippet* snippet = findRootSnippet(snippetID);
    if (snippet == nullptr) return SnippetChange::refused();
    // At the cap the count stays put, but the call still writes.
    if (snippet->usageCount < kMaxSnippetUsageCount) ++snippet->usageCount;
    return commit();
}

SnippetChange SnippetStore::recordGroupSnippetUse(const Uuid& groupID, const Uuid& snippetID) {
    // No pack-group check here, so uses of pack snippets are counted.
    SnippetGroup* group = findGroup(groupID);
    Snippet* snippet = group == nullptr ? nullptr : findSnippet(group->snippets, snippetID);
    if (snippet == nullptr) return SnippetChange::refused();
    if (snippet->usageCount < kMaxSnippetUsageCount) ++snippet->usageCount;
    return commit();
}

SnippetChange SnippetStore::setRootSnippetShortcut(const Uuid& snippetID,
                                                   const std::optional<SnippetShortcut>& shortcut) {
    Snippet* snippet = findRootSnippet(snippetID);
    if (snippet == nullptr) return SnippetChange::refused();
    // With no shortcut given, the check is skipped, so clearing a found snippet's shortcut is
    // always accepted.
    if (shortcut && shortcutTaken(rootSnippets_, *snippet, *shortcut)) return SnippetChange::refused();
    snippet->customShortcut = shortcut;
    return commit();
}

SnippetChange SnippetStore::setGroupSnippetShortcut(const Uuid& groupID, const Uuid& snippetID,
                                                    const std::optional<SnippetShortcut>& shortcut) {
    SnippetGroup* group = findGroup(groupID);
    if (group == nullptr || group->isPackGroup()) return SnippetChange::refused();
    Snippet* snippet = findSnippet(group->snippets, snippetID);
    if (snippet == nullptr) return SnippetChange::refused();
    // Only this group's list is searched, so a root snippet or another group may hold the same
    // shortcut.
    if (shortcut && shortcutTaken(group->snippets, *snippet, *shortcut)) return SnippetChange::refused();
    snippet->customShortcut = shortcut;
    return commit();
}

}  // namespace corvane
