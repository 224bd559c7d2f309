/*
 * Gives Qt a tool tip text that it will show literally, escaping it only when it could pass for
 * markup.
 */
#include "viewkit/plain_tool_tip.h"

#include <QTextDocument>

namespace corvane {

QString plainToolTip(std::string_view text) {
    const QString plain = QString::fromUtf8(text.data(), qsizetype(text.size()));
    if (!Qt::mightBeRichText(plain)) return plain;
    return Qt::convertFromPlainText(plain, Qt::WhiteSpacePre);
}

}  // namespace corvane
