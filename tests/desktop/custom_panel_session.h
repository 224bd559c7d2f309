// What the custom panel's desktop tests share: a corvane session with the panel on and clips copied in,
// and the output of the command-line tools they read the X server with.
#pragma once

#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "base/files.h"
#include "corvane_session.h"

namespace corvane::testing {

// A program's standard output, once it has finished (or after ten seconds).
inline QString programOutput(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// corvane's visible windows of one width (the panel is 420 wide, its bubbles 372), by their geometry, in
// the order the server lists them.
inline std::vector<QRect> corvaneWindowsOfWidth(int width) {
    std::vector<QRect> out;
    for (const QString& id :
         programOutput("xdotool", {"search", "--onlyvisible", "--classname", "corvane"}).split('\n')) {
        if (id.trimmed().isEmpty()) continue;
        const auto match = QRegularExpression("Position: (-?\\d+),(-?\\d+).*Geometry: (\\d+)x(\\d+)",
                                              QRegularExpression::DotMatchesEverythingOption)
                               .match(programOutput("xdotool", {"getwindowgeometry", id.trimmed()}));
        if (!match.hasMatch() || match.captured(3).toInt() != width) continue;
        out.emplace_back(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                         match.captured(4).toInt());
    }
    return out;
}

// Starts `session` with the custom panel on (hints and translation off) and copies `clips` in order,
// each one recorded before the next; false at the first step that fails.
inline bool startWithCustomPanel(CorvaneSession& session, const std::vector<std::string>& clips) {
    if (!writeFileAtomically(session.defaultsFile(), R"({
      "launchAtLoginPromptShown": {"type": "bool", "value": true},
      "hintsEnabled": {"type": "bool", "value": false},
      "translationEnabled": {"type": "bool", "value": false},
      "customMenuEnabled": {"type": "bool", "value": true}
    })"))
        return false;
    if (!session.start()) return false;
    for (const std::string& text : clips)
        if (!copyWithXclip(text) || !session.waitForHistoryText(text)) return false;
    return true;
}

}  // namespace corvane::testing
