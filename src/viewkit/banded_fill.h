// Painting large areas on the thread that paints. Qt's raster engine splits a blended fill (a
// translucent colour, a gradient, any fill that is not a plain opaque colour) of 96 rows or more into
// pieces for its thread pool and waits for them; for areas the size of a menu panel the hand-offs (two
// context switches a piece) cost more than the fill itself, at every paint.
#pragma once

#include <QBrush>
#include <QPainter>
#include <QProxyStyle>
#include <QRect>

namespace corvane {

// Rows per strip: fewer than the 96 from which the engine hands a fill to its pool.
inline constexpr int kPaintBandRows = 64;

// Fills `rect` with `brush` strip by strip.
void fillInBands(QPainter& painter, const QRect& rect, const QBrush& brush);

// Draws scroll bars as the application style does, one strip at a time (the style's grooves and
// handles are gradients as tall as the bar); the last few looks drawn are kept and shown again. One
// shared instance; a widget's style is not owned by it.
QStyle* bandedScrollBarStyle();

}  // namespace corvane
