// The translation panel the translate hot key shows beside the pointer: a small floating window that
// never takes the focus. The logic decides what it says and where it goes; the view lays it out.
#pragma once

#include <string>

#include "platform/menu.h"

namespace corvane {

struct TranslatePanelContent {
    std::string title;
    std::string subtitle;  // "→ " and the target language's name
    std::string body;      // the translation, or the "translating" / "no translation yet" text
    bool operator==(const TranslatePanelContent&) const = default;
};

struct PanelSize {
    double width = 0;
    double height = 0;
    bool operator==(const PanelSize&) const = default;
};

// A frame in screen coordinates with y growing upwards; `origin` is the bottom-left corner.
struct PanelFrame {
    ScreenPoint origin;
    PanelSize size;
    bool operator==(const PanelFrame&) const = default;
};

class TranslatePanel {
  public:
    virtual ~TranslatePanel() = default;
    // Replaces the content; the answer is the size the new content needs. The frame is not changed.
    virtual PanelSize setContent(const TranslatePanelContent& content) = 0;
    virtual PanelFrame frame() const = 0;
    virtual void setFrame(const PanelFrame& frame) = 0;
    // Shows the panel above other windows without activating the application.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    virtual bool isVisible() const = 0;
    // The pointer, in the frame's coordinates.
    virtual ScreenPoint pointerLocation() const = 0;
    // Whether the pointer is over the shown panel (a press there is no click outside it).
    virtual bool isUnderPointer() const = 0;
};

}  // namespace corvane
