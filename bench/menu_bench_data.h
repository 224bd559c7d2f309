// What the menu benchmarks build their histories from: pictures that stay about 1 MB as PNG, and the
// content tags a clip's text gets on capture.
#pragma once

#include <QBuffer>
#include <QImage>
#include <random>
#include <string>

#include "base/bytes.h"
#include "base/text.h"
#include "smartfolders/smart_plugin_registry.h"

namespace corvane::bench {

// Noise compresses badly, so a 600 × 600 picture is about 1 MB as PNG.
inline Bytes noisePng(unsigned seed) {
    QImage image(600, 600, QImage::Format_RGB888);
    std::mt19937 random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = image.scanLine(y);
        for (int x = 0; x < image.width() * 3; ++x) line[x] = static_cast<uchar>(random());
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(data.begin(), data.end());
}

inline AutoTagSet tagsOf(const std::string& text) {
    const auto t = trimmed(text);
    if (t.empty()) return {};
    return SmartPluginRegistry::shared().detectTags(t, SmartDetectionUtilities::forText(t));
}

}  // namespace corvane::bench
