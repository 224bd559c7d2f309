// The registry's plugins: a type plugin per content tag decides whether a text carries that tag, a
// folder plugin per smart folder whether a clip with a given tag set belongs to that folder.
#pragma once

#include <string>
#include <string_view>

#include "smartfolders/clipboard_auto_tag.h"
#include "smartfolders/smart_detection_utilities.h"
#include "smartfolders/smart_folder_kind.h"

namespace corvane {

// Interface that decides one content tag from a text. The generated implementations keep no state
// beyond their id and tag, and matches is const, so one shared instance serves every call.
class SmartTypePlugin {
  public:
    // The virtual destructor lets a plugin be deleted through a pointer to this base.
    virtual ~SmartTypePlugin() = default;
    // "type." followed by the tag's raw value.
    virtual const std::string& id() const = 0;
    // The tag that detectTags inserts whenever matches returns true.
    virtual ClipboardAutoTag tag() const = 0;
    // Decides from the utilities alone, which were built for `text`.
    virtual bool matches(std::string_view text, const SmartDetectionUtilities& utilities) const = 0;
};

// Interface that decides one smart folder's membership from a tag set, without seeing the clip's
// text.
class SmartFolderPlugin {
  public:
    virtual ~SmartFolderPlugin() = default;
    // "folder." followed by the kind's raw value.
    virtual const std::string& id() const = 0;
    // The key under which the registry stores this plugin. Two plugins that return the same kind
    // trip the registry's assert in debug builds.
    virtual SmartFolderKind folder() const = 0;
    // Receives only the tags, so membership follows from the tag set alone and can be judged again
    // without the original text.
    virtual bool matches(const AutoTagSet& tags) const = 0;
};

// The two stored fields every type plugin has.
class TypePluginBase : public SmartTypePlugin {
  public:
    const std::string& id() const override { return id_; }
    ClipboardAutoTag tag() const override { return tag_; }

  protected:
    // Protected, so only the generated final subclasses construct it. The id string is built once
    // here, as "type." followed by the tag's raw value.
    explicit TypePluginBase(ClipboardAutoTag tag) : id_("type." + std::string(rawValue(tag))), tag_(tag) {}

  private:
    // Built once at construction and returned by reference, so id() allocates nothing per call.
    std::string id_;
    ClipboardAutoTag tag_;
};

// The two stored fields every folder plugin has.
class FolderPluginBase : public SmartFolderPlugin {
  public:
    const std::string& id() const override { return id_; }
    SmartFolderKind folder() const override { return folder_; }

  protected:
    // Protected for the same reason as TypePluginBase. The id is fixed here as "folder." followed
    // by the kind's raw value.
    explicit FolderPluginBase(SmartFolderKind folder)
        : id_("folder." + std::string(rawValue(folder))), folder_(folder) {}

  private:
    std::string id_;
    // The kind the registry uses as this plugin's map key.
    SmartFolderKind folder_;
};

// Each expansion declares a final plugin class whose constructor fixes its tag. Its matches body
// is defined in smart_plugins.cpp.
#define CORVANE_TYPE_PLUGIN(Name, Tag)                                                                \
    class Name final : public TypePluginBase {                                                        \
      public:                                                                                         \
        Name() : TypePluginBase(ClipboardAutoTag::Tag) {}                                             \
        bool matches(std::string_view text, const SmartDetectionUtilities& utilities) const override; \
    };

// These are twenty type plugins, and the registry constructs exactly one of each. A new tag needs
// a line here, a matches definition and an entry in the registry's list.
CORVANE_TYPE_PLUGIN(ScreenshotTypePlugin, screenshot)
CORVANE_TYPE_PLUGIN(ImageTypePlugin, image)
CORVANE_TYPE_PLUGIN(TicketTypePlugin, ticket)
CORVANE_TYPE_PLUGIN(PullRequestTypePlugin, pullRequest)
CORVANE_TYPE_PLUGIN(URLTypePlugin, url)
CORVANE_TYPE_PLUGIN(JiraIssueTypePlugin, jiraIssue)
CORVANE_TYPE_PLUGIN(EmailTypePlugin, email)
CORVANE_TYPE_PLUGIN(PhoneTypePlugin, phone)
CORVANE_TYPE_PLUGIN(DateTypePlugin, date)
CORVANE_TYPE_PLUGIN(AddressTypePlugin, address)
CORVANE_TYPE_PLUGIN(CardTypePlugin, card)
CORVANE_TYPE_PLUGIN(ColorTypePlugin, color)
CORVANE_TYPE_PLUGIN(NameTypePlugin, name)
CORVANE_TYPE_PLUGIN(IBANTypePlugin, iban)
CORVANE_TYPE_PLUGIN(IPTypePlugin, ip)
CORVANE_TYPE_PLUGIN(UUIDTypePlugin, uuid)
CORVANE_TYPE_PLUGIN(JSONTypePlugin, json)
CORVANE_TYPE_PLUGIN(CodeTypePlugin, code)
CORVANE_TYPE_PLUGIN(MultilineTypePlugin, multiline)
CORVANE_TYPE_PLUGIN(TerminalCommandTypePlugin, terminalCommand)

#undef CORVANE_TYPE_PLUGIN

#define CORVANE_FOLDER_PLUGIN(Name, Kind)                    \
    class Name final : public FolderPluginBase {             \
      public:                                                \
        Name() : FolderPluginBase(SmartFolderKind::Kind) {}  \
        bool matches(const AutoTagSet& tags) const override; \
    };

CORVANE_FOLDER_PLUGIN(ScreenshotsFolderPlugin, screenshots)
CORVANE_FOLDER_PLUGIN(ImagesFolderPlugin, images)
CORVANE_FOLDER_PLUGIN(TicketsFolderPlugin, tickets)
CORVANE_FOLDER_PLUGIN(PullRequestsFolderPlugin, pullRequests)
CORVANE_FOLDER_PLUGIN(CodeFolderPlugin, code)
CORVANE_FOLDER_PLUGIN(TerminalCommandsFolderPlugin, terminalCommands)
CORVANE_FOLDER_PLUGIN(CardsFolderPlugin, cards)
CORVANE_FOLDER_PLUGIN(ColorsFolderPlugin, colors)
CORVANE_FOLDER_PLUGIN(NamesFolderPlugin, names)
CORVANE_FOLDER_PLUGIN(EmailsFolderPlugin, emails)
CORVANE_FOLDER_PLUGIN(LinksFolderPlugin, links)
CORVANE_FOLDER_PLUGIN(PhonesFolderPlugin, phones)
CORVANE_FOLDER_PLUGIN(DatesFolderPlugin, dates)
CORVANE_FOLDER_PLUGIN(AddressesFolderPlugin, addresses)
CORVANE_FOLDER_PLUGIN(UUIDsFolderPlugin, uuids)
CORVANE_FOLDER_PLUGIN(IBANsFolderPlugin, ibans)
CORVANE_FOLDER_PLUGIN(IPAddressesFolderPlugin, ipAddresses)

#undef CORVANE_FOLDER_PLUGIN

}  // namespace corvane
