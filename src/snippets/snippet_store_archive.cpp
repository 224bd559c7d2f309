// The archive operations of the snippet store: exporting one group, and importing a library or one
// group into the library.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "base/json_fields.h"
#include "base/log.h"
#include "base/text.h"
#include "snippets/shortcut_recorder.h"
#include "snippets/snippet_store.h"
#include "snippets/snippet_text_rules.h"

namespace corvane {
namespace {

[[noreturn]] void fail(SnippetArchiveError error) {
    throw SnippetArchiveException(error);
}

// The known pack an incoming group was installed from, if any. Pack fields that name no pack this
// version knows are dropped, so such a group arrives as an ordinary group the user can edit.
std::optional<SnippetPack> incomingPack(SnippetGroup& group) {
    if (group.packID) {
        if (auto pack = snippetPackFromRaw(*group.packID)) return pack;
    }
    group.packID.reset();
    group.packGroupID.reset();
    group.packVersion.reset();
    return std::nullopt;
}

// A name as the menus can show it on one line: control characters removed, then trimmed.
std::string cleanedName(std::string_view name) {
    return trimmed(withoutControlCharacters(name));
}

// The snippet as addRootSnippet and the recorder would have made it; false when its text is blank.
bool admitImportedSnippet(Snippet& snippet) {
    snippet.text = trimmed(snippet.text);
    if (snippet.text.empty()) return false;
    snippet.title = cleanedName(snippet.title);
    if (snippet.title.empty()) snippet.title = defaultSnippetTitle(snippet.text);
    if (snippet.customShortcut && !ShortcutRecorder::isRecordable(*snippet.customShortcut))
        snippet.customShortcut.reset();
    snippet.usageCount = std::clamp<std::int64_t>(snippet.usageCount, 0, kMaxSnippetUsageCount);
    return true;
}

void admitImportedSnippets(std::vector<Snippet>& snippets, std::int64_t& skipped) {
    const auto refused = std::remove_if(snippets.begin(), snippets.end(),
                                        [](Snippet& snippet) { return !admitImportedSnippet(snippet); });
    skipped += static_cast<std::int64_t>(snippets.end() - refused);
    snippets.erase(refused, snippets.end());
}

}  // namespace

StoreData SnippetStore::decodeImport(std::string_view bytes, bool oneGroup, std::int64_t& skipped) {
    StoreData incoming = decodeArchive(bytes);
    if (oneGroup && incoming.groups.size() != 1) fail(SnippetArchiveError::singleGroupRequired);
    admitImportedSnippets(incoming.rootSnippets, skipped);
    std::vector<SnippetGroup> groups;
    groups.reserve(incoming.groups.size());
    for (SnippetGroup& group : incoming.groups) {
        // A known pack's group stands for the pack: its own name and texts come from the pack's table.
        const bool knownPack = group.packID && snippetPackFromRaw(*group.packID);
        if (!knownPack) {
            group.name = cleanedName(group.name);
            if (group.name.empty()) {
                skipped += 1 + static_cast<std::int64_t>(group.snippets.size());
                continue;
            }
        }
        admitImportedSnippets(group.snippets, skipped);
        groups.push_back(std::move(group));
    }
    incoming.groups = std::move(groups);
    return incoming;
}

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

std::int64_t SnippetStore::mergeSnippets(std::vector<Snippet> incoming, std::vector<Snippet>& target,
                                         std::int64_t* skipped) {
    std::unordered_set<Uuid> ids;
    std::unordered_set<SnippetShortcut> shortcuts;
    std::unordered_set<std::string, CanonicalHash, CanonicalEqual> texts;
    for (const Snippet& snippet : target) {
        ids.insert(snippet.id);
        texts.insert(snippet.text);
        if (snippet.customShortcut) shortcuts.insert(*snippet.customShortcut);
    }
    std::int64_t added = 0;
    for (Snippet& snippet : incoming) {
        if (!ids.insert(snippet.id).second) continue;  // already there; the existing one is not updated
        // Two snippets of one list with the same text are what addRootSnippet refuses.
        if (!texts.insert(snippet.text).second) {
            if (skipped) ++*skipped;
            continue;
        }
        if (snippet.customShortcut && !shortcuts.insert(*snippet.customShortcut).second) {
            snippet.customShortcut.reset();
        }
        target.push_back(std::move(snippet));
        ++added;
    }
    return added;
}

SnippetGroup* SnippetStore::importTarget(const SnippetGroup& incoming, const ImportRenames& renames) {
    // Pack groups are rebuilt from their tables at load, so user snippets merged into them would vanish.
    auto it = std::find_if(groups_.begin(), groups_.end(), [&](const SnippetGroup& existing) {
        return !existing.isPackGroup() && isSameGroup(existing, incoming);
    });
    if (it != groups_.end()) return &*it;
    // A group appended earlier by this import under a free name still receives its namesakes.
    for (const auto& [name, id] : renames) {
        if (groupNamesEqual(name, incoming.name)) return findGroup(id);
    }
    return nullptr;
}

std::string SnippetStore::freeGroupName(const std::string& name,
                                        const std::vector<std::string>& reserved) const {
    auto taken = [&](const std::string& candidate) {
        return std::any_of(groups_.begin(), groups_.end(),
                           [&](const SnippetGroup& g) { return groupNamesEqual(g.name, candidate); }) ||
               std::any_of(reserved.begin(), reserved.end(),
                           [&](const std::string& r) { return groupNamesEqual(r, candidate); });
    };
    if (!taken(name)) return name;
    for (int number = 2;; ++number) {
        std::string candidate = name + " " + std::to_string(number);
        if (!taken(candidate)) return candidate;
    }
}

SnippetGroup& SnippetStore::appendImportedGroup(SnippetGroup incoming,
                                                const std::vector<std::string>& reserved,
                                                ImportRenames& renames, SnippetImportSummary& summary) {
    // An id that matched no user group can only belong to a pack group; two groups must not share one.
    const bool idTaken = std::any_of(groups_.begin(), groups_.end(),
                                     [&](const SnippetGroup& g) { return g.id == incoming.id; });
    // A name that another group already has (a pack group's, as user groups of that name were merged
    // into) would give the library two groups that createGroup and renameGroup refuse.
    SnippetGroup group = SnippetGroup::make(freeGroupName(incoming.name, reserved));
    if (!idTaken) group.id = incoming.id;
    if (group.name != incoming.name) renames.emplace_back(std::move(incoming.name), group.id);
    // Through the merge, so the new group holds no repeated ids or shortcuts.
    summary.snippetCount +=
        mergeSnippets(std::move(incoming.snippets), group.snippets, &summary.skippedCount);
    groups_.push_back(std::move(group));
    return groups_.back();
}

Uuid SnippetStore::importPackGroup(SnippetPack pack, const SnippetGroup& incoming,
                                   SnippetImportSummary& summary) {
    SnippetGroup* installed = findFirstPackGroup(pack);
    if (installed == nullptr) {
        // An exported pack group stands for the pack: it is turned on here as it would be on its page.
        installed = &installPack(pack);
        ++summary.groupCount;
        summary.snippetCount += static_cast<std::int64_t>(installed->snippets.size());
    }
    // The pack's snippets come from its table; what the incoming group adds is how often each was used.
    std::unordered_map<std::string, std::int64_t, CanonicalHash, CanonicalEqual> usage;
    for (const Snippet& snippet : incoming.snippets) {
        auto [it, inserted] = usage.try_emplace(snippet.text, snippet.usageCount);
        if (!inserted) it->second = std::max(it->second, snippet.usageCount);
    }
    for (Snippet& snippet : installed->snippets) {
        if (auto it = usage.find(snippet.text); it != usage.end()) {
            snippet.usageCount = std::max(snippet.usageCount, it->second);
        }
    }
    return installed->id;
}

void SnippetStore::saveImportOrRestore(StoreData before) {
    if (save()) return;
    // Reported as a failed import, so the library goes back to what the user had.
    rootSnippets_ = std::move(before.rootSnippets);
    groups_ = std::move(before.groups);
    fail(SnippetArchiveError::saveFailed);
}

SnippetImportSummary SnippetStore::importArchive(std::string_view bytes) {
    std::int64_t skipped = 0;
    StoreData incoming = decodeImport(bytes, false, skipped);
    return importDecoded(std::move(incoming), skipped);
}

SnippetImportSummary SnippetStore::importDecoded(StoreData incoming, std::int64_t skipped) {
    StoreData before{rootSnippets_, groups_};
    SnippetImportSummary summary;
    summary.skippedCount = skipped;
    summary.snippetCount =
        mergeSnippets(std::move(incoming.rootSnippets), rootSnippets_, &summary.skippedCount);
    // The names of packs this import turns on are kept free for them, whatever the order of the groups.
    std::vector<std::string> reserved;
    const std::set<SnippetPack> enabled = enabledSnippetPacks();
    for (SnippetGroup& group : incoming.groups) {
        if (auto pack = incomingPack(group); pack && !enabled.contains(*pack)) {
            reserved.push_back(localizedTitle(*pack));
        }
    }
    ImportRenames renames;
    for (SnippetGroup& group : incoming.groups) {
        if (auto pack = incomingPack(group)) {
            importPackGroup(*pack, group, summary);
        } else if (SnippetGroup* target = importTarget(group, renames)) {
            summary.snippetCount +=
                mergeSnippets(std::move(group.snippets), target->snippets, &summary.skippedCount);
        } else {
            appendImportedGroup(std::move(group), reserved, renames, summary);
            ++summary.groupCount;
        }
    }
    saveImportOrRestore(std::move(before));
    return summary;
}

SnippetImportSummary SnippetStore::importGroupArchive(std::string_view bytes) {
    std::int64_t skipped = 0;
    StoreData incoming = decodeImport(bytes, true, skipped);
    return importDecodedGroup(std::move(incoming), skipped);
}

SnippetImportSummary SnippetStore::importDecodedGroup(StoreData incoming, std::int64_t skipped) {
    // A document whose one group was refused (a blank name) holds no group to import.
    if (incoming.groups.size() != 1) fail(SnippetArchiveError::singleGroupRequired);
    SnippetGroup& group = incoming.groups.front();
    StoreData before{rootSnippets_, groups_};
    SnippetImportSummary summary;
    summary.skippedCount = skipped;
    ImportRenames renames;
    if (auto pack = incomingPack(group)) {
        summary.groupID = importPackGroup(*pack, group, summary);
    } else if (SnippetGroup* target = importTarget(group, renames)) {
        summary.snippetCount =
            mergeSnippets(std::move(group.snippets), target->snippets, &summary.skippedCount);
        summary.groupID = target->id;
    } else {
        summary.groupID = appendImportedGroup(std::move(group), {}, renames, summary).id;
        summary.groupCount = 1;
    }
    saveImportOrRestore(std::move(before));
    return summary;
}

}  // namespace corvane
