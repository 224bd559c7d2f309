/*
 * Keeps the state that tests set and read back. Policies are logged in order, and terminate runs
 * the will-terminate handler once.
 */
#include "platform/sim/sim_application.h"

namespace corvane {

void SimApplication::setActivationPolicy(ActivationPolicy policy) {
    policy_ = policy;
    policyHistory_.push_back(policy);
}

void SimApplication::terminate() {
    // The count rises on every call, so each later call only counts.
    if (terminateCount_++ > 0) return;
    if (handler_) handler_();
}

std::optional<std::string> SimApplication::environment(const std::string& name) const {
    auto it = environment_.find(name);
    if (it == environment_.end()) return std::nullopt;
    return it->second;
}

void SimApplication::setEnvironment(const std::string& name, std::optional<std::string> value) {
    // No value unsets the variable rather than storing an empty one.
    if (value)
        environment_[name] = std::move(*value);
    else
        environment_.erase(name);
}

}  // namespace corvane
