/*
 * Turns native menu items into commands that can be sent again, and provides the search, separator
 * trimming and equality checks over panel rows. CustomMenuCommand::make copies an item's action,
 * title, tag, state and represented object, and holds the target and a default receiver weakly.
 * perform later rebuilds a sender item and sends the action to whichever receiver is still alive.
 * The search helpers take a query that is already trimmed, and the vector and CustomMenuNodeList
 * entry points share them through templates. The comparisons check rows field by field, recurse
 * into eager children, and skip runs that two lists take from one store.
 */
#include "custommenu/custom_menu_node.h"

#include <algorithm>

#include "base/text.h"
#include "custommenu/custom_menu_node_list.h"

namespace corvane {

std::shared_ptr<CustomMenuCommand> CustomMenuCommand::make(const MenuItem& item,
                                                           std::weak_ptr<MenuActionTarget> defaultReceiver) {
    // An item without an action gives null, so callers must allow for a missing command.
    if (!item.action()) return nullptr;
    auto command = std::make_shared<CustomMenuCommand>();
    // The target is held weakly: a command never keeps it alive, and perform checks whether it
    // still is.
    command->target_ = item.target();
    command->defaultReceiver_ = std::move(defaultReceiver);
    command->action_ = *item.action();
    command->title_ = item.title();
    command->representedObject_ = item.representedObject();
    command->tag_ = item.tag();
    command->state_ = item.state();
    return command;
}

void CustomMenuCommand::perform() const {
    // The sender is a fresh item built from the copied values, so handlers read the title, tag,
    // state and represented object the item had when the command was made.
    auto sender = MenuItem::make(title_, action_);
    auto target = target_.lock();
    // Only a live target is set on the sender; otherwise the sender carries no target.
    if (target) sender->setTarget(target);
    sender->setRepresentedObject(representedObject_);
    sender->setTag(tag_);
    sender->setState(state_);
    // A released target leaves the action to the default receiver, as the end of a responder chain.
    if (!target) target = defaultReceiver_.lock();
    if (target) target->performMenuAction(action_, *sender);
}

namespace {

// The children a search looks into: the eager ones, or those made on demand for rows that stand in
// for eager ones.
std::vector<CustomMenuNode> searchedChildren(const CustomMenuNode& node) {
    if (node.lazyChildrenAreSearched && node.childrenProvider) return node.childrenProvider();
    return node.children;
}

bool matchesTrimmed(const CustomMenuNode& node, std::string_view query) {
    if (containsInsensitive(node.title, query)) return true;
    if (node.toolTip && containsInsensitive(*node.toolTip, query)) return true;
    // Searched lazy children take the place of the eager list, and the provider is called on every
    // match. A row therefore matches when any descendant's title or tool tip does.
    if (node.lazyChildrenAreSearched && node.childrenProvider) {
        for (const auto& child : node.childrenProvider())
            if (matchesTrimmed(child, query)) return true;
        return false;
    }
    for (const auto& child : node.children)
        if (matchesTrimmed(child, query)) return true;
    return false;
}

template <typename Rows>
std::vector<CustomMenuNode> filterTrimmed(std::string_view query, const Rows& nodes) {
    std::vector<CustomMenuNode> result;
    for (const auto& node : nodes) {
        // A separator is kept only right after a kept row that is not a separator, so leading and
        // repeated ones drop out. For example, [sep, A (no match), sep, B (match)] keeps just [B].
        if (node.isSeparator) {
            if (!result.empty() && !result.back().isSeparator) result.push_back(node);
        } else if (matchesTrimmed(node, query)) {
            result.push_back(node);
        }
    }
    while (!result.empty() && result.back().isSeparator) result.pop_back();
    return result;
}

template <typename Rows>
CustomMenuCommandPtr firstCommandTrimmed(std::string_view query, const Rows& nodes) {
    for (const auto& node : nodes) {
        // A disabled row is skipped together with its whole subtree.
        if (node.isSeparator || !node.isEnabled) continue;
        if (node.primaryCommand) return node.primaryCommand;
        // A plain command counts only on a leaf: a row with eager children or a provider searches
        // its children instead, so its own command is never returned.
        if (node.command && node.children.empty() && !node.childrenProvider) return node.command;
        const auto listed = searchedChildren(node);
        // The top-level rows are taken as given, and only children are filtered. An empty query
        // searches every child.
        const auto children = query.empty() ? listed : filterTrimmed(query, listed);
        if (auto found = firstCommandTrimmed(query, children)) return found;
    }
    return nullptr;
}

}  // namespace

bool CustomMenuNode::matches(std::string_view query) const {
    // The query is trimmed once here, because the helpers assume a trimmed query.
    const auto q = trimmed(query);
    return q.empty() || matchesTrimmed(*this, q);
}

std::vector<CustomMenuNode> filterCustomMenuNodes(std::string_view query,
                                                  const std::vector<CustomMenuNode>& nodes) {
    const auto q = trimmed(query);
    if (q.empty()) return nodes;
    return filterTrimmed(q, nodes);
}

CustomMenuNodeList filterCustomMenuNodes(std::string_view query, const CustomMenuNodeList& nodes) {
    const auto q = trimmed(query);
    if (q.empty()) return nodes;
    return filterTrimmed(q, nodes);
}

CustomMenuCommandPtr firstCustomMenuCommand(std::string_view query, const CustomMenuNodeList& nodes) {
    // A blank query still searches: it just leaves the children unfiltered.
    return firstCommandTrimmed(trimmed(query), nodes);
}

std::vector<CustomMenuNode> trimMenuNodeSeparators(std::vector<CustomMenuNode> nodes,
                                                   std::vector<std::size_t>* keptFrom) {
    // In place: a list without a separator to drop (the usual case) moves no node.
    if (keptFrom) keptFrom->clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Example: [sep, A, sep, sep, hint, sep, B, sep] keeps A, sep, hint, B, sep, and then the
        // trailing loop drops the last sep; keptFrom ends as 1, 2, 4, 6.
        if (nodes[i].isSeparator &&
            (kept == 0 || nodes[kept - 1].isSeparator || nodes[kept - 1].presentation.isHint()))
            continue;
        // The guard skips moving a node onto itself while nothing has been dropped yet.
        if (kept != i) nodes[kept] = std::move(nodes[i]);
        if (keptFrom) keptFrom->push_back(i);
        ++kept;
    }
    while (kept > 0 && nodes[kept - 1].isSeparator) --kept;
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(kept), nodes.end());
    // Entries beyond `kept` belonged to trailing separators that were just dropped.
    if (keptFrom) keptFrom->resize(kept);
    return nodes;
}

namespace {

bool sameImagePreview(const std::optional<CustomMenuImagePreview>& a,
                      const std::optional<CustomMenuImagePreview>& b) {
    // One present and one absent are different; two absent are the same.
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    // The history shares a clip's picture with every build: another buffer is another picture.
    return a->png.sharesBufferWith(b->png) && a->pixelWidth == b->pixelWidth &&
           a->pixelHeight == b->pixelHeight && a->picture == b->picture;
}

bool sameCommand(const CustomMenuCommandPtr& a, const CustomMenuCommandPtr& b) {
    // Two nulls are the same; a null and a command are different.
    if (!a || !b) return !a && !b;
    // std::any has no equality, so only the held type is compared. Targets are compared as
    // currently locked, so two commands whose targets are both released agree there.
    return a->action() == b->action() && a->title() == b->title() && a->tag() == b->tag() &&
           a->state() == b->state() && a->target() == b->target() &&
           a->representedObject().type() == b->representedObject().type();
}

bool sameRow(const CustomMenuNode& a, const CustomMenuNode& b, bool anyHintText = false);

bool sameChildren(const std::vector<CustomMenuNode>& a, const std::vector<CustomMenuNode>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameRow(a[i], b[i])) return false;
    return true;
}

bool sameRow(const CustomMenuNode& a, const CustomMenuNode& b, bool anyHintText) {
    // anyHintText applies only at this level: sameChildren calls sameRow without it, so hint text
    // inside submenus must still match.
    const bool sameTitle =
        a.title == b.title || (anyHintText && a.presentation.isHint() && b.presentation.isHint());
    // Providers are compared only by presence; lazyChildrenKey stands for what they would produce.
    return a.id == b.id && sameTitle && a.toolTip == b.toolTip && a.isEnabled == b.isEnabled &&
           a.isSeparator == b.isSeparator && a.state == b.state && a.shortcut == b.shortcut &&
           a.presentation == b.presentation && a.attributedPreview == b.attributedPreview &&
           static_cast<bool>(a.childrenProvider) == static_cast<bool>(b.childrenProvider) &&
           a.lazyChildrenAreSearched == b.lazyChildrenAreSearched && a.lazyChildrenKey == b.lazyChildrenKey &&
           a.image == b.image && sameImagePreview(a.imagePreview, b.imagePreview) &&
           sameCommand(a.command, b.command) && sameCommand(a.primaryCommand, b.primaryCommand) &&
           sameChildren(a.children, b.children);
}

}  // namespace

namespace {

// Walks both lists a piece at a time: where both show the same rows of one store, those rows are the
// same without being compared, so two lists that share a library of tens of thousands of rows compare
// in the time their other rows take.
bool sameRowsOfLists(const CustomMenuNodeList& a, const CustomMenuNodeList& b, bool anyHintText) {
    if (a.size() != b.size()) return false;
    const auto& pa = a.pieces();
    const auto& pb = b.pieces();
    std::size_t ia = 0, ib = 0;
    // at and bt are positions in each side's current store, starting at the first piece's begin.
    std::size_t at = pa.empty() ? 0 : pa[0].begin;
    std::size_t bt = pb.empty() ? 0 : pb[0].begin;
    while (ia < pa.size() && ib < pb.size()) {
        // Example: with 10 rows left in a's piece and 4 in b's, run is 4. b then moves to its next
        // piece, and a keeps its remaining 6 rows.
        const std::size_t run = std::min(pa[ia].end - at, pb[ib].end - bt);
        // Rows at the same position of the same store are one object, so only runs from different
        // stores or offsets are compared.
        if (pa[ia].store != pb[ib].store || at != bt) {
            for (std::size_t k = 0; k < run; ++k)
                if (!sameRow((*pa[ia].store)[at + k], (*pb[ib].store)[bt + k], anyHintText)) return false;
        }
        at += run;
        bt += run;
        // Equal sizes make both sides run out together, so the loop ends with every row covered.
        if (at == pa[ia].end && ++ia < pa.size()) at = pa[ia].begin;
        if (bt == pb[ib].end && ++ib < pb.size()) bt = pb[ib].begin;
    }
    return true;
}

}  // namespace

bool sameCustomMenuRows(const CustomMenuNodeList& a, const CustomMenuNodeList& b) {
    return sameRowsOfLists(a, b, false);
}

bool sameCustomMenuRowsButHintText(const CustomMenuNodeList& a, const CustomMenuNodeList& b) {
    return sameRowsOfLists(a, b, true);
}

}  // namespace corvane
