// Finds postal addresses: a street line, then a city with a postal code, in the US and British styles
// ("1 Main Street, Springfield, IL 62701") and the European one ("Unter den Linden 77, 10117 Berlin").
#pragma once

#include <vector>

#include "smartfolders/scan_match.h"
#include "smartfolders/scan_tokens.h"

namespace corvane::scan {

// Appends the postal addresses of the tokenised text, in text order.
void scanAddresses(const Tokens& tokens, std::vector<ScanMatch>& out);

}  // namespace corvane::scan
