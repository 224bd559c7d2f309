// Texts whose one visible character is several code points: what the text and regex tests count and
// cut by.
#pragma once

#include <string>

namespace corvane::testing {

inline const std::string kFamily =
    "\U0001F468\u200D\U0001F469\u200D\U0001F467";           // 👨‍👩‍👧, 8 UTF-16 units
inline const std::string kFlagDE = "\U0001F1E9\U0001F1EA";  // 🇩🇪, 4 units
inline const std::string kGrin = "\U0001F600";              // 😀, 2 units

}  // namespace corvane::testing
