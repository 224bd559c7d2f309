// The open and save dialogs of files: snippet archives (JSON) and pictures (PNG), run modally and never
// above another window of ours that stays on top. An answer is the chosen path, or nothing when the
// user cancelled (or confirmed without a path).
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
    // Where to write a PNG picture, starting with `proposedName` in the user's pictures folder; a
    // name typed without an extension gets ".png".
    virtual std::optional<std::filesystem::path> choosePngFileToSave(const std::string& proposedName) = 0;
};

}  // namespace corvane
