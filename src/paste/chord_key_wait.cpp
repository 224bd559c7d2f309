/*
 * Calls then with true once the chord key is up, or with false when it is still down at
 * kChordKeyDeadline after the call. It polls isChordKeyDown on the main loop between those times.
 */
#include "paste/chord_key_wait.h"

#include <algorithm>

namespace corvane {
namespace {

void look(MainLoop& loop, KeyEvents& keys, StandardChord chord, double deadline,
          std::function<void(bool)> then) {
    if (!keys.isChordKeyDown(chord)) return then(true);
    const double left = deadline - loop.uptime();
    // Half a nanosecond of slack: the virtual clock lands on the deadline exactly.
    if (left <= 1e-9) return then(false);
    // The last wait is shortened so that it lands on the deadline.
    loop.postAfter(std::min(kChordKeyPollInterval, left),
                   [&loop, &keys, chord, deadline, then = std::move(then)]() mutable {
                       look(loop, keys, chord, deadline, std::move(then));
                   });
}

}  // namespace

void whenChordKeyIsUp(MainLoop& loop, KeyEvents& keys, StandardChord chord,
                      std::function<void(bool up)> then) {
    look(loop, keys, chord, loop.uptime() + kChordKeyDeadline, std::move(then));
}

}  // namespace corvane
