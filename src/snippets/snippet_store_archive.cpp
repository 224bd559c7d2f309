// The archive operations of the snippet store: exporting one group, and importing a library or one
// group into the library.
#include <algorithm>
#include <unordered_set>

#include "base/json_fields.h"
#include "base/log.h"
#include "snippets/snippet_store.h"
#include "snippets/snippet_text_rules.h"

namespace corvane {
namespace {

[[noreturn]] void fail(SnippetArchiveError error) {
    throw SnippetArchiveException(error);
}

// Readies an incoming group for the library. A group of a built-in pack is not user data (the pack is
// rebuilt from its table) and gives false. Pack fields that name no pack this version knows are dropped,
// so the group arrives as an ordinary group the user can edit.
bool acceptIncomingGroup(SnippetGroup& group) {
    if (group.packID && snippetPackFromRaw(*group.packID)) return false;
    group.packID.reset();
    group.packGroupID.reset();
    group.packVersion.reset();
    return true;
}

}  // namespace

std::string SnippetStore::exportGroupArchive(const Uuid& groupID) const {
    auto it =
        std::find_if(groups_.begin(), groups_.end(), [&](const SnippetGroup& g) { return g.id == groupID; });
    if (it == groups_.end()) fail(SnippetArchiveError::groupNotFound);
    SnippetArchive archive;
    archive.groups.push_back(*it);
    return encodeSnippetArchive(archive);
}

StoreData SnippetStore::decodeArchive(std::string_view bytes) {
    const std::optional<JsonValue> document = decodeJson(bytes);
    if (!document) fail(SnippetArchiveError::invalidArchive);
    if (auto archive = decodeJsonAs<SnippetArchive>(*document)) {
        if (archive->format != kSnippetArchiveFormat) fail(SnippetArchiveError::invalidArchive);
        if (archive->version != kSnippetArchiveVersion) fail(SnippetArchiveError::unsupportedVersion);
        return StoreData{std::move(archive->rootSnippets), std::move(archive->groups)};
    }
    if (auto library = decodeLibraryDocument(*document)) return std::move(*library);
    fail(SnippetArchiveError::invalidArchive);
}

bool SnippetStore::isSameGroup(const SnippetGroup& existing, const SnippetGroup& incoming) {
    return existing.id == incoming.id || groupNamesEqual(existing.name, incoming.name);
}

std::int64_t SnippetStore::mergeSnippets(std::vector<Snippet> incoming, std::vector<Snippet>& target) {
    std::unordered_set<Uuid> ids;
    std::unordered_set<SnippetShortcut> shortcuts;
    for (const Snippet& snippet : target) {
        ids.insert(snippet.id);
        if (snippet.customShortcut) shortcuts.insert(*snippet.customShortcut);
    }
    std::int64_t added = 0;
    for (Snippet& snippet : incoming) {
        if (!ids.insert(snippet.id).second) continue;  // already there; the existing one is not updated
        if (snippet.customShortcut && !shortcuts.insert(*snippet.customShortcut).second) {
            snippet.customShortcut.reset();
        }
        target.push_back(std::move(snippet));
        ++added;
    }
    return added;
}

SnippetGroup* SnippetStore::importTarget(const SnippetGroup& incoming) {
    // Pack groups are rebuilt from their tables at load, so user snippets merged into them would vanish.
    auto it = std::find_if(groups_.begin(), groups_.end(), [&](const SnippetGroup& existing) {
        return !existing.isPackGroup() && isSameGroup(existing, incoming);
    });
    return it == groups_.end() ? nullptr : &*it;
}

SnippetGroup& SnippetStore::appendImportedGroup(SnippetGroup incoming, std::int64_t& added) {
    // An id that matched no user group can only belong to a pack group; two groups must not share one.
    const bool idTaken = std::any_of(groups_.begin(), groups_.end(),
                                     [&](const SnippetGroup& g) { return g.id == incoming.id; });
    SnippetGroup group = SnippetGroup::make(std::move(incoming.name));
    if (!idTaken) group.id = incoming.id;
    // Through the merge, so the new group holds no repeated ids or shortcuts.
    added += mergeSnippets(std::move(incoming.snippets), group.snippets);
    groups_.push_back(std::move(group));
    return groups_.back();
}

void SnippetStore::saveImportOrRestore(StoreData before) {
    if (save()) return;
    // Reported as a failed import, so the library goes back to what the user had.
    rootSnippets_ = std::move(before.rootSnippets);
    groups_ = std::move(before.groups);
    fail(SnippetArchiveError::saveFailed);
}

SnippetImportSummary SnippetStore::importArchive(std::string_view bytes) {
    StoreData incoming = decodeArchive(bytes);
    StoreData before{rootSnippets_, groups_};
    SnippetImportSummary summary;
    summary.snippetCount = mergeSnippets(std::move(incoming.rootSnippets), rootSnippets_);
    for (SnippetGroup& group : incoming.groups) {
        if (!acceptIncomingGroup(group)) continue;
        if (SnippetGroup* target = importTarget(group)) {
            summary.snippetCount += mergeSnippets(std::move(group.snippets), target->snippets);
        } else {
            appendImportedGroup(std::move(group), summary.snippetCount);
            ++summary.groupCount;
        }
    }
    saveImportOrRestore(std::move(before));
    return summary;
}

SnippetImportSummary SnippetStore::importGroupArchive(std::string_view bytes) {
    StoreData incoming = decodeArchive(bytes);
    if (incoming.groups.size() != 1) fail(SnippetArchiveError::singleGroupRequired);
    SnippetGroup& group = incoming.groups.front();
    StoreData before{rootSnippets_, groups_};
    SnippetImportSummary summary;
    if (acceptIncomingGroup(group)) {
        if (SnippetGroup* target = importTarget(group)) {
            summary.snippetCount = mergeSnippets(std::move(group.snippets), target->snippets);
            summary.groupID = target->id;
        } else {
            summary.groupID = appendImportedGroup(std::move(group), summary.snippetCount).id;
            summary.groupCount = 1;
        }
    }
    saveImportOrRestore(std::move(before));
    return summary;
}

}  // namespace corvane
