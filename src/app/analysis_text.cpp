/*
 * Returns the recognised text and a pending flag for an image clip, looked up under its storage
 * key. A clip without image data gets a default result.
 */
#include "app/analysis_text.h"

namespace corvane {

AnalysisText analysisText(const RecentClipboardEntry& entry, ImageOCR& imageOCR,
                          const std::function<std::string(const RecentClipboardEntry&)>& storageKey) {
    if (!entry.imagePNGData) return {};
    const ImageTextLookup lookup = imageOCR.lookupImageText(storageKey(entry), *entry.imagePNGData);
    return AnalysisText{lookup.text, lookup.isPending};
}

}  // namespace corvane
