// The custom panel's rows: an immutable tree of values mirrored from the status menu, each row able to
// send its native item's action again, and the search operations over lists of rows.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/shared_bytes.h"
#include "platform/image.h"
#include "platform/menu.h"
#include "platform/rich_text.h"

namespace corvane {

class ClipPreviewPicture;

// A native item's action, kept apart from the item: the panel sends it again when its row is chosen,
// so every row behaves exactly as the status menu's own handlers make it behave. Shared by nodes.
class CustomMenuCommand {
  public:
    // None when the item has no action. The item itself is not kept. `defaultReceiver` (the
    // application delegate) receives the action once the item's target is gone.
    static std::shared_ptr<CustomMenuCommand> make(const MenuItem& item,
                                                   std::weak_ptr<MenuActionTarget> defaultReceiver = {});
    // A transient item with this command's title, represented object, tag and state is the sender.
    // Without a live target the action goes to the default receiver; without that, nowhere.
    void perform() const;

    std::shared_ptr<MenuActionTarget> target() const { return target_.lock(); }
    MenuAction action() const { return action_; }
    const std::string& title() const { return title_; }
    const std::any& representedObject() const { return representedObject_; }
    int tag() const { return tag_; }
    ControlState state() const { return state_; }

  private:
    std::weak_ptr<MenuActionTarget> target_;
    std::weak_ptr<MenuActionTarget> defaultReceiver_;
    MenuAction action_{};
    std::string title_;
    std::any representedObject_;
    int tag_ = 0;
    ControlState state_ = ControlState::off;
};
using CustomMenuCommandPtr = std::shared_ptr<CustomMenuCommand>;

// The picture of an image clip: its PNG, shared with the history, and its pixel size read from the
// PNG header, so that building the nodes never decodes an image; the view has it decoded when shown.
struct CustomMenuImagePreview {
    SharedBytes png;
    int pixelWidth = 0;
    int pixelHeight = 0;
    // The clip's picture at card size, shared by every build while the clip is kept; none: the card
    // decodes a picture of its own.
    std::shared_ptr<ClipPreviewPicture> picture;
};

struct CustomMenuNodePresentation {
    struct PasteOption {
        std::string systemImage;  // a symbol name
        bool operator==(const PasteOption&) const = default;
    };
    struct Standard {
        bool operator==(const Standard&) const = default;
    };
    struct SectionHeader {
        bool operator==(const SectionHeader&) const = default;
    };
    struct Hint {
        bool operator==(const Hint&) const = default;
    };
    struct MultilinePreview {
        bool operator==(const MultilinePreview&) const = default;
    };
    struct ImagePreview {
        bool operator==(const ImagePreview&) const = default;
    };
    struct Loading {
        bool operator==(const Loading&) const = default;
    };
    using Value =
        std::variant<PasteOption, Standard, SectionHeader, Hint, MultilinePreview, ImagePreview, Loading>;

    Value value = Standard{};

    static CustomMenuNodePresentation pasteOption(std::string systemImage) {
        return {PasteOption{std::move(systemImage)}};
    }
    static CustomMenuNodePresentation standard() { return {Standard{}}; }
    static CustomMenuNodePresentation sectionHeader() { return {SectionHeader{}}; }
    static CustomMenuNodePresentation hint() { return {Hint{}}; }
    static CustomMenuNodePresentation multilinePreview() { return {MultilinePreview{}}; }
    static CustomMenuNodePresentation imagePreview() { return {ImagePreview{}}; }
    static CustomMenuNodePresentation loading() { return {Loading{}}; }

    bool isPasteOption() const { return std::holds_alternative<PasteOption>(value); }
    bool isHint() const { return std::holds_alternative<Hint>(value); }
    bool operator==(const CustomMenuNodePresentation&) const = default;
};

struct CustomMenuNode;

// Makes a row's children when asked. Copied with its node (a row changed in a shared list is a copy):
// the function is shared by the copies, not cloned.
class CustomMenuChildrenProvider {
  public:
    using Function = std::function<std::vector<CustomMenuNode>()>;
    // Makes the children of the row whose id it is given: their ids follow from it.
    using UnderIdFunction = std::function<std::vector<CustomMenuNode>(const std::string&)>;
    CustomMenuChildrenProvider() = default;
    template <typename Callable>
    requires std::is_invocable_r_v<std::vector<CustomMenuNode>, Callable&> CustomMenuChildrenProvider(
        Callable callable)  // NOLINT: a callable stands for its provider
    {
        Function function(std::move(callable));
        if (function)
            function_ = std::make_shared<const UnderIdFunction>(
                [function = std::move(function)](const std::string&) { return function(); });
    }
    // A provider for the row `id`, which another place in the list gives another id at no cost
    // (moveUnder): the rows above a library of tens of thousands of groups change with every copy.
    static CustomMenuChildrenProvider underId(std::string id, UnderIdFunction function) {
        CustomMenuChildrenProvider provider;
        if (function) provider.function_ = std::make_shared<const UnderIdFunction>(std::move(function));
        provider.id_ = std::move(id);
        provider.followsId_ = true;
        return provider;
    }

    std::vector<CustomMenuNode> operator()() const { return (*function_)(id_); }
    explicit operator bool() const { return function_ != nullptr; }
    // Gives the children of a provider made underId the ids under `id` from now on; false (nothing
    // changed) for any other provider. Copies made before keep their id.
    bool moveUnder(const std::string& id) {
        if (!followsId_ || !function_) return false;
        id_ = id;
        return true;
    }

  private:
    std::shared_ptr<const UnderIdFunction> function_;
    std::string id_;
    bool followsId_ = false;
};

struct CustomMenuNode {
    std::string id;
    std::string title;
    std::optional<ImageRef> image;
    std::optional<std::string> toolTip;
    bool isEnabled = true;
    bool isSeparator = false;
    ControlState state = ControlState::off;
    std::optional<std::string> shortcut;
    std::optional<RichText> attributedPreview;
    std::optional<CustomMenuImagePreview> imagePreview;
    CustomMenuCommandPtr command;
    CustomMenuCommandPtr primaryCommand;
    std::vector<CustomMenuNode> children;
    CustomMenuChildrenProvider childrenProvider;
    // The provider stands for rows that are only made when asked for (a snippet group's, of thousands),
    // not for an action submenu: searches look into them as into eager children.
    bool lazyChildrenAreSearched = false;
    // For such rows: what the children will show, as a key (equal keys, equal children).
    std::uint64_t lazyChildrenKey = 0;
    CustomMenuNodePresentation presentation;

    bool hasSubmenu() const { return !children.empty() || static_cast<bool>(childrenProvider); }
    // The title, the tool tip or a searched child contains the trimmed query; a blank query matches all.
    bool matches(std::string_view query) const;
};

class CustomMenuNodeList;

// The nodes that match, whole, with separators kept only between surviving rows; a blank query
// returns the list unchanged (shared, for a list).
std::vector<CustomMenuNode> filterCustomMenuNodes(std::string_view query,
                                                  const std::vector<CustomMenuNode>& nodes);
CustomMenuNodeList filterCustomMenuNodes(std::string_view query, const CustomMenuNodeList& nodes);

// The command a submitted search runs: depth first over enabled rows, a row's primary command, else an
// enabled leaf's command, else the first found among its children that match the query.
CustomMenuCommandPtr firstCustomMenuCommand(std::string_view query, const CustomMenuNodeList& nodes);

// Whether two lists show the same: the same rows, titles, pictures, states and shortcuts, the same
// commands (action, title, tag, state, target) and submenus. A rebuild that shows the same can keep
// the views already made from the first list. Represented objects are compared by type only. Rows two
// lists share are the same without being looked at.
bool sameCustomMenuRows(const CustomMenuNodeList& a, const CustomMenuNodeList& b);
// The same, except that the text of hint rows may differ (every opening draws the next hint): views made
// from one list show the other once their hint rows take its text.
bool sameCustomMenuRowsButHintText(const CustomMenuNodeList& a, const CustomMenuNodeList& b);

// Drops leading separators, repeated ones, those right after a hint row and trailing ones. `keptFrom`,
// when given, receives for each node left the index it had in `nodes`.
std::vector<CustomMenuNode> trimMenuNodeSeparators(std::vector<CustomMenuNode> nodes,
                                                   std::vector<std::size_t>* keptFrom = nullptr);

}  // namespace corvane
