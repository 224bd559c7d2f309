// Xlib's process-wide error handling for our private connections: X errors on them are never fatal, and
// losing the X server ends only the connection that noticed (instead of Xlib's exit() from whatever
// thread was reading) and asks, once, for the orderly shutdown.
#pragma once

#include <X11/Xlib.h>

#include <functional>

namespace corvane {

// Opens $DISPLAY as a private connection with the handling above; nullptr when it cannot be opened.
Display* openPrivateDisplay();
// Closes a connection from openPrivateDisplay; one whose server is gone is only forgotten.
void closePrivateDisplay(Display* display);
// Whether the server was lost, as this connection or any other private one to the same server found;
// Xlib is not to be called on the connection from then on.
bool isPrivateDisplayLost(Display* display);

// The code of the last X error reported on this private connection since the previous call, 0 for none;
// call it after XSync to learn whether the requests before it failed.
int takePrivateDisplayError(Display* display);

// Runs once, on the thread whose private connection noticed first, when the X server is lost. It must
// only hand the work on (post to the main loop): that thread is inside Xlib.
void setX11ServerLostHandler(std::function<void()> handler);

}  // namespace corvane
