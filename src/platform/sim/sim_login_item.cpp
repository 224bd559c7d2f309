/*
 * Each call is counted first; with a failure set, it returns that description and leaves the
 * status as it was.
 */
#include "platform/sim/sim_login_item.h"

namespace corvane {

LoginItemResult SimLoginItem::registerItem() {
    ++registerCount_;
    if (failure_) return {false, *failure_};
    status_ = LoginItemStatus::enabled;
    return {};
}

LoginItemResult SimLoginItem::unregisterItem() {
    ++unregisterCount_;
    if (failure_) return {false, *failure_};
    status_ = LoginItemStatus::notRegistered;
    return {};
}

}  // namespace corvane
