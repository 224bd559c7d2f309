/*
 * Tracks the newest change read on the capture queue and keeps, by change count, the reads made
 * ahead of the steps. claim and noteStepRead only ever move lastReadCount_ forward; keep and
 * capKept fill kept_, which takeUpTo, takeAll and adoptLaunchChange empty from the oldest end.
 * Changes to kept_, and keptNow from another thread, go under keptMutex_.
 */
#include "capture/reads_ahead.h"

#include <algorithm>
#include <string>

#include "base/log.h"

namespace corvane {

// Starting lastReadCount_ at the launch change makes claim refuse that change and every older one.
ReadsAhead::ReadsAhead(std::int64_t launchChange)
    : lastReadCount_(launchChange), launchChangeNow_(launchChange) {}

void ReadsAhead::adoptLaunchChange(std::int64_t changeCount) {
    launchChangeNow_ = std::max(launchChangeNow_, changeCount);
    lastReadCount_ = std::max(lastReadCount_, changeCount);
    std::lock_guard lock(keptMutex_);
    // upper_bound drops the adopted change itself too: kept {5, 7, 9} and an adopted 7 leave only
    // 9.
    kept_.erase(kept_.begin(), kept_.upper_bound(changeCount));
}

bool ReadsAhead::claim(std::int64_t changeCount) {
    // Strictly newer only: with 7 read last, claim(7) is false and claim(8) is true, making 8 the
    // last.
    if (changeCount <= lastReadCount_) return false;
    lastReadCount_ = changeCount;
    return true;
}

void ReadsAhead::noteStepRead(std::int64_t changeCount) {
    lastReadCount_ = std::max(lastReadCount_, changeCount);
}

void ReadsAhead::keep(std::int64_t changeCount, ReadAhead read) {
    std::lock_guard lock(keptMutex_);
    kept_.insert_or_assign(changeCount, std::move(read));
}

void ReadsAhead::capKept() {
    std::lock_guard lock(keptMutex_);
    while (kept_.size() > kKept) {
        logError(logAreas::pasteboard, "change " + std::to_string(kept_.begin()->first) +
                                           " is not captured: more than " + std::to_string(kKept) +
                                           " copies were made while Corvane was busy");
        kept_.erase(kept_.begin());
    }
}

const ReadAhead* ReadsAhead::find(std::int64_t changeCount) const {
    auto it = kept_.find(changeCount);
    return it == kept_.end() ? nullptr : &it->second;
}

ReadsAhead::Taken ReadsAhead::takeUpTo(std::int64_t changeCount, bool readIt) {
    using Kind = CaptureOutcome::Kind;
    Taken taken;
    std::lock_guard lock(keptMutex_);
    for (auto it = kept_.begin(); it != kept_.end() && it->first <= changeCount; it = kept_.erase(it)) {
        // The loop erases every entry up to the change. Older ones are handed over, and so is the
        // change's own read when readIt is false.
        if (it->first != changeCount || !readIt) {
            taken.handed.emplace_back(it->first, std::move(it->second));
            continue;
        }
        // Read again, as the step would have read it itself, where the read told nothing: the owner may
        // answer now.
        const Kind kind = it->second.outcome.kind;
        if (kind != Kind::unanswered && kind != Kind::ownerChanged && kind != Kind::superseded)
            taken.own = std::move(it->second.outcome);
    }
    return taken;
}

ReadsAheadHanded ReadsAhead::takeAll() {
    ReadsAheadHanded all;
    std::lock_guard lock(keptMutex_);
    for (auto& [count, read] : kept_) all.emplace_back(count, std::move(read));
    kept_.clear();
    return all;
}

std::vector<ReadsAhead::KeptRead> ReadsAhead::keptNow() const {
    std::vector<KeptRead> now;
    std::lock_guard lock(keptMutex_);
    for (const auto& [count, read] : kept_) {
        KeptRead told{count, read.seenAt, read.outcome.kind, read.outcome.lateType, read.outcome.bytesRead};
        if (read.outcome.kind == CaptureOutcome::Kind::clip) {
            // For a clip, the main type is the largest payload over all items, and on a tie the
            // first one seen stays. Other kinds keep lateType and bytesRead.
            told.bytes = 0;
            for (const auto& item : read.outcome.clip.items)
                for (const auto& [type, data] : item.payloadByType)
                    if (told.type.empty() || data.size() > told.bytes) {
                        told.type = type;
                        told.bytes = data.size();
                    }
        }
        now.push_back(std::move(told));
    }
    return now;
}

bool ReadsAhead::isLaunchChange(std::int64_t changeCount) const {
    // The change is compared with the newest launch change adopted, not the one given at
    // construction.
    return changeCount == launchChangeNow_;
}

}  // namespace corvane
