// An asset catalogue for tests: it holds exactly the names the test adds.
#pragma once

#include <set>
#include <string>

#include "platform/asset_catalog.h"

namespace corvane {

class SimAssetCatalog : public AssetCatalog {
  public:
    bool hasImage(const std::string& name) const override { return names_.count(name) > 0; }
    void add(const std::string& name) { names_.insert(name); }
    void remove(const std::string& name) { names_.erase(name); }

  private:
    std::set<std::string> names_;
};

}  // namespace corvane
