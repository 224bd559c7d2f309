// The small value types of the snippet page: its sub-pages, what its main column edits, the packs
// filter and the alert of an archive import or export.
#pragma once

#include <string>

#include "base/uuid.h"
#include "snippets/snippet_scope.h"

namespace corvane {

enum class SnippetSettingsPage { mySnippets, packs };

// What the page shows when no snippet is selected.
enum class EditorMode { list, createSnippet, createGroup, renameGroup };

enum class SnippetPackFilter { all, enabled };

// The outcome of an archive import or export. Every failure shows the one shared value, so two
// failures in a row are the same alert.
struct TransferAlert {
    Uuid id;
    std::string title;
    std::string message;

    static const TransferAlert& transferFailed();
    // A fresh alert with a new identity.
    static TransferAlert make(std::string title, std::string message);
};

}  // namespace corvane
