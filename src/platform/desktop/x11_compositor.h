// Whether a compositing manager runs on the X display, so that translucent windows show as such.
#pragma once

namespace corvane {

// True when the display's compositing-manager selection (_NET_WM_CM_S<screen>) has an owner; false
// without an X display.
bool isCompositorRunning();

}  // namespace corvane
