#include "platform/desktop/qt_log_messages.h"

#include <cstring>
#include <string>

#include "base/log.h"

namespace corvane {

void routeQtMessagesToLog() {
    qInstallMessageHandler(logQtMessage);
}

void logQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Most of Qt's warnings are noise to a user (a font not found, a window hint ignored); what failed
    // for us is logged as an error where it failed. Debug lines only for those who ask for the area.
    const LogLevel level = type == QtCriticalMsg || type == QtFatalMsg ? LogLevel::error
                           : type == QtDebugMsg                        ? LogLevel::debug
                                                                       : LogLevel::notice;
    std::string message;
    if (context.category != nullptr && std::strcmp(context.category, "default") != 0)
        message = std::string(context.category) + ": ";
    message += text.trimmed().toStdString();
    logLine(level, logAreas::qt, message);
}

}  // namespace corvane
