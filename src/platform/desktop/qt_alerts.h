// Modal alerts shown as message boxes; the answer is the index of the pressed button from 1000 up.
#pragma once

#include "platform/alerts.h"

namespace corvane {

class QtAlerts : public Alerts {
  public:
    // Runs a nested event loop until the alert is answered, so the main loop's timers keep firing.
    // Return presses the request's default button; Escape and closing the window press its cancel
    // button, the only button of a one-button alert, and otherwise answer kAlertDismissed. The title and
    // the explanation are plain text, wrapped in a column the box is sized to; they and the buttons carry
    // their texts as accessible names.
    int runModal(const AlertRequest& request) override;
};

}  // namespace corvane
