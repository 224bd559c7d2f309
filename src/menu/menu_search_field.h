// The status menu's search row as its layout sees it: a field inside a container view that is the
// row's view. The row itself is built elsewhere; the rebuild only sizes it.
#pragma once

#include "platform/status_item.h"

namespace corvane {

class MenuSearchField {
  public:
    virtual ~MenuSearchField() = default;
    // False while the field is not inside a container, which then cannot be sized.
    virtual bool hasContainer() const = 0;
    // Frames in points, relative to the container (the field) and to the row (the container).
    virtual void setContainerFrame(const ScreenRect& frame) = 0;
    virtual void setFieldFrame(const ScreenRect& frame) = 0;
};

}  // namespace corvane
