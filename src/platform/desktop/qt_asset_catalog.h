// The images compiled into the application (":/icons/<name>.svg"): its assets and the symbol images it
// draws itself.
#pragma once

#include "platform/asset_catalog.h"

namespace corvane {

class QtAssetCatalog : public AssetCatalog {
  public:
    bool hasImage(const std::string& name) const override;
};

}  // namespace corvane
