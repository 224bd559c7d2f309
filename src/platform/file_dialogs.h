// The open and save dialogs of files: snippet archives (JSON) and pictures (PNG), run modally and never
// above another window of ours that stays on top. An answer is the chosen path, or nothing when the
// user cancelled (or confirmed without a path).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The answer to "the chosen file exists: replace it?", asked after the save dialog has closed.
enum class ReplaceAnswer {
    replace,        // write over it
    chooseAnother,  // back to the save dialog, the name selected
    cancel,         // no save at all
};
using ReplaceQuestion = std::function<ReplaceAnswer(const std::filesystem::path& existingFile)>;

class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    // One existing JSON file; folders cannot be chosen.
    virtual std::optional<std::filesystem::path> chooseJsonFileToOpen() = 0;
    // Where to write a JSON file, starting with `proposedName`; new folders may be made. A name that
    // does not end in ".json" gets it (withFileExtension), and overwriting an existing file is
    // confirmed before the answer is given.
    virtual std::optional<std::filesystem::path> chooseJsonFileToSave(const std::string& proposedName) = 0;
    // Where to write a PNG picture, starting with `proposedName` in the user's pictures folder; a
    // name that does not end in ".png" gets it, and overwriting is confirmed as for JSON.
    virtual std::optional<std::filesystem::path> choosePngFileToSave(const std::string& proposedName) = 0;
};

// `path` with ".<extension>" added to its file name unless the name already ends in it, in any case
// ("badge.PNG" stays). A name with some other dot in it ("my.badge", "v1.2") still gets the extension:
// what follows its last dot is part of the name the user typed, not a kind of file. A name ending in a
// dot gets just the extension's letters. `extension` is given without its dot ("png").
std::filesystem::path withFileExtension(const std::filesystem::path& path, std::string_view extension);

}  // namespace corvane
