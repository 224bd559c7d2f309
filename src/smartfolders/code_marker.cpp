/*
 * Tests the text against the fixed marker list by plain substring search, stopping at the first
 * hit.
 */
#include "smartfolders/code_marker.h"

#include <algorithm>

namespace corvane {

bool containsCodeMarker(std::string_view text) {
    return std::any_of(kCodeMarkers.begin(), kCodeMarkers.end(),
                       [&](std::string_view marker) { return text.find(marker) != std::string_view::npos; });
}

}  // namespace corvane
