// Where Corvane keeps and finds files on a Linux desktop, following the XDG base-directory and
// user-directory conventions.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/paths.h"

namespace corvane {

// Each folder is worked out when asked, so a changed environment or user-dirs file is seen at once.
// An XDG variable counts only when it holds an absolute path; otherwise its default applies.
class XdgPaths : public Paths {
  public:
    // Looks up one environment variable; nothing when it is unset.
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;

    // The process environment.
    XdgPaths();
    explicit XdgPaths(Environment environment);

    // $XDG_DATA_HOME, else ~/.local/share; the data folder (kDataFolderName) goes inside it.
    std::filesystem::path applicationSupportFolder() const override;
    // $XDG_CONFIG_HOME/corvane, else ~/.config/corvane.
    std::filesystem::path configFolder() const override;
    // $HOME, else the home folder of the user's account.
    std::filesystem::path homeFolder() const override;
    // XDG_DESKTOP_DIR and XDG_PICTURES_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (as `xdg-user-dir`
    // reads them), else ~/Desktop and ~/Pictures.
    std::filesystem::path desktopFolder() const override;
    std::filesystem::path picturesFolder() const override;

  private:
    std::optional<std::filesystem::path> absoluteVariable(const std::string& name) const;
    std::filesystem::path configHome() const;
    std::filesystem::path userDirectory(const std::string& key, const char* fallbackName) const;

    Environment environment_;
};

// The value of `key` (such as "XDG_DESKTOP_DIR") in the text of a user-dirs.dirs file: `KEY="$HOME/path"`
// or `KEY="/absolute/path"`, with shell-style backslash escapes inside the quotes. Nothing when the key
// is missing or its value has another form. The last assignment wins, as when the shell sources it.
std::optional<std::filesystem::path> userDirFromText(const std::string& text, const std::string& key,
                                                     const std::filesystem::path& home);

}  // namespace corvane
