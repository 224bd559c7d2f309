// The mask that gives a window without a compositor the shape of the path it paints: whole pixels, so
// the path's smooth edge is cut hard there.
#pragma once

#include <QPainterPath>
#include <QRegion>

namespace corvane {

QRegion shapeMaskOf(const QPainterPath& path);

}  // namespace corvane
