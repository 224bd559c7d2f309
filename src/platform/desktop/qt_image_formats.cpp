#include "platform/desktop/qt_image_formats.h"

#include <QByteArray>
#include <QImageReader>
#include <QList>

namespace corvane {

const std::vector<std::string>& decodableImageMimeTypes() {
    static const std::vector<std::string> types = [] {
        std::vector<std::string> out;
        for (const QByteArray& type : QImageReader::supportedMimeTypes()) out.push_back(type.toStdString());
        return out;
    }();
    return types;
}

}  // namespace corvane
