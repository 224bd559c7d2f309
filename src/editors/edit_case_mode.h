// The case the text editor gives the text: as it was, lower case or upper case.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace corvane {

enum class EditCaseMode { original = 0, lower = 1, upper = 2 };

inline constexpr std::array<EditCaseMode, 3> kAllEditCaseModes = {EditCaseMode::original, EditCaseMode::lower,
                                                                  EditCaseMode::upper};

int rawValue(EditCaseMode mode);
// Nothing for a raw value outside 0 to 2.
std::optional<EditCaseMode> editCaseModeFromRawValue(int raw);
// The mode's text from the catalogue, as the editor's picker shows it.
const std::string& title(EditCaseMode mode);
// The text in the mode, with the Unicode default mappings (no locale).
std::string applyCase(EditCaseMode mode, const std::string& text);

}  // namespace corvane
