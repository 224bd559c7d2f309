// Helpers of the desktop tests that run the desktop's own tools (xclip, xdotool, xprop) and read what
// they print.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <string>

#include "wait_until.h"

namespace corvane::testing {

// Runs `program` with `arguments`, feeding it `input` when given; what it printed (nothing when it did
// not end within five seconds). The test's own windows keep answering meanwhile.
inline std::string run(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start(program, arguments);
    if (!input.isNull()) {
        process.write(input);
        process.closeWriteChannel();
    }
    waitUntil([&] { return process.state() == QProcess::NotRunning; });
    return process.readAllStandardOutput().toStdString();
}

// What a successful run printed, trimmed; empty when it failed or did not end within ten seconds.
inline std::string outputOf(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0) return {};
    return process.readAllStandardOutput().trimmed().toStdString();
}

inline std::string clipboardText() {
    return run("xclip", {"-o", "-selection", "clipboard"});
}

inline std::string clipboardTargets() {
    return run("xclip", {"-o", "-selection", "clipboard", "-t", "TARGETS"});
}

// Puts text on the clipboard as another application does.
inline void copyElsewhere(const std::string& text) {
    run("xclip", {"-selection", "clipboard", "-i"}, QByteArray::fromStdString(text));
}

inline std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace corvane::testing
