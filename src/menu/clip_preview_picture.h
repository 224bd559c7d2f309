// An image clip's picture at the size of its preview card. A large picture takes long to decode, so it is
// decoded once per clip, at the card's size and off the main thread, and kept while the panel that shows
// it is open; the card draws its frame at once and the picture when it is there.
#pragma once

#include <QImage>
#include <QSize>
#include <functional>
#include <vector>

#include "base/bytes.h"

namespace corvane {

// The decode state of one clip's preview picture; main thread only.
class ClipPreviewPicture {
  public:
    // The picture once decoded; null before, and when the data does not decode.
    const QImage& picture() const { return picture_; }
    bool isFinished() const { return finished_; }
    // True for the first caller since the picture was made or let go: that caller decodes (off the main
    // thread) and calls `finish`.
    bool begin();
    // Whether a decode was begun since the picture was made or let go.
    bool hasBegun() const { return started_; }
    // How many decodes were begun in all.
    int decodesBegun() const { return decodesBegun_; }
    // Keeps the picture and runs every waiting callback once; the result of a decode begun before the
    // picture was let go is not kept.
    void finish(QImage picture);
    // Runs `done` when the picture is finished: at once when it already is.
    void whenFinished(std::function<void()> done);
    // The pixels go, and with them what waited for them: a card shown later decodes the picture again.
    void release();

  private:
    QImage picture_;
    bool started_ = false;
    int decodesBegun_ = 0;
    bool finished_ = false;
    std::vector<std::function<void()>> waiting_;
};

// `png` decoded to fit inside `box` pixels (never larger than the picture itself), reading only what that
// size needs; null when the data does not decode or is past the image caps. Safe on any thread.
QImage decodePreviewPicture(ByteView png, QSize box);

}  // namespace corvane
