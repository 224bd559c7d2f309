// Shared set-up of the menu-row tests: in-memory settings, the real tag registry, a fixed clock and
// clips and snippets made from a few fields.
#pragma once

#include <QBuffer>
#include <QImage>
#include <map>
#include <set>
#include <string>

#include "base/text.h"
#include "menu/clip_menu_rows.h"
#include "platform/sim/sim_user_defaults.h"

namespace corvane::testing_rows {

// A fixed instant for the clock hook, so times derived from it are the same on every run.
inline const Date kNow = Date::fromSecondsSince1970(1'800'000'000);

// Only the two lowest octets carry n, so n wraps above 65535. Octets 6 and 8 set the version-4 and
// variant bits, so uuidOf(1002) ends in 03EA.
inline Uuid uuidOf(int n) {
    Uuid::Octets octets{};
    octets[15] = static_cast<std::uint8_t>(n);
    octets[14] = static_cast<std::uint8_t>(n >> 8);
    octets[6] = 0x40;
    octets[8] = 0x80;
    return Uuid(octets);
}

inline RecentClipboardEntry textClip(int n, std::string text) {
    RecentClipboardEntry e;
    e.id = uuidOf(n);
    e.text = std::move(text);
    // Each text clip is copied 120 seconds before kNow.
    e.copiedAt = kNow.adding(-120);
    return e;
}

// Encodes a filled ARGB32 image of the given size as PNG through Qt, then copies the bytes out.
inline Bytes pngOf(int width, int height, QColor color = Qt::blue) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(data.begin(), data.end());
}

inline RecentClipboardEntry imageClip(int n, int width, int height) {
    // An image clip keeps the empty text and the id of a text clip and adds only the PNG bytes.
    auto e = textClip(n, "");
    e.imagePNGData = pngOf(width, height);
    return e;
}

inline Snippet snippet(int n, std::string title, std::string text, std::int64_t usage = 0) {
    Snippet s;
    // Snippet ids are offset by 1000 so that snippet n and clip n get different ids.
    s.id = uuidOf(1000 + n);
    s.title = std::move(title);
    s.text = std::move(text);
    s.usageCount = usage;
    return s;
}

struct RowsFixture {
    SimUserDefaults defaults;
    std::map<SmartFolderKind, std::set<std::string>> folderPins;

    ClipMenuRows::Hooks baseHooks() {
        ClipMenuRows::Hooks hooks;
        hooks.now = [] { return kNow; };
        hooks.storageKey = [](const RecentClipboardEntry& e) {
            return storageKeyFor(e.text, e.imagePNGData);
        };
        // Reads folderPins each time it is called, so pins inserted after rows() still count; the
        // key is built the same way as in storageKey.
        hooks.isFolderPinned = [this](SmartFolderKind kind, const RecentClipboardEntry& e) {
            return folderPins[kind].count(storageKeyFor(e.text, e.imagePNGData)) > 0;
        };
        hooks.detectAutoTags = [](const std::string& text) {
            const auto t = trimmed(text);
            // Blank text yields no tags without asking the registry.
            if (t.empty()) return AutoTagSet{};
            return SmartPluginRegistry::shared().detectTags(t, SmartDetectionUtilities::forText(t));
        };
        return hooks;
    }
    ClipMenuRows rows(ClipMenuRows::Hooks hooks) {
        return ClipMenuRows(defaults, SmartPluginRegistry::shared(), std::move(hooks));
    }
    ClipMenuRows rows() { return rows(baseHooks()); }
};

}  // namespace corvane::testing_rows
