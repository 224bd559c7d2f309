// The areas of the log: the word after "Corvane" in a line ("[Corvane Pasteboard] error: ...") and the
// name CORVANE_DEBUG asks for. Each area is declared once below and the log takes only a LogArea, so a
// name is spelt in one place and a misspelt one cannot silently start an area of its own.
#pragma once

#include <string_view>

namespace corvane {

class LogArea {
  public:
    // Explicit, and only at compile time: a string is never taken for an area by accident.
    explicit consteval LogArea(std::string_view name) : name_(name) {}

    constexpr std::string_view name() const { return name_; }

  private:
    std::string_view name_;
};

namespace logAreas {
inline constexpr LogArea accessibility{"Accessibility"};
inline constexpr LogArea achievements{"Achievements"};
inline constexpr LogArea app{"App"};
inline constexpr LogArea appendCopy{"AppendCopy"};
inline constexpr LogArea copyBridge{"CopyBridge"};
inline constexpr LogArea defaults{"Defaults"};
inline constexpr LogArea history{"History"};
// Everything about hot keys, from their registration to their grabs.
inline constexpr LogArea hotKey{"HotKey"};
inline constexpr LogArea keyboardLayouts{"KeyboardLayouts"};
inline constexpr LogArea loginItem{"Login item"};
inline constexpr LogArea menu{"Menu"};
inline constexpr LogArea paste{"Paste"};
inline constexpr LogArea pasteboard{"Pasteboard"};
inline constexpr LogArea permissions{"Permissions"};
// Qt's own messages.
inline constexpr LogArea qt{"Qt"};
inline constexpr LogArea review{"Review"};
inline constexpr LogArea screenshots{"Screenshots"};
inline constexpr LogArea settings{"Settings"};
inline constexpr LogArea snippets{"Snippets"};
inline constexpr LogArea statusItem{"Status item"};
inline constexpr LogArea terminal{"Terminal"};
inline constexpr LogArea trackers{"Trackers"};
inline constexpr LogArea translation{"Translation"};
inline constexpr LogArea updates{"Updates"};
inline constexpr LogArea workspace{"Workspace"};
inline constexpr LogArea x11{"X11"};
}  // namespace logAreas

}  // namespace corvane
