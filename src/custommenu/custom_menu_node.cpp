#include "custommenu/custom_menu_node.h"

#include "base/text.h"

namespace corvane {

std::shared_ptr<CustomMenuCommand> CustomMenuCommand::make(const MenuItem& item,
                                                           std::weak_ptr<MenuActionTarget> defaultReceiver) {
    if (!item.action()) return nullptr;
    auto command = std::make_shared<CustomMenuCommand>();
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
    auto sender = MenuItem::make(title_, action_);
    auto target = target_.lock();
    if (target) sender->setTarget(target);
    sender->setRepresentedObject(representedObject_);
    sender->setTag(tag_);
    sender->setState(state_);
    // A released target leaves the action to the default receiver, as the end of a responder chain.
    if (!target) target = defaultReceiver_.lock();
    if (target) target->performMenuAction(action_, *sender);
}

namespace {

bool matchesTrimmed(const CustomMenuNode& node, std::string_view query) {
    if (containsInsensitive(node.title, query)) return true;
    if (node.toolTip && containsInsensitive(*node.toolTip, query)) return true;
    for (const auto& child : node.children)
        if (matchesTrimmed(child, query)) return true;
    return false;
}

std::vector<CustomMenuNode> filterTrimmed(std::string_view query, const std::vector<CustomMenuNode>& nodes) {
    std::vector<CustomMenuNode> result;
    for (const auto& node : nodes) {
        if (node.isSeparator) {
            if (!result.empty() && !result.back().isSeparator) result.push_back(node);
        } else if (matchesTrimmed(node, query)) {
            result.push_back(node);
        }
    }
    while (!result.empty() && result.back().isSeparator) result.pop_back();
    return result;
}

CustomMenuCommandPtr firstCommandTrimmed(std::string_view query, const std::vector<CustomMenuNode>& nodes) {
    for (const auto& node : nodes) {
        if (node.isSeparator || !node.isEnabled) continue;
        if (node.primaryCommand) return node.primaryCommand;
        if (node.command && node.children.empty() && !node.childrenProvider) return node.command;
        const auto children = query.empty() ? node.children : filterTrimmed(query, node.children);
        if (auto found = firstCommandTrimmed(query, children)) return found;
    }
    return nullptr;
}

}  // namespace

bool CustomMenuNode::matches(std::string_view query) const {
    const auto q = trimmed(query);
    return q.empty() || matchesTrimmed(*this, q);
}

std::vector<CustomMenuNode> filterCustomMenuNodes(std::string_view query,
                                                  const std::vector<CustomMenuNode>& nodes) {
    const auto q = trimmed(query);
    if (q.empty()) return nodes;
    return filterTrimmed(q, nodes);
}

CustomMenuCommandPtr firstCustomMenuCommand(std::string_view query,
                                            const std::vector<CustomMenuNode>& nodes) {
    return firstCommandTrimmed(trimmed(query), nodes);
}

std::vector<CustomMenuNode> trimMenuNodeSeparators(std::vector<CustomMenuNode> nodes) {
    std::vector<CustomMenuNode> kept;
    kept.reserve(nodes.size());
    for (auto& node : nodes) {
        if (node.isSeparator &&
            (kept.empty() || kept.back().isSeparator || kept.back().presentation.isHint()))
            continue;
        kept.push_back(std::move(node));
    }
    while (!kept.empty() && kept.back().isSeparator) kept.pop_back();
    return kept;
}

}  // namespace corvane
