// One finding of a data-detector scanner, in byte offsets of the scanned text.
#pragma once

#include <cstddef>
#include <string>

#include "smartfolders/data_detector.h"

namespace corvane::scan {

struct ScanMatch {
    DataDetectorType type;
    std::size_t begin;
    std::size_t end;
    std::string url;  // a link's URL text; empty for the other types
};

}  // namespace corvane::scan
