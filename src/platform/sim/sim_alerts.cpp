/*
 * Answers each alert from the queue of scripted answers, recording the request first.
 */
#include "platform/sim/sim_alerts.h"

namespace corvane {

int SimAlerts::runModal(const AlertRequest& request) {
    requests_.push_back(request);
    if (answers_.empty()) return kAlertFirstButtonReturn;
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace corvane
