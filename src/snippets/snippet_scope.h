// The collection of snippets a snippet page works on: the root list or one group, by id.
#pragma once

#include <optional>

#include "base/uuid.h"

namespace corvane {

struct SnippetScope {
    std::optional<Uuid> groupID;  // none: the root list

    static SnippetScope root() { return {}; }
    static SnippetScope group(Uuid id) { return {id}; }
    bool isRoot() const { return !groupID.has_value(); }

    bool operator==(const SnippetScope&) const = default;
};

}  // namespace corvane
