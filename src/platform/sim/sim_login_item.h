// A login item for tests: the status is set by the test, registrations can be made to fail, and every
// change is counted.
#pragma once

#include <optional>
#include <string>

#include "platform/login_item.h"

namespace corvane {

class SimLoginItem : public LoginItem {
  public:
    LoginItemStatus status() override { return status_; }
    // Enables the item, or fails with the description set by setFailure.
    LoginItemResult registerItem() override;
    LoginItemResult unregisterItem() override;

    void setStatus(LoginItemStatus status) { status_ = status; }
    // Every later change fails with this description (nothing: changes succeed again).
    void setFailure(std::optional<std::string> description) { failure_ = std::move(description); }
    int registerCount() const { return registerCount_; }
    int unregisterCount() const { return unregisterCount_; }

  private:
    LoginItemStatus status_ = LoginItemStatus::notRegistered;
    std::optional<std::string> failure_;
    int registerCount_ = 0;
    int unregisterCount_ = 0;
};

}  // namespace corvane
