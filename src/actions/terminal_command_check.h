// Whether a command may be shown and handed to a terminal: a character that the terminal acts on (a
// control character, a line or paragraph separator) or one that reorders what is shown (a bidirectional
// embedding, override or isolate) would make the command on screen differ from the one that runs.
#pragma once

#include <string_view>

namespace corvane {

// True for a text (already trimmed) that holds a C0 control character other than tab, DEL, a C1 control
// character, U+2028, U+2029, U+202A to U+202E or U+2066 to U+2069, or that is not well-formed UTF-8
// (a stray byte from 0x80 to 0x9F is a C1 control to some terminals).
bool isRefusedTerminalCommand(std::string_view command);

}  // namespace corvane
