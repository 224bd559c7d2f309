// Finds phone numbers: international numbers written with "+" and national numbers of one region,
// through libphonenumber's matcher.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "smartfolders/scan_match.h"

namespace corvane::scan {

// Appends the phone numbers of a well-formed UTF-8 text, in text order. `region` is an ISO 3166 code.
void scanPhoneNumbers(std::string_view text, const std::string& region, std::vector<ScanMatch>& out);

}  // namespace corvane::scan
