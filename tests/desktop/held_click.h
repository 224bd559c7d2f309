// A click as a person makes it: the button pressed, held a moment, released, through XTest, so that the
// press and the release reach the application as two events apart in time, as a hand's do.
#pragma once

#include <chrono>
#include <functional>

namespace corvane::testing {

// How long the tests hold a mouse button in a click: a person holds it a tenth to a few tenths of a second.
inline constexpr std::chrono::milliseconds kClickHold{150};

// Presses mouse button `button` (1 left, 2 middle, 3 right) where the pointer is, holds it `hold` while
// this process goes on handling its events (windows of the test's own see the button held), and releases
// it. False when the X server cannot be reached.
bool heldClick(int button = 1, std::chrono::milliseconds hold = kClickHold);

// The same, the hold counted from the moment `pressSeen` holds (the window under the pointer has taken
// the press, which a busy machine may deliver late): the release never comes before the press has been
// handled, however busy the machine is. False when the X server cannot be reached or the press is never
// seen.
bool heldClickOnceSeen(int button, std::chrono::milliseconds hold, const std::function<bool()>& pressSeen);

}  // namespace corvane::testing
