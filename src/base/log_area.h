// The areas of the log: the word after "Corvane" in a line ("[Corvane Pasteboard] error: ...") and the
// name CORVANE_DEBUG asks for. Each area is declared once below and the log takes only a LogArea, so a
// name is spelt in one place and a misspelt one cannot silently start an area of its own.
#pragma once

#include <string_view>

namespace corvane {

struct logAreas;

class LogArea {
  public:
    constexpr std::string_view name() const { return name_; }

  private:
    // Made only below, at compile time: no call site can make an area of its own, and a string is never
    // taken for one by accident.
    explicit consteval LogArea(std::string_view name) : name_(name) {}
    friend struct logAreas;

    std::string_view name_;
};

// Every area, each named once. A struct rather than a namespace, so that only its members can make an
// area; callers name one as logAreas::paste.
struct logAreas {
    logAreas() = delete;

    static constexpr LogArea accessibility{"Accessibility"};
    static constexpr LogArea achievements{"Achievements"};
    static constexpr LogArea app{"App"};
    static constexpr LogArea appendCopy{"AppendCopy"};
    static constexpr LogArea copyBridge{"CopyBridge"};
    static constexpr LogArea defaults{"Defaults"};
    static constexpr LogArea history{"History"};
    // Everything about hot keys, from their registration to their grabs.
    static constexpr LogArea hotKey{"HotKey"};
    static constexpr LogArea keyboardLayouts{"KeyboardLayouts"};
    static constexpr LogArea loginItem{"Login item"};
    static constexpr LogArea menu{"Menu"};
    static constexpr LogArea paste{"Paste"};
    static constexpr LogArea pasteboard{"Pasteboard"};
    static constexpr LogArea permissions{"Permissions"};
    // Qt's own messages.
    static constexpr LogArea qt{"Qt"};
    static constexpr LogArea review{"Review"};
    static constexpr LogArea screenshots{"Screenshots"};
    static constexpr LogArea settings{"Settings"};
    static constexpr LogArea snippets{"Snippets"};
    static constexpr LogArea statusItem{"Status item"};
    static constexpr LogArea terminal{"Terminal"};
    static constexpr LogArea trackers{"Trackers"};
    static constexpr LogArea translation{"Translation"};
    static constexpr LogArea updates{"Updates"};
    static constexpr LogArea workspace{"Workspace"};
    static constexpr LogArea x11{"X11"};
};

}  // namespace corvane
