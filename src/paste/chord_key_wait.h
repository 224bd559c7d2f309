// Waiting for a chord's own key to go up before the chord is posted. The window in front never hears a
// press of a key that is already down, and a hot key on that key (the plain paste on V, an append on
// C) is often still held when its chord is ready: a chord posted then arrives without its key and does
// nothing. So the chord waits for the key, looked at each poll interval, at most until the deadline.
#pragma once

#include <functional>

#include "platform/key_events.h"
#include "platform/main_loop.h"

namespace corvane {

inline constexpr double kChordKeyPollInterval = 0.02;
// Longer than a key is held by a hand that lets go; a key still down then is stuck or held on purpose.
inline constexpr double kChordKeyDeadline = 1.0;

// Calls `then(true)` once the chord's key is up (at once, before returning, when it is up already), or
// `then(false)` when it is still down at the deadline. Later calls run on the main loop; the caller's
// callback guards its own lifetime. The loop and the key events must outlive the wait.
void whenChordKeyIsUp(MainLoop& loop, KeyEvents& keys, StandardChord chord,
                      std::function<void(bool up)> then);

}  // namespace corvane
