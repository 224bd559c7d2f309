// Modal alerts shown as message boxes; the answer is the index of the pressed button from 1000 up.
#pragma once

#include "platform/alerts.h"

namespace corvane {

class QtAlerts : public Alerts {
  public:
    // Runs a nested event loop until the alert is answered, so the main loop's timers keep firing.
    // Escape presses the only button of a one-button alert; Escape or closing the window otherwise
    // answers kAlertDismissed. The title and the explanation are plain text.
    int runModal(const AlertRequest& request) override;
};

}  // namespace corvane
