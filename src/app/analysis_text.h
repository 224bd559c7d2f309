// The recognised text of an image clip as the clip rows and the clip actions read it: known, still to
// come (recognition is asked for), or none for a text clip.
#pragma once

#include <functional>
#include <string>

#include "capture/image_ocr.h"
#include "clips/clip_model.h"
#include "menu/clip_menu_rows.h"

namespace corvane {

// None for a clip without image data; otherwise the recognition's lookup under the clip's storage key
// (memory, then user defaults, then a request, which reads as recognising).
AnalysisText analysisText(const RecentClipboardEntry& entry, ImageOCR& imageOCR,
                          const std::function<std::string(const RecentClipboardEntry&)>& storageKey);

}  // namespace corvane
