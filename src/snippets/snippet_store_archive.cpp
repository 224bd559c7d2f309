// The archive operations of the snippet store: exporting one group, and importing a library or one
// group into the library.
#include <algorithm>
#include <map>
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

// One archive may carry thousands of entries that need the same repair: the log names the first few.
constexpr std::int64_t kLoggedRepairs = 20;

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

std::set<SnippetPack> packsCarriedBy(const std::vector<SnippetGroup>& groups) {
    std::set<SnippetPack> packs;
    for (const SnippetGroup& group : groups) {
        if (!group.packID) continue;
        if (auto pack = snippetPackFromRaw(*group.packID)) packs.insert(*pack);
    }
    return packs;
}

// What an import changes of the entries it reads. Everything arrives as the archive has it, except
// what the program could not use: a shortcut no recorder forms could never be typed and would only
// shadow a real one, so it is dropped. Each change is logged; the summary the user sees stays the
// counts of what was added.
class ImportRepairs {
  public:
    ~ImportRepairs() {
        if (count_ > kLoggedRepairs) {
            logLine(logAreas::snippets, "import: " + std::to_string(count_ - kLoggedRepairs) +
                                            " more snippets lost a shortcut that no recorder forms");
        }
    }

    void repair(std::vector<Snippet>& snippets, const std::string& path) {
        for (std::size_t i = 0; i < snippets.size(); ++i) {
            Snippet& snippet = snippets[i];
            if (!snippet.customShortcut || ShortcutRecorder::isRecordable(*snippet.customShortcut)) continue;
            snippet.customShortcut.reset();
            if (++count_ <= kLoggedRepairs) {
                logLine(logAreas::snippets, "import: " + path + "[" + std::to_string(i) + "] (" +
                                                snippet.id.uuidString() +
                                                ") arrives without its shortcut, which no recorder forms");
            }
        }
    }

  private:
    std::int64_t count_ = 0;
};

// One import's merge into a library. Whether an incoming group is one the library has is decided by
// ids and by group-name keys (groupNameKey, the comparison of isSameGroup), each made once and kept in
// hash tables, and each receiving list keeps the ids and shortcuts it holds: every incoming group and
// snippet then costs a few lookups, whatever the size of the library.
class ImportMerge {
  public:
    ImportMerge(StoreData& library, std::vector<std::string> reservedNames, std::size_t incomingGroups = 0)
        : library_(library) {
        // Sized once for the library and what arrives, rather than grown table by table group by group.
        const std::size_t expected = library_.groups.size() + incomingGroups;
        ids_.reserve(expected);
        takenNames_.reserve(expected + reservedNames.size());
        userByID_.reserve(expected);
        userByName_.reserve(expected);
        library_.groups.reserve(expected);
        for (const std::string& name : reservedNames) takenNames_.insert(groupNameKey(name));
        for (std::size_t i = 0; i < library_.groups.size(); ++i)
            enter(i, groupNameKey(library_.groups[i].name));
    }

    std::int64_t mergeRoots(std::vector<Snippet> incoming) {
        ListIndex index = indexOf(library_.rootSnippets);
        return merge(std::move(incoming), library_.rootSnippets, index);
    }

    // Where the incoming group goes, with what it added counted in `summary`; the receiving group's id.
    Uuid importGroup(SnippetGroup incoming, SnippetImportSummary& summary) {
        if (auto pack = incomingPack(incoming)) return importPackGroup(*pack, incoming, summary);
        std::string key = groupNameKey(incoming.name);
        if (auto target = userGroupFor(incoming.id, key)) {
            summary.snippetCount +=
                merge(std::move(incoming.snippets), library_.groups[*target].snippets, listIndex(*target));
            return library_.groups[*target].id;
        }
        ++summary.groupCount;
        return appendGroup(std::move(incoming), std::move(key), summary);
    }

  private:
    struct ListIndex {
        std::unordered_set<Uuid> ids;
        std::unordered_set<SnippetShortcut> shortcuts;
    };

    static ListIndex indexOf(const std::vector<Snippet>& list) {
        ListIndex index;
        index.ids.reserve(list.size());
        for (const Snippet& snippet : list) {
            index.ids.insert(snippet.id);
            if (snippet.customShortcut) index.shortcuts.insert(*snippet.customShortcut);
        }
        return index;
    }

    // mergeSnippets with the list's index kept from one incoming group to the next.
    static std::int64_t merge(std::vector<Snippet> incoming, std::vector<Snippet>& target, ListIndex& index) {
        std::int64_t added = 0;
        for (Snippet& snippet : incoming) {
            if (!index.ids.insert(snippet.id).second) continue;  // already there; that one is not updated
            if (snippet.customShortcut && !index.shortcuts.insert(*snippet.customShortcut).second) {
                snippet.customShortcut.reset();
            }
            target.push_back(std::move(snippet));
            ++added;
        }
        return added;
    }

    // merge into a new, empty list: a short list (as most groups are) is checked pair by pair, without
    // building the hash sets of an index for it.
    static std::int64_t mergeIntoEmpty(std::vector<Snippet> incoming, std::vector<Snippet>& target) {
        constexpr std::size_t kPairwiseLimit = 16;
        if (incoming.size() > kPairwiseLimit) {
            ListIndex index;
            return merge(std::move(incoming), target, index);
        }
        target.reserve(incoming.size());
        for (Snippet& snippet : incoming) {
            bool seen = false;
            for (const Snippet& kept : target) {
                if (kept.id == snippet.id) {
                    seen = true;
                    break;
                }
            }
            if (seen) continue;  // already there; that one is not updated
            if (snippet.customShortcut) {
                for (const Snippet& kept : target) {
                    if (kept.customShortcut == snippet.customShortcut) {
                        snippet.customShortcut.reset();
                        break;
                    }
                }
            }
            target.push_back(std::move(snippet));
        }
        return static_cast<std::int64_t>(target.size());
    }

    ListIndex& listIndex(std::size_t group) {
        auto it = lists_.find(group);
        if (it == lists_.end()) it = lists_.emplace(group, indexOf(library_.groups[group].snippets)).first;
        return it->second;
    }

    // The group at `i` joins the lookups; only the first group of an id or a name answers for it.
    void enter(std::size_t i, std::string key) {
        const SnippetGroup& group = library_.groups[i];
        ids_.insert(group.id);
        if (group.isPackGroup()) {
            if (auto pack = snippetPackFromRaw(*group.packID)) firstPackGroup_.emplace(*pack, i);
        } else {
            userByID_.emplace(group.id, i);
            userByName_.emplace(key, i);
        }
        takenNames_.insert(std::move(key));
    }

    // The first user group with the id or the name. Pack groups never receive imported snippets: they
    // are rebuilt from their tables, which would drop them. Then a group that this import appended under
    // another name receives its namesakes.
    std::optional<std::size_t> userGroupFor(const Uuid& id, const std::string& key) const {
        std::optional<std::size_t> first;
        if (auto it = userByID_.find(id); it != userByID_.end()) first = it->second;
        if (auto it = userByName_.find(key); it != userByName_.end()) {
            if (!first || it->second < *first) first = it->second;
        }
        if (first) return first;
        if (auto it = renamed_.find(key); it != renamed_.end()) return it->second;
        return std::nullopt;
    }

    // `name`, or the first of "<name> 2", "<name> 3", … that no group and no reserved name has.
    std::string freeName(const std::string& name, const std::string& key) const {
        if (!takenNames_.contains(key)) return name;
        for (int number = 2;; ++number) {
            std::string candidate = name + " " + std::to_string(number);
            if (!takenNames_.contains(groupNameKey(candidate))) return candidate;
        }
    }

    Uuid appendGroup(SnippetGroup incoming, std::string key, SnippetImportSummary& summary) {
        // An id that matched no user group can only belong to a pack group; two groups must not share
        // one. A name that another group already has (a pack group's, as user groups of that name were
        // merged into) would give the library two groups that createGroup and renameGroup refuse.
        SnippetGroup group;
        group.id = ids_.contains(incoming.id) ? Uuid::random() : incoming.id;
        group.name = freeName(incoming.name, key);
        const std::size_t at = library_.groups.size();
        const bool renamed = group.name != incoming.name;
        if (renamed) renamed_.emplace(key, at);
        // Through the merge, so the new group holds no repeated ids or shortcuts. Its index is made
        // again from its snippets (listIndex) only if a later group merges into it.
        summary.snippetCount += mergeIntoEmpty(std::move(incoming.snippets), group.snippets);
        library_.groups.push_back(std::move(group));
        enter(at, renamed ? groupNameKey(library_.groups[at].name) : std::move(key));
        return library_.groups[at].id;
    }

    // An exported pack group stands for its pack: the pack is turned on when it is off, and what the
    // incoming group adds is how often each of the pack's snippets was used.
    Uuid importPackGroup(SnippetPack pack, const SnippetGroup& incoming, SnippetImportSummary& summary) {
        auto installed = firstPackGroup_.find(pack);
        if (installed == firstPackGroup_.end()) {
            for (SnippetGroup& group : makeGroup(pack)) {
                std::string key = groupNameKey(group.name);
                library_.groups.push_back(std::move(group));
                enter(library_.groups.size() - 1, std::move(key));
            }
            installed = firstPackGroup_.find(pack);
            ++summary.groupCount;
            summary.snippetCount +=
                static_cast<std::int64_t>(library_.groups[installed->second].snippets.size());
        }
        SnippetGroup& group = library_.groups[installed->second];
        std::unordered_map<std::string, std::int64_t, CanonicalHash, CanonicalEqual> usage;
        for (const Snippet& snippet : incoming.snippets) {
            auto [it, inserted] = usage.try_emplace(snippet.text, snippet.usageCount);
            if (!inserted) it->second = std::max(it->second, snippet.usageCount);
        }
        for (Snippet& snippet : group.snippets) {
            if (auto it = usage.find(snippet.text); it != usage.end()) {
                snippet.usageCount = std::max(snippet.usageCount, it->second);
            }
        }
        return group.id;
    }

    StoreData& library_;
    std::unordered_set<Uuid> ids_;                             // of every group
    std::unordered_set<std::string> takenNames_;               // name keys of every group, and reserved ones
    std::unordered_map<Uuid, std::size_t> userByID_;           // first user group of each id
    std::unordered_map<std::string, std::size_t> userByName_;  // first user group of each name key
    std::unordered_map<std::string, std::size_t> renamed_;     // incoming name key -> group appended for it
    std::map<SnippetPack, std::size_t> firstPackGroup_;
    std::unordered_map<std::size_t, ListIndex> lists_;  // receiving groups, by position
};

}  // namespace

StoreData SnippetStore::decodeImport(std::string_view bytes, bool oneGroup) {
    StoreData incoming = decodeArchive(bytes);
    if (oneGroup && incoming.groups.size() != 1) fail(SnippetArchiveError::singleGroupRequired);
    ImportRepairs repairs;
    repairs.repair(incoming.rootSnippets, "rootSnippets");
    for (std::size_t i = 0; i < incoming.groups.size(); ++i) {
        repairs.repair(incoming.groups[i].snippets, "groups[" + std::to_string(i) + "].snippets");
    }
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

std::int64_t SnippetStore::mergeSnippets(std::vector<Snippet> incoming, std::vector<Snippet>& target) {
    StoreData library{std::move(target), {}};
    const std::int64_t added = ImportMerge(library, {}).mergeRoots(std::move(incoming));
    target = std::move(library.rootSnippets);
    return added;
}

SnippetImportSummary SnippetStore::mergeImport(StoreData& library, StoreData incoming, bool oneGroup) {
    SnippetImportSummary summary;
    if (oneGroup) {
        if (incoming.groups.size() != 1) fail(SnippetArchiveError::singleGroupRequired);
        // Root snippets beside the one group are not part of it.
        ImportMerge merge(library, {});
        summary.groupID = merge.importGroup(std::move(incoming.groups.front()), summary);
        return summary;
    }
    // The names of packs this import turns on are kept free for them, whatever the order of the groups.
    std::vector<std::string> reserved;
    const std::set<SnippetPack> enabled = packsCarriedBy(library.groups);
    for (SnippetGroup& group : incoming.groups) {
        if (auto pack = incomingPack(group); pack && !enabled.contains(*pack)) {
            reserved.push_back(localizedTitle(*pack));
        }
    }
    ImportMerge merge(library, std::move(reserved), incoming.groups.size());
    summary.snippetCount = merge.mergeRoots(std::move(incoming.rootSnippets));
    for (SnippetGroup& group : incoming.groups) merge.importGroup(std::move(group), summary);
    return summary;
}

SnippetStore::LibrarySnapshot SnippetStore::snapshot() const {
    return LibrarySnapshot{StoreData{rootSnippets_, groups_}, revision_};
}

SnippetStore::PreparedImport SnippetStore::prepareImport(LibrarySnapshot snapshot, StoreData incoming,
                                                         bool oneGroup) {
    PreparedImport prepared;
    prepared.revision = snapshot.revision;
    prepared.library = std::move(snapshot.data);
    prepared.summary = mergeImport(prepared.library, std::move(incoming), oneGroup);
    try {
        prepared.bytes = encodeStoreData(prepared.library);
    } catch (const JsonEncodeError& e) {
        logError(logAreas::snippets, std::string("import not saved: ") + e.what());
    }
    return prepared;
}

bool SnippetStore::adoptImport(PreparedImport& prepared) {
    if (prepared.revision != revision_) return false;
    // Written first: a library that cannot be written stays in memory as the user had it.
    if (!prepared.bytes || !writeLibrary(*prepared.bytes)) fail(SnippetArchiveError::saveFailed);
    ++revision_;
    rootSnippets_ = std::move(prepared.library.rootSnippets);
    groups_ = std::move(prepared.library.groups);
    return true;
}

SnippetImportSummary SnippetStore::importArchive(std::string_view bytes) {
    return importDecoded(decodeImport(bytes, false), false);
}

SnippetImportSummary SnippetStore::importGroupArchive(std::string_view bytes) {
    return importDecoded(decodeImport(bytes, true), true);
}

SnippetImportSummary SnippetStore::importDecoded(StoreData incoming, bool oneGroup) {
    PreparedImport prepared = prepareImport(snapshot(), std::move(incoming), oneGroup);
    adoptImport(prepared);  // the revision is this store's own: it cannot have moved meanwhile
    return prepared.summary;
}

}  // namespace corvane
