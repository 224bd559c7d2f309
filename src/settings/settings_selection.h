// A page of the settings window to show: one of the fixed pages, or the snippet page of one group.
#pragma once

#include <optional>

#include "base/uuid.h"

namespace corvane {

struct SettingsSelection {
    enum class Page {
        group,
        general,
        clipboard,
        translation,
        shortcuts,
        appearance,
        privacy,
        smartFolders,
        achievements,
        root,
        feedback,
        about,
    };

    Page page = Page::general;
    std::optional<Uuid> groupID;  // for Page::group only

    static SettingsSelection group(Uuid id) { return {Page::group, id}; }
    static SettingsSelection of(Page page) { return {page, std::nullopt}; }

    bool operator==(const SettingsSelection&) const = default;
};

}  // namespace corvane
