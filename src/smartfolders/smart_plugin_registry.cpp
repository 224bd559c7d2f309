/*
 * Builds the registry's two plugin sets and answers the two questions asked of them. detectTags
 * runs every type plugin over a text's precomputed utilities and collects the tags that match.
 * folderMatches hands a tag set to the one folder plugin stored under that folder kind. Type
 * plugins are kept in a vector in construction order, and folder plugins in a map keyed by the
 * kind each reports through folder(). Both containers are filled only in the constructor, and
 * every other member is const, so the single instance from shared() does not change after it is
 * built.
 */
#include "smartfolders/smart_plugin_registry.h"

#include <cassert>

namespace corvane {

// The set that detectTags collects does not depend on this order, because each plugin is asked
// independently and its tag goes into a set.
SmartPluginRegistry::SmartPluginRegistry() {
    typePlugins_ = {
        std::make_shared<ScreenshotTypePlugin>(), std::make_shared<ImageTypePlugin>(),
        std::make_shared<TicketTypePlugin>(),     std::make_shared<PullRequestTypePlugin>(),
        std::make_shared<URLTypePlugin>(),        std::make_shared<JiraIssueTypePlugin>(),
        std::make_shared<EmailTypePlugin>(),      std::make_shared<PhoneTypePlugin>(),
        std::make_shared<DateTypePlugin>(),       std::make_shared<AddressTypePlugin>(),
        std::make_shared<CardTypePlugin>(),       std::make_shared<ColorTypePlugin>(),
        std::make_shared<NameTypePlugin>(),       std::make_shared<IBANTypePlugin>(),
        std::make_shared<IPTypePlugin>(),         std::make_shared<UUIDTypePlugin>(),
        std::make_shared<JSONTypePlugin>(),       std::make_shared<CodeTypePlugin>(),
        std::make_shared<MultilineTypePlugin>(),  std::make_shared<TerminalCommandTypePlugin>(),
    };
    // This vector is local: only the map built below keeps these plugins, each one keyed by what
    // it reports from folder().
    const std::vector<std::shared_ptr<const SmartFolderPlugin>> folderPlugins = {
        std::make_shared<ScreenshotsFolderPlugin>(), std::make_shared<ImagesFolderPlugin>(),
        std::make_shared<TicketsFolderPlugin>(),     std::make_shared<PullRequestsFolderPlugin>(),
        std::make_shared<CodeFolderPlugin>(),        std::make_shared<TerminalCommandsFolderPlugin>(),
        std::make_shared<CardsFolderPlugin>(),       std::make_shared<ColorsFolderPlugin>(),
        std::make_shared<NamesFolderPlugin>(),       std::make_shared<EmailsFolderPlugin>(),
        std::make_shared<LinksFolderPlugin>(),       std::make_shared<PhonesFolderPlugin>(),
        std::make_shared<DatesFolderPlugin>(),       std::make_shared<AddressesFolderPlugin>(),
        std::make_shared<UUIDsFolderPlugin>(),       std::make_shared<IBANsFolderPlugin>(),
        std::make_shared<IPAddressesFolderPlugin>(),
    };
    for (const auto& plugin : folderPlugins) {
        // emplace leaves the map unchanged when the key is already there, so a second plugin for
        // one kind would be dropped. The assert reports it only in debug builds. [[maybe_unused]]
        // stops a warning when NDEBUG removes the assert.
        [[maybe_unused]] const bool inserted =
            folderPluginsByFolder_.emplace(plugin->folder(), plugin).second;
        assert(inserted && "two folder plugins for one kind");
    }
}

// A function-local static is built once, on the first call, and its initialization is thread-safe
// since C++11. Every later call returns that same object.
const SmartPluginRegistry& SmartPluginRegistry::shared() {
    static const SmartPluginRegistry registry;
    return registry;
}

AutoTagSet SmartPluginRegistry::detectTags(std::string_view text,
                                           const SmartDetectionUtilities& utilities) const {
    AutoTagSet tags;
    // No match stops the loop, so one text can carry several tags. For example, a single Jira key
    // satisfies both TicketTypePlugin and JiraIssueTypePlugin.
    for (const auto& plugin : typePlugins_)
        if (plugin->matches(text, utilities)) tags.insert(plugin->tag());
    return tags;
}

bool SmartPluginRegistry::folderMatches(SmartFolderKind kind, const AutoTagSet& tags) const {
    const auto found = folderPluginsByFolder_.find(kind);
    // A kind that has no folder plugin in the map simply gives false; it does not raise an error.
    return found != folderPluginsByFolder_.end() && found->second->matches(tags);
}

}  // namespace corvane
