// Decodes PNG files a row at a time, at 8 bits a channel: a check that a stream decodes holds one row,
// and a picture made smaller holds one row and the smaller picture. Qt's reader decodes a 16-bit file
// at 8 bytes a pixel and only then scales it, which for a large picture costs seconds and hundreds of
// megabytes. Nothing is printed: a file that does not decode is simply answered as such.
#pragma once

#include <QImage>
#include <QSize>
#include <atomic>

#include "base/bytes.h"

namespace corvane::PngRows {

// Whether `data` is a PNG within the image caps whose whole image stream decodes. A decode that finds
// `stop` set gives up between two reads of its stream and answers false.
bool decodes(ByteView data, const std::atomic<bool>* stop = nullptr);

// The picture of `data`, a PNG within the image caps, at 8 bits a channel, scaled down (aspect kept, each
// pixel the mean of those it covers) to fit inside `box` when it is larger; a null image when the file
// does not decode whole or the box is empty. At its own size it is straight RGBA, scaled it is
// premultiplied. An interlaced file gives the same pixels as the plain one, in memory bounded by the
// output too: the sums of the output's pixels (4 or 8 bytes a channel), unless its even rows at 8 bits a
// channel take less, as when it is made only a little smaller.
QImage decodeFitting(ByteView data, QSize box);

// The size a PNG's header states, when it is one within the caps; an invalid size otherwise.
QSize statedSize(ByteView data);

}  // namespace corvane::PngRows
