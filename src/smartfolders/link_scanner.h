// Finds links: URLs with a scheme, "www." addresses, bare domain names with a known top-level domain,
// and e-mail addresses (reported as "mailto:" links).
#pragma once

#include <string_view>
#include <vector>

#include "smartfolders/scan_match.h"

namespace corvane::scan {

// Appends the links of a well-formed UTF-8 text, in text order.
void scanLinks(std::string_view text, std::vector<ScanMatch>& out);

}  // namespace corvane::scan
