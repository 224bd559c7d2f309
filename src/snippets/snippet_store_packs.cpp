// The pack operations of the snippet store and the reconciliation of installed packs at load.
#include <algorithm>
#include <unordered_map>

#include "base/text.h"
#include "snippets/snippet_store.h"

namespace corvane {
namespace {

bool carries(const SnippetGroup& group, SnippetPack pack) {
    return group.packID && *group.packID == rawValue(pack);
}

// Current when every group of the pack has the pack's version and together, leaving out unset ones,
// they carry exactly the pack's one group id. Names and snippets are not compared.
bool isCurrent(const std::vector<const SnippetGroup*>& installed, SnippetPack pack) {
    std::set<std::string> groupIDs;
    for (const SnippetGroup* group : installed) {
        if (group->packVersion != packVersion(pack)) return false;
        if (group->packGroupID) groupIDs.insert(*group->packGroupID);
    }
    return groupIDs == std::set<std::string>{std::string(kSnippetPackGroupID)};
}

// A fresh group of the pack that keeps, for each text, the largest usage count the old groups had.
SnippetGroup rebuiltGroup(const std::vector<const SnippetGroup*>& installed, SnippetPack pack) {
    std::unordered_map<std::string, std::int64_t, CanonicalHash, CanonicalEqual> usage;
    for (const SnippetGroup* group : installed) {
        for (const Snippet& snippet : group->snippets) {
            auto [it, inserted] = usage.try_emplace(snippet.text, snippet.usageCount);
            if (!inserted) it->second = std::max(it->second, snippet.usageCount);
        }
    }
    SnippetGroup fresh = std::move(makeGroup(pack).front());
    for (Snippet& snippet : fresh.snippets) {
        auto it = usage.find(snippet.text);
        snippet.usageCount = it == usage.end() ? 0 : it->second;
    }
    return fresh;
}

}  // namespace

std::set<SnippetPack> SnippetStore::enabledSnippetPacks() const {
    std::set<SnippetPack> enabled;
    for (const SnippetGroup& group : groups_) {
        if (!group.packID) continue;
        if (auto pack = snippetPackFromRaw(*group.packID)) enabled.insert(*pack);
    }
    return enabled;
}

SnippetGroup* SnippetStore::findFirstPackGroup(SnippetPack pack) {
    auto it = std::find_if(groups_.begin(), groups_.end(),
                           [&](const SnippetGroup& group) { return carries(group, pack); });
    return it == groups_.end() ? nullptr : &*it;
}

SnippetGroup& SnippetStore::installPack(SnippetPack pack) {
    for (SnippetGroup& group : makeGroup(pack)) groups_.push_back(std::move(group));
    return groups_.back();
}

SnippetChange SnippetStore::setSnippetPack(SnippetPack pack, bool enabled) {
    const bool installed = findFirstPackGroup(pack) != nullptr;
    if (enabled == installed) return SnippetChange::applied();
    if (enabled) {
        installPack(pack);
    } else {
        std::erase_if(groups_, [&](const SnippetGroup& group) { return carries(group, pack); });
    }
    return commit();
}

void SnippetStore::syncSnippetPacks() {
    const std::set<SnippetPack> enabled = enabledSnippetPacks();
    if (enabled.empty()) return;
    bool changed = false;
    for (SnippetPack pack : enabled) {
        std::vector<const SnippetGroup*> installed;
        for (const SnippetGroup& group : groups_) {
            if (carries(group, pack)) installed.push_back(&group);
        }
        if (isCurrent(installed, pack)) {
            const std::string title = localizedTitle(pack);
            for (SnippetGroup& group : groups_) {
                if (carries(group, pack) && group.name != title) {
                    group.name = title;
                    changed = true;
                }
            }
        } else {
            SnippetGroup fresh = rebuiltGroup(installed, pack);
            std::erase_if(groups_, [&](const SnippetGroup& group) { return carries(group, pack); });
            groups_.push_back(std::move(fresh));
            changed = true;
        }
    }
    if (changed) save();  // a failed write is logged by save; there is no caller to tell at load
}

}  // namespace corvane
