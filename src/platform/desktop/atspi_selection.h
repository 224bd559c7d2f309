// The accessibility bus of the desktop session (AT-SPI, spoken by Qt, GTK, browsers and VTE terminals):
// the text an application has selected in its focused object, read as the application reports it now,
// so a highlight that is gone is no selection. Applications that do not expose themselves on the bus
// (none running, accessibility off in the toolkit, X toolkits without a bridge) answer nothing.
//
// Each read runs the selection reader program (corvane_selection_reader) and waits for it within a
// bound: no call into the accessibility library is made in this process, whose main loop would
// otherwise dispatch the library's connection (a call made again from inside one of the library's own
// callbacks waits on that connection for ever), and an application that stops answering costs one
// bounded wait. Each read finds the bus the session has at that moment, also one started after us.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

class AtspiSelection {
  public:
    // How long one read may take, the reader's start and its connection to the bus included.
    static constexpr std::chrono::milliseconds kReadTimeout{2000};
    // The most text a read takes; a longer selection is given up.
    static constexpr std::size_t kMaxSelectionBytes = 16u * 1024u * 1024u;

    // `readerPath` empty: the reader beside the running executable, else the one this build made.
    // `readTimeout` is longer only where a test must tell the size limit from the time limit on a
    // starved machine.
    explicit AtspiSelection(std::string readerPath = {},
                            std::chrono::milliseconds readTimeout = kReadTimeout);
    AtspiSelection(const AtspiSelection&) = delete;
    AtspiSelection& operator=(const AtspiSelection&) = delete;

    // Whether the session has a bus to ask: a session bus address or an accessibility bus address in the
    // environment, or the session bus at its standard place. Without one nothing is started.
    static bool sessionHasBus();

    // What the focused object of the process's application has selected: the selected text (several
    // selections joined by line feeds), the empty text when it exposes its text and nothing is
    // selected, nothing when the application (or the focused object's text) is not exposed, or when the
    // read did not finish within its bound (logged).
    std::optional<std::string> focusedSelection(std::int32_t processIdentifier);

  private:
    std::string readerPath_;
    std::chrono::milliseconds readTimeout_;
};

}  // namespace corvane
