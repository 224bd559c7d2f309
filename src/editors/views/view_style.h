// Small styling helpers the editors' views share: the system font at a point size and weight, and the
// secondary foreground colour.
#pragma once

#include <QFont>
#include <QWidget>

namespace corvane {

QFont systemFont(int pointSize, QFont::Weight weight);
// Text in the palette's secondary (dimmed) colour.
void setSecondaryForeground(QWidget& widget);

}  // namespace corvane
