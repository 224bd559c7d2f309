// User defaults kept in memory for tests, with other applications' domains set by the test.
#pragma once

#include <map>
#include <string>

#include "platform/user_defaults.h"

namespace corvane {

class SimUserDefaults : public UserDefaults {
  public:
    std::optional<DefaultsValue> object(const std::string& key) const override;
    void set(const std::string& key, DefaultsValue value) override;
    void remove(const std::string& key) override;
    std::optional<DefaultsValue> objectInDomain(const std::string& domain,
                                                const std::string& key) const override;
    void synchronize() override { ++synchronizeCount_; }

    // Replaces everything another application's domain holds.
    void setDomain(const std::string& name, DefaultsValue::Dictionary values);
    // This application's values, for assertions.
    const DefaultsValue::Dictionary& values() const { return values_; }
    int synchronizeCount() const { return synchronizeCount_; }

  private:
    DefaultsValue::Dictionary values_;
    std::map<std::string, DefaultsValue::Dictionary> domains_;
    int synchronizeCount_ = 0;
};

}  // namespace corvane
