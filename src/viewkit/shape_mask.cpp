/*
 * Flattens the path to an integer polygon and builds a region.
 */
#include "viewkit/shape_mask.h"

#include <QPolygon>

namespace corvane {

QRegion shapeMaskOf(const QPainterPath& path) {
    return QRegion(path.toFillPolygon().toPolygon());
}

}  // namespace corvane
