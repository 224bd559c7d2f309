// The small confirmation panel an append shows in the middle of the screen: a check mark, a title and
// the joined text. A floating window that never takes the focus and lets every click through; the
// logic decides when and where it shows, the view lays it out and fades it.
#pragma once

#include <string>

#include "paste/translate_panel.h"

namespace corvane {

class AppendCopyHud {
  public:
    virtual ~AppendCopyHud() = default;
    // Replaces the joined text; the answer is the height the new content needs (its fitting height).
    virtual double setText(const std::string& text) = 0;
    virtual void setFrame(const PanelFrame& frame) = 0;
    virtual void setAlpha(double alpha) = 0;
    // Fades the alpha to `alpha` over `duration` seconds (ease-out when `easeOut`, else ease-in).
    // Without a compositor the alpha has no visible effect.
    virtual void animateAlpha(double alpha, double duration, bool easeOut) = 0;
    // Shows the panel above other windows without activating the application.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
};

}  // namespace corvane
