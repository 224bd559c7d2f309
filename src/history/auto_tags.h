// The content tags of a clip's text in the order a clip lists them. Reads only the immutable plugin
// registry, so the capture can run it on its own queue.
#pragma once

#include <string>
#include <vector>

#include "base/shared_text.h"
#include "smartfolders/clipboard_auto_tag.h"
#include "smartfolders/smart_plugin_registry.h"

namespace corvane {

// How much of a clip's text its tags are looked for in: all of a text of ordinary size; of a longer one
// (a log, a minified file, an encoded blob) its first kTaggedTextBytes, so that tagging, done at every
// capture and at every start for a clip stored without tags, costs no more for 50 MB than for this.
inline constexpr std::size_t kTaggedTextBytes = 256 * 1024;

// The tags the registry finds in the trimmed text (up to kTaggedTextBytes of it), in list order (a
// terminal command before multi-line); none for a blank text. Safe to call from any thread.
std::vector<ClipboardAutoTag> detectTextTags(const SmartPluginRegistry& registry, const std::string& text);
// The same for a shared text, looked at in its own buffer when it needs no trimming.
std::vector<ClipboardAutoTag> detectTextTags(const SmartPluginRegistry& registry, const SharedText& text);

}  // namespace corvane
