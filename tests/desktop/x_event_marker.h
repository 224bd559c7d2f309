// Waiting for Qt to have handled the X events that reached this process before a given moment, the way
// a test shows that nothing else arrives: by an event that comes after, not by a pause.
#pragma once

namespace corvane::testing {

// Returns once this process's Qt has handled every X event the server sent it before the call, input
// events included; false when the marker did not arrive in time. The marker is a change of the PRIMARY
// selection's owner, so tests that use PRIMARY themselves cannot use it.
bool waitForEarlierXEvents();

}  // namespace corvane::testing
