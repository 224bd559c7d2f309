// The registry that turns a text into content tags (one type plugin per tag) and a set of tags into
// smart-folder membership (one folder plugin per folder). Built once, never changed afterwards.
#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "smartfolders/clipboard_auto_tag.h"
#include "smartfolders/smart_detection_utilities.h"
#include "smartfolders/smart_folder_kind.h"
#include "smartfolders/smart_plugins.h"

namespace corvane {

class SmartPluginRegistry {
  public:
    // The type plugins in tag declaration order and one folder plugin per kind.
    SmartPluginRegistry();

    // The process-wide registry, built on first use.
    static const SmartPluginRegistry& shared();

    const std::vector<std::shared_ptr<const SmartTypePlugin>>& typePlugins() const { return typePlugins_; }
    const std::map<SmartFolderKind, std::shared_ptr<const SmartFolderPlugin>>& folderPluginsByFolder() const {
        return folderPluginsByFolder_;
    }

    // The tags of every type plugin that matches; every plugin runs, whatever the others answered.
    // `utilities` must have been built for `text`.
    AutoTagSet detectTags(std::string_view text, const SmartDetectionUtilities& utilities) const;

    // Whether a clip or snippet with these tags belongs to the folder (its folder plugin's answer).
    bool folderMatches(SmartFolderKind kind, const AutoTagSet& tags) const;

  private:
    std::vector<std::shared_ptr<const SmartTypePlugin>> typePlugins_;
    std::map<SmartFolderKind, std::shared_ptr<const SmartFolderPlugin>> folderPluginsByFolder_;
};

}  // namespace corvane
