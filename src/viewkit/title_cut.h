// Titles shortened to the room a row gives them, with one "…" however often they are cut: the model
// cuts long titles in the middle, and a row too narrow for even that cuts them again at the same mark.
#pragma once

#include <QFontMetrics>
#include <QString>

namespace corvane {

// `title` shortened to `room` pixels with one "…": a title already cut (holding one "…") is cut further at
// that same mark, from the end of the part before it and the start of the part after it; any other is
// cut as `elsewhere` says (in its middle, at its end). Empty when not even the mark fits.
QString cutTitleToRoom(const QString& title, int room, const QFontMetrics& metrics,
                       Qt::TextElideMode elsewhere = Qt::ElideMiddle);

}  // namespace corvane
