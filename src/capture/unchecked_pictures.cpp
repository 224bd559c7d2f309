/*
 * Checks each marked clip's picture on the serial queue and posts the verdict back to the main
 * loop, where the hooks act on it. Every queued block holds its own handle to the shared stop
 * flag, so the destructor setting it makes later blocks return at once and a running decode give
 * up. The liveness token keeps a reply that arrives after destruction from touching the object.
 */
#include "capture/unchecked_pictures.h"

#include <string>
#include <utility>

#include "base/log.h"
#include "capture/pasteboard_io.h"

namespace corvane {

UncheckedPictures::UncheckedPictures(MainLoop& loop, SerialQueue& queue, Hooks hooks)
    : loop_(loop), queue_(queue), hooks_(std::move(hooks)) {}

UncheckedPictures::~UncheckedPictures() {
    // The flag outlives this object because each queued block keeps its own shared_ptr to it.
    stop_->store(true);
}

void UncheckedPictures::checkMarked(const std::vector<RecentClipboardEntry>& clips) {
    for (const auto& clip : clips) {
        // Only a clip that is both marked and holding PNG data is checked; others are left as they
        // are.
        if (!clip.imageUnchecked || !clip.imagePNGData) continue;
        auto alive = liveness_.weak();
        queue_.async([this, alive, loop = &loop_, stop = stop_, id = clip.id, png = *clip.imagePNGData] {
            if (stop->load()) return;
            const bool decodes = decodesAsPNG(png, stop.get());
            // Stopped half-way, it tells nothing: the mark stays for the next start.
            if (stop->load()) return;
            const std::size_t size = png.size();
            // The reply carries only the id, the verdict and the byte count, not the picture.
            loop->post([this, alive, id, decodes, size] {
                // Expired means the object is gone, so `this` and its hooks must not be used.
                if (alive.expired()) return;
                if (decodes) {
                    if (hooks_.decodes) hooks_.decodes(id);
                    return;
                }
                logLine(logAreas::history,
                        "a picture of " + std::to_string(size) +
                            " bytes kept unchecked at the last quit does not decode; it is dropped from the "
                            "history");
                if (hooks_.doesNotDecode) hooks_.doesNotDecode(id);
            });
        });
    }
}

}  // namespace corvane
