// The whole application under Xvfb: a screenshot saved into the screenshot folder while it runs becomes
// an image clip tagged as a screenshot (one present before the start does not), and the text of a copied
// image is stored under the image's key in the user defaults.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/base64.h"
#include "base/sha256.h"
#include "corvane_session.h"
#include "text_image.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::CorvaneSession;
using testing::waitUntil;

std::string pngOfSize(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(90, 160, 40));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out.toStdString();
}

// A detailed JPEG (so that half of the file is a decodable half of the picture) whose bottom-right
// corner is plain red.
std::string detailedJpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const bool corner = x >= width - 60 && y >= height - 60;
            image.setPixel(x, y, corner ? qRgb(255, 0, 0) : seed >> 8);
        }
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return out.toStdString();
}

std::vector<JsonValue> screenshotEntries(const CorvaneSession& session) {
    std::vector<JsonValue> found;
    auto history = session.history();
    if (!history || !history->contains("entries")) return found;
    for (const auto& entry : (*history)["entries"])
        if (entry.value("sourceAppName", std::string()) == "Screenshot") found.push_back(entry);
    return found;
}

QImage imageOf(const JsonValue& entry) {
    const auto data = base64Decode(entry.value("imagePNGData", std::string()));
    if (!data) return {};
    return QImage::fromData(data->data(), static_cast<int>(data->size()));
}

// The screenshot clips whose picture has this size.
std::vector<JsonValue> screenshotsOfSize(const CorvaneSession& session, QSize size) {
    std::vector<JsonValue> found;
    for (const auto& entry : screenshotEntries(session))
        if (imageOf(entry).size() == size) found.push_back(entry);
    return found;
}

// Whether the process watches this folder with inotify: its inotify descriptors list each watched
// inode (in hex) under /proc/<pid>/fdinfo.
bool watchesFolder(pid_t pid, const fs::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return false;
    std::ostringstream inode;
    inode << " ino:" << std::hex << info.st_ino << " ";
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fdinfo", error)) {
        std::ifstream in(fd.path());
        for (std::string line; std::getline(in, line);)
            if (line.starts_with("inotify ") && (line + " ").find(inode.str()) != std::string::npos)
                return true;
    }
    return false;
}

TEST(ScreenshotImportEndToEnd, AScreenshotSavedWhileRunningBecomesAClipAndOneFromBeforeDoesNot) {
    testing::ensureQApplication();
    CorvaneSession session;
    // The session's home folder; without a configured location, screenshots go to Pictures/Screenshots.
    const fs::path shots =
        session.configFolder().parent_path().parent_path() / "home" / "Pictures" / "Screenshots";
    fs::create_directories(shots);
    ASSERT_TRUE(writeFileAtomically(shots / "Screenshot from 2024-05-01 09-00-00.png", pngOfSize(31, 17)));
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(waitUntil([&] { return watchesFolder(session.pid(), shots); }));

    // Saved the way a screenshot tool writes: the file is still open while another screenshot lands in
    // the folder and makes the watcher look; that one's clip shows the look happened. Half a JPEG
    // decodes (grey where data is missing), so an early look would import a broken picture; only the
    // complete file may be imported.
    const std::string jpeg = detailedJpeg(400, 300);
    {
        std::ofstream out(shots / "Screenshot_20240501_090500.jpg", std::ios::binary);
        out.write(jpeg.data(), static_cast<std::streamsize>(jpeg.size() / 2));
        out.flush();
        ASSERT_TRUE(writeFileAtomically(shots / "notes.txt", "not a screenshot"));
        ASSERT_TRUE(
            writeFileAtomically(shots / "Screenshot from 2024-05-01 09-04-00.png", pngOfSize(32, 18)));
        ASSERT_TRUE(waitUntil([&] { return !screenshotsOfSize(session, QSize(32, 18)).empty(); }));
        out.write(jpeg.data() + jpeg.size() / 2, static_cast<std::streamsize>(jpeg.size() - jpeg.size() / 2));
    }
    ASSERT_TRUE(waitUntil([&] { return !screenshotsOfSize(session, QSize(400, 300)).empty(); }));
    // One more screenshot: once its clip is there, every look before it has handed over its clips.
    ASSERT_TRUE(writeFileAtomically(shots / "Screenshot from 2024-05-01 09-06-00.png", pngOfSize(33, 19)));
    ASSERT_TRUE(waitUntil([&] { return !screenshotsOfSize(session, QSize(33, 19)).empty(); }));

    EXPECT_EQ(screenshotEntries(session).size(), 3u);
    EXPECT_TRUE(screenshotsOfSize(session, QSize(31, 17)).empty());
    const auto entries = screenshotsOfSize(session, QSize(400, 300));
    ASSERT_EQ(entries.size(), 1u);
    const auto& clip = entries[0];
    EXPECT_EQ(clip["autoTags"], JsonValue::array({"screenshot", "image"}));
    EXPECT_EQ(clip["sourceAppBundleIdentifier"], "com.apple.screencapture");
    EXPECT_EQ(clip["text"], "");
    const auto data = base64Decode(clip["imagePNGData"].get<std::string>());
    ASSERT_TRUE(data);
    // Stored as PNG, the whole picture.
    EXPECT_TRUE(std::string(data->begin(), data->end()).starts_with("\x89PNG"));
    const QImage imported = imageOf(clip);
    const QColor corner = imported.pixelColor(390, 290);
    EXPECT_GT(corner.red(), 220);
    EXPECT_LT(corner.green(), 40);
    EXPECT_EQ(session.terminate(), 0);
}

TEST(ScreenshotImportEndToEnd, TheTextOfACopiedImageIsStoredUnderTheImagesKey) {
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    const std::string png = testing::pngOfText({"Invoice 2024", "Total due today"});
    ASSERT_TRUE(testing::copyWithXclip(png, "image/png"));

    const std::string key = "imageOCR.image:" + sha256HexString(bytesFromString(png));
    std::optional<JsonValue> stored;
    ASSERT_TRUE(waitUntil(
        [&] {
            auto text = readWholeFile(session.defaultsFile());
            auto defaults = text ? decodeJson(*text) : std::nullopt;
            if (!defaults || !defaults->contains(key)) return false;
            stored = (*defaults)[key];
            return true;
        },
        std::chrono::seconds(60)));  // text recognition is slow on a busy machine
    EXPECT_EQ(*stored, (JsonValue{{"type", "string"}, {"value", "Invoice 2024\nTotal due today"}}));
    EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
