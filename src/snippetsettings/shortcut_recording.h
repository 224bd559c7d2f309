// What the snippet page needs of its shortcut recorder: start a recording with a handler, stop it, and
// whether one runs (with a way to be told when that changes). The page's recorder sits behind this so
// that the page model is tested with a scripted one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "snippets/snippet_shortcut.h"

namespace corvane {

class ShortcutRecording {
  public:
    // Gets the recorded combination, or none for Escape.
    using Handler = std::function<void(std::optional<SnippetShortcut>)>;
    using ObserverId = std::uint64_t;

    virtual ~ShortcutRecording() = default;
    virtual bool isRecording() const = 0;
    // Ends a running recording without calling its handler, then records anew.
    virtual void start(Handler handler) = 0;
    // Ends any recording without calling a handler; the shortcut stays as it was.
    virtual void stop() = 0;
    virtual ObserverId observeRecording(std::function<void(bool)> observer) = 0;
    virtual void removeRecordingObserver(ObserverId id) = 0;
};

}  // namespace corvane
