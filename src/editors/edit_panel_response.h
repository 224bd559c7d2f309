// The responses an editing panel ends with. Callers act on the ones they know and treat every other
// response as a cancel.
#pragma once

namespace corvane::EditPanelResponse {

inline constexpr int paste = 1000;
inline constexpr int copy = 1001;
inline constexpr int cancel = -1001;

}  // namespace corvane::EditPanelResponse
