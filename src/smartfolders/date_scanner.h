// Finds dates and times: ISO 8601, numeric ("14/03/2026", "14.03.2026"), with English month or weekday
// names, relative days ("next Friday", "tomorrow at 5pm"), and times ("5:30 pm", "17:45").
#pragma once

#include <vector>

#include "smartfolders/scan_match.h"
#include "smartfolders/scan_tokens.h"

namespace corvane::scan {

// Appends the dates and times of the tokenised text, in text order.
void scanDates(const Tokens& tokens, std::vector<ScanMatch>& out);

}  // namespace corvane::scan
