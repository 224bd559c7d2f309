// Qt's own diagnostic lines (its warnings, and those it writes for the image libraries it reads with,
// such as libpng's warnings) written in the program's log format, area "Qt".
#pragma once

#include <QString>
#include <QtGlobal>

namespace corvane {

// Installs the message handler for the whole process; before the QApplication, so that its own lines
// are caught too.
void routeQtMessagesToLog();

// The handler: a critical or fatal message is an error, a debug message a debug line, the rest notices.
void logQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text);

}  // namespace corvane
