// The images the application ships (named assets) and the symbol images it can draw, by name.
#pragma once

#include <string>

namespace corvane {

class AssetCatalog {
  public:
    virtual ~AssetCatalog() = default;
    // Whether an image of this name (an asset such as "MenuIcon.Corvane.bolt" or a symbol such as
    // "bolt.circle") can be shown.
    virtual bool hasImage(const std::string& name) const = 0;
};

}  // namespace corvane
