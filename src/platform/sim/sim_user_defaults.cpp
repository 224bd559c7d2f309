/*
 * Keeps this application's values in one dictionary that object, set and remove act on directly.
 * Other domains are whole dictionaries that setDomain replaces and objectInDomain only reads.
 * Nothing here locks.
 */
#include "platform/sim/sim_user_defaults.h"

namespace corvane {

std::optional<DefaultsValue> SimUserDefaults::object(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void SimUserDefaults::set(const std::string& key, DefaultsValue value) {
    values_[key] = std::move(value);
}

void SimUserDefaults::remove(const std::string& key) {
    values_.erase(key);
}

std::optional<DefaultsValue> SimUserDefaults::objectInDomain(const std::string& domain,
                                                             const std::string& key) const {
    auto d = domains_.find(domain);
    // An unknown domain and an unknown key both read as absent.
    if (d == domains_.end()) return std::nullopt;
    auto it = d->second.find(key);
    if (it == d->second.end()) return std::nullopt;
    return it->second;
}

void SimUserDefaults::setDomain(const std::string& name, DefaultsValue::Dictionary values) {
    domains_[name] = std::move(values);
}

}  // namespace corvane
