/*
 * Maps the editor's case modes to stored integers, picker titles and converted text. In each
 * switch, original falls out to the shared return after it.
 */
#include "editors/edit_case_mode.h"

#include "base/text.h"
#include "texts/catalogue.h"

namespace corvane {

int rawValue(EditCaseMode mode) {
    return static_cast<int>(mode);
}

std::optional<EditCaseMode> editCaseModeFromRawValue(int raw) {
    // Searching the list instead of casting keeps an unknown raw value, such as 3, from becoming a
    // mode; the result is nullopt.
    for (EditCaseMode mode : kAllEditCaseModes)
        if (rawValue(mode) == raw) return mode;
    return std::nullopt;
}

const std::string& title(EditCaseMode mode) {
    switch (mode) {
        case EditCaseMode::lower:
            return texts::menuPasteWithEditCaseLower();
        case EditCaseMode::upper:
            return texts::menuPasteWithEditCaseUpper();
        case EditCaseMode::original:
            break;
    }
    return texts::menuPasteWithEditCaseOriginal();
}

std::string applyCase(EditCaseMode mode, const std::string& text) {
    switch (mode) {
        case EditCaseMode::lower:
            return lowercased(text);
        case EditCaseMode::upper:
            return uppercased(text);
        case EditCaseMode::original:
            break;
    }
    return text;
}

}  // namespace corvane
