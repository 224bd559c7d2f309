// The accessibility bus of the desktop session (AT-SPI, spoken by Qt, GTK, browsers and VTE terminals):
// the text an application has selected in its focused object, read as the application reports it now,
// so a highlight that is gone is no selection. Applications that do not expose themselves on the bus
// (none running, accessibility off in the toolkit, X toolkits without a bridge) answer nothing. Used
// on one thread; the connection to the bus is the process's, made on the first read that finds a bus
// (a read that finds none tries again next time) and kept until the process ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

class AtspiSelection {
  public:
    // How long one call to an application may take before it counts as not answering.
    static constexpr std::chrono::milliseconds kCallTimeout{400};
    // Bounds of the search for the focused object: a deep or crowded tree is not walked to its end.
    static constexpr int kMaxDepth = 24;
    static constexpr int kMaxVisited = 4000;

    AtspiSelection() = default;
    AtspiSelection(const AtspiSelection&) = delete;
    AtspiSelection& operator=(const AtspiSelection&) = delete;

    // Whether the session has a bus to ask: a session bus address or an accessibility bus address in the
    // environment. Without one nothing is started (no bus is ever launched on the session's behalf).
    static bool sessionHasBus();

    // What the focused object of the process's application has selected: the selected text (several
    // selections joined by line feeds), the empty text when it exposes its text and nothing is
    // selected, nothing when the application (or the focused object's text) is not exposed.
    std::optional<std::string> focusedSelection(std::int32_t processIdentifier);

  private:
    static bool connect();
};

}  // namespace corvane
