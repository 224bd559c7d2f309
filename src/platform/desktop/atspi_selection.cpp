/*
 * Reads another application's selected text by running a separate reader program for each request,
 * passing it the process id and an empty input. The program's path is chosen once, at
 * construction. Each run is bounded by a deadline and an output cap. A failed start, a timeout and
 * an oversized selection are each logged and give no result; any other unsuccessful run gives none
 * silently.
 */
#include "platform/desktop/atspi_selection.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/log.h"
#include "platform/desktop/piped_process.h"

namespace corvane {

namespace {

constexpr const char* kReaderName = "corvane_selection_reader";

// The reader program: beside the running executable (where it is installed with corvane), else where
// this build put it (test programs run from other folders).
std::string defaultReaderPath() {
    std::error_code ec;
    // The link gives the running executable's real path, so the reader is looked for beside it
    // even when started through a symlink.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto beside = self.parent_path() / kReaderName;
        // Only an executable file there is used; otherwise the build-time path, or at last the
        // bare program name, is returned without checking.
        if (::access(beside.c_str(), X_OK) == 0) return beside.string();
    }
#ifdef CORVANE_SELECTION_READER
    return CORVANE_SELECTION_READER;
#else
    return kReaderName;
#endif
}

}  // namespace

AtspiSelection::AtspiSelection(std::string readerPath, std::chrono::milliseconds readTimeout)
    : readerPath_(readerPath.empty() ? defaultReaderPath() : std::move(readerPath)),
      readTimeout_(readTimeout) {}

bool AtspiSelection::sessionHasBus() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (set("AT_SPI_BUS_ADDRESS") || set("DBUS_SESSION_BUS_ADDRESS")) return true;
    // The session bus at its standard place, where the session manager runs one per user.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
        std::error_code ec;
        return std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", ec);
    }
    return false;
}

std::optional<std::string> AtspiSelection::focusedSelection(std::int32_t processIdentifier) {
    // A process id of zero or less names no application, and without a bus the reader is not
    // started at all.
    if (processIdentifier <= 0 || !sessionHasBus()) return std::nullopt;
    // This flag is never set, so only the deadline or the output cap can end a run.
    static const std::atomic<bool> never{false};
    PipedProcessOptions options;
    // The deadline is taken before the start, so the reader's launch counts toward the bound.
    options.deadline = std::chrono::steady_clock::now() + readTimeout_;
    options.maxOutput = kMaxSelectionBytes;
    auto run = runPipedProcess({readerPath_, std::to_string(processIdentifier)}, "", never, options);
    if (!run.started) {
        logFormat(LogLevel::error, logAreas::accessibility, "the selection reader %@ could not be started",
                  {readerPath_});
        return std::nullopt;
    }
    if (run.timedOut) {
        logFormat(
            logAreas::accessibility, "the selection read of process %d gave up after %lld ms",
            {static_cast<std::int64_t>(processIdentifier), static_cast<std::int64_t>(readTimeout_.count())});
        return std::nullopt;
    }
    if (run.outputTooLong) {
        logFormat(
            logAreas::accessibility, "the selection of process %d is over %lld bytes: not read",
            {static_cast<std::int64_t>(processIdentifier), static_cast<std::int64_t>(kMaxSelectionBytes)});
        return std::nullopt;
    }
    // A run that started and finished in time but did not succeed gives nothing, with no log line.
    if (!run.succeeded()) return std::nullopt;
    return std::move(run.output);
}

}  // namespace corvane
