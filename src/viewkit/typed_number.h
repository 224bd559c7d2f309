// What a number typed into a settings stepper stores once the field is left.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

// The whole number `text` spells: an optional sign and ASCII digits, blanks around them allowed. A number
// too long for 64 bits saturates at the end of its sign; anything else (empty, letters, a fraction,
// digit groups) is no number.
std::optional<std::int64_t> typedWholeNumber(std::string_view text);

// The value a stepper over [minimum, maximum] takes when its field is left with `text` in it: a number
// is clamped to the bounds, as the arrows stop at them; no number keeps `stored`.
std::int64_t enteredStepperValue(std::string_view text, std::int64_t stored, std::int64_t minimum,
                                 std::int64_t maximum);

}  // namespace corvane
