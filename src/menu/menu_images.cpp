#include "menu/menu_images.h"

#include <QImage>
#include <memory>

namespace corvane {

ImageRef menuSymbol(const std::string& name) {
    ImageRef image;
    image.assetName = name;
    image.isTemplate = true;
    image.pointWidth = image.pointHeight = kMenuImageSize;
    return image;
}

const ImageRef& blankMenuImage() {
    // Drawn at twice its point size like every bitmap of the menus; one copy serves every row.
    static const ImageRef blank = [] {
        auto image = std::make_shared<QImage>(36, 36, QImage::Format_ARGB32_Premultiplied);
        image->fill(Qt::transparent);
        image->setDevicePixelRatio(2);
        ImageRef ref;
        ref.bitmap = std::move(image);
        ref.pointWidth = ref.pointHeight = kMenuImageSize;
        return ref;
    }();
    return blank;
}

}  // namespace corvane
