// The images the application can draw: its assets compiled in (":/icons/<name>.svg") and every symbol of
// the symbol table, from the icon theme or from the drawing bundled for it.
#pragma once

#include "platform/asset_catalog.h"

namespace corvane {

class QtAssetCatalog : public AssetCatalog {
  public:
    bool hasImage(const std::string& name) const override;
};

}  // namespace corvane
