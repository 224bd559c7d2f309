#include "platform/desktop/qt_asset_catalog.h"

#include "viewkit/qt_image.h"

namespace corvane {

bool QtAssetCatalog::hasImage(const std::string& name) const {
    if (name.empty()) return false;
    ImageRef image;
    image.assetName = name;
    return !iconForImage(image).isNull();
}

}  // namespace corvane
