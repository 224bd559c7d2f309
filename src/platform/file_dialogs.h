// The open and save dialogs of snippet archive files: JSON files only, run modally. An answer is the
// chosen path, or nothing when the user cancelled (or confirmed without a path).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace corvane {

class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    // One existing JSON file; folders cannot be chosen.
    virtual std::optional<std::filesystem::path> chooseJsonFileToOpen() = 0;
    // Where to write a JSON file, starting with `proposedName`; new folders may be made. Overwriting
    // an existing file is confirmed in the dialog.
    virtual std::optional<std::filesystem::path> chooseJsonFileToSave(const std::string& proposedName) = 0;
};

}  // namespace corvane
