#include "capture/picture_check.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "base/log.h"
#include "capture/pasteboard_io.h"

namespace corvane {

bool checkCapturedPicture(CapturedClip& clip, const std::atomic<bool>* stop) {
    clip.pictureToCheck = false;
    clip.imagePNGData = capturePasteboardPNGData(clip.items, stop);
    // A check given up is not taken up again here: a quit waits for this queue, and a second decode of a
    // big picture would hold it for seconds.
    clip.items = itemsKeepingOneImage(std::move(clip.items), clip.imagePNGData, stop);
    return !clip.text.empty() || clip.imagePNGData;
}

bool keepCapturedPictureAsRead(CapturedClip& clip, std::string* leftOut, const std::atomic<bool>* stop) {
    clip.pictureToCheck = false;
    clip.imagePNGData = wholePNGDataAsRead(clip.items, stop);
    clip.pictureKeptAsRead = clip.imagePNGData.has_value();
    if (!clip.imagePNGData && leftOut) {
        leftOut->clear();
        for (const auto& item : clip.items)
            for (const auto& pair : item.payloadByType)
                if (leftOut->empty() && isImageType(pair.first)) *leftOut = pair.first;
    }
    // Without a picture kept, no image pair stays: a PNG pair that is not whole is dropped without a
    // decode, and so is every other image type.
    if (clip.imagePNGData) {
        clip.items = itemsKeepingOneImage(std::move(clip.items), clip.imagePNGData);
    } else {
        for (auto& item : clip.items)
            std::erase_if(item.payloadByType, [](const auto& pair) { return isImageType(pair.first); });
    }
    return !clip.text.empty() || clip.imagePNGData;
}

struct PictureChecks::Check {
    std::mutex mutex;
    // Set by the quit when it keeps the picture as read: the check gives up, and its result is not used.
    std::atomic<bool> stop = false;
    bool done = false;
    CaptureOutcome checked;
};

PictureChecks::PictureChecks(MainLoop& loop, SerialQueue& queue) : loop_(loop), queue_(queue) {}

void PictureChecks::check(std::int64_t changeCount, CaptureOutcome outcome, Finish whenChecked) {
    if (contains(changeCount)) return;
    auto check = std::make_shared<Check>();
    // The check works on a copy of its own (the items share their bytes): the clip as read stays here,
    // for a quit that cannot wait for the check.
    check->checked = outcome;
    checks_.insert_or_assign(changeCount, Entry{check, std::move(outcome), std::move(whenChecked)});
    auto alive = liveness_.weak();
    queue_.async([this, alive, loop = &loop_, changeCount, check] {
        CaptureOutcome checked;
        {
            std::lock_guard lock(check->mutex);
            checked = std::move(check->checked);
        }
        if (!checkCapturedPicture(checked.clip, &check->stop)) checked.kind = CaptureOutcome::Kind::nothing;
        {
            std::lock_guard lock(check->mutex);
            // The quit kept the picture as read meanwhile.
            if (check->stop) return;
            check->checked = std::move(checked);
            check->done = true;
        }
        loop->post([this, alive, changeCount, check] {
            if (alive.expired()) return;
            // Taken by the quit already, or a later check of the same change.
            auto it = checks_.find(changeCount);
            if (it == checks_.end() || it->second.check != check) return;
            finishCheck(changeCount, std::move(check->checked));
        });
    });
}

void PictureChecks::finishCheck(std::int64_t changeCount, CaptureOutcome outcome) {
    auto entry = checks_.extract(changeCount);
    if (entry.empty()) return;
    if (entry.mapped().whenChecked) entry.mapped().whenChecked(changeCount, std::move(outcome));
}

std::string PictureChecks::finishAll(std::chrono::steady_clock::time_point checksEnd,
                                     std::chrono::steady_clock::time_point keepEnd) {
    std::string leftOut;
    if (checks_.empty()) return leftOut;
    queue_.syncUntil(checksEnd, [] {});
    struct Left {
        std::int64_t changeCount = 0;
        CaptureOutcome outcome;
        bool asRead = false;
        std::string type;
    };
    std::vector<Left> lefts;
    for (auto& [changeCount, entry] : checks_) {
        Left left{changeCount, {}, false, {}};
        std::lock_guard lock(entry.check->mutex);
        if (entry.check->done) {
            left.outcome = std::move(entry.check->checked);
        } else {
            // The check gives up at its next step, and the queue's end waits for it no longer.
            entry.check->stop = true;
            left.outcome = std::move(entry.asRead);
            left.asRead = left.outcome.clip.pictureToCheck;
        }
        lefts.push_back(std::move(left));
    }
    // Looked over beside the main thread, which waits until `keepEnd` at most: a picture not looked over
    // by then is left out. The thread is joined: once told to stop it ends within milliseconds.
    struct Looking {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        std::atomic<bool> stop = false;
    } looking;
    std::thread looker([&lefts, &looking] {
        for (auto& left : lefts) {
            if (!left.asRead) continue;
            if (!keepCapturedPictureAsRead(left.outcome.clip, &left.type, &looking.stop))
                left.outcome.kind = CaptureOutcome::Kind::nothing;
        }
        std::lock_guard lock(looking.mutex);
        looking.done = true;
        looking.ended.notify_all();
    });
    {
        std::unique_lock lock(looking.mutex);
        if (!looking.ended.wait_until(lock, keepEnd, [&] { return looking.done; })) looking.stop = true;
    }
    looker.join();
    for (auto& left : lefts) {
        if (left.asRead) {
            if (!left.outcome.clip.imagePNGData) {
                leftOut += (leftOut.empty() ? "" : "; ") + std::string("the picture of change ") +
                           std::to_string(left.changeCount) + " (" + left.type + ")";
            } else if (logShows(LogLevel::debug, logAreas::pasteboard)) {
                logDebug(logAreas::pasteboard, "change " + std::to_string(left.changeCount) +
                                                   ": its picture is kept as read, unchecked, for the quit");
            }
        }
        finishCheck(left.changeCount, std::move(left.outcome));
    }
    return leftOut;
}

}  // namespace corvane
