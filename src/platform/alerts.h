// Modal alerts: a style, a title, a message and buttons; the answer names the button pressed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

enum class AlertStyle { warning, informational, critical };

struct AlertRequest {
    AlertStyle style = AlertStyle::warning;
    std::string messageText;           // the bold title line
    std::string informativeText;       // the explanation under it
    std::vector<std::string> buttons;  // in this order, left to right
    // The button Return presses.
    std::size_t defaultButton = 0;
    // The button Escape and closing the window press; none: they dismiss the alert without a button
    // (a one-button alert's button is pressed all the same).
    std::optional<std::size_t> cancelButton = std::nullopt;
};

// Answer codes: the first button answers 1000, the second 1001, and so on; dismissing the alert
// without a button answers kAlertDismissed.
inline constexpr int kAlertFirstButtonReturn = 1000;
inline constexpr int kAlertDismissed = -1000;

class Alerts {
  public:
    virtual ~Alerts() = default;
    // Shows the alert and returns when it is answered (the main loop's timers keep running).
    virtual int runModal(const AlertRequest& request) = 0;
};

}  // namespace corvane
