// The login item as an XDG autostart entry: a desktop entry file in the user's autostart folder that
// the session reads at login and starts our executable from.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/login_item.h"
#include "platform/paths.h"

namespace corvane {

class XdgAutostartLoginItem : public LoginItem {
  public:
    static constexpr const char* kFileName = "com.hollowmintstudio.Corvane.desktop";

    // `file` is the entry, `name` the application's name shown by the session's settings, `executable`
    // the program the entry starts.
    XdgAutostartLoginItem(std::filesystem::path file, std::string name, std::filesystem::path executable);

    // <config home>/autostart/com.hollowmintstudio.Corvane.desktop, beside our own config folder.
    static std::filesystem::path defaultFile(const Paths& paths);
    // The running program, for `executable`.
    static std::filesystem::path currentExecutable();

    // No file: notRegistered. A file switched off by the user (Hidden=true or
    // X-GNOME-Autostart-enabled=false): requiresApproval. A file whose program is missing or not
    // executable, or that cannot be read: notFound. Otherwise enabled.
    LoginItemStatus status() override;
    // Writes the entry (replacing one the user switched off).
    LoginItemResult registerItem() override;
    // Removes the entry; a missing entry is no failure.
    LoginItemResult unregisterItem() override;

    // The entry's text for a name and an executable.
    static std::string entryText(const std::string& name, const std::filesystem::path& executable);
    // The program the Exec line of an entry starts, quoting and escapes undone; nothing without one.
    static std::optional<std::string> programOfEntry(const std::string& text);

  private:
    std::filesystem::path file_;
    std::string name_;
    std::filesystem::path executable_;
};

}  // namespace corvane
