/*
 * Records each activation and opened URL; activation matches applications by process identifier
 * alone.
 */
#include "platform/sim/sim_workspace.h"

#include <algorithm>

namespace corvane {

bool SimWorkspace::activate(const RunningApplication& app) {
    activations_.push_back(app);
    auto samePid = [&](const RunningApplication& a) { return a.processIdentifier == app.processIdentifier; };
    auto running = std::find_if(running_.begin(), running_.end(), samePid);
    if (running != running_.end()) {
        frontmost_ = *running;
        return true;
    }
    // An application missing from the running list still succeeds when it is already in front;
    // nothing is moved then.
    return frontmost_ && samePid(*frontmost_);
}

bool SimWorkspace::openUrl(const std::string& url) {
    openedUrls_.push_back(url);
    return openUrlResult_;
}

}  // namespace corvane
