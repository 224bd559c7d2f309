// The desktop HTML converter with the GUI application on the offscreen platform.
#include "platform/desktop/qt_html_converter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "fixture_files.h"
#include "viewkit/resourceless_text_document.h"

namespace corvane {
namespace {

// Creates one QGuiApplication on first use and never deletes it, so every test can share it.
// setenv with overwrite 0 keeps any QT_QPA_PLATFORM already set. argc and argv are static because
// Qt requires them to stay valid for the application's lifetime.
QGuiApplication& application() {
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "test_richtext_html";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

// Returns the offset of the first occurrence. A missing part records a test failure and returns 0,
// so later lookups stay in range and the test goes on.
std::size_t at(const RichText& text, std::u16string_view part) {
    auto found = text.text.find(part);
    EXPECT_NE(found, std::u16string::npos);
    return found == std::u16string::npos ? 0 : found;
}

// Expects four paragraphs from the fixture with only the middle two in a list. The link is only on
// "the docs", plain text is 12 points and "big" is 24. "marked" has a yellow background and no
// foreground of its own.
TEST(QtHtmlConverter, LinksRunsListsAndColours) {
    application();
    QtHtmlConverter converter;
    auto converted = converter.convertHtml(testing::richTextFixture("links_and_runs.html"));
    ASSERT_TRUE(converted);
    const RichText& text = *converted;
    EXPECT_EQ(text.text, u"Read the docs, bold and italic.\nfirst\nsecond\nred marked big");

    EXPECT_EQ(text.attributesAt(at(text, u"the docs")).link, "https://example.com/docs");
    EXPECT_EQ(text.attributesAt(at(text, u"Read")).link, std::nullopt);
    auto fontAt = [&](std::u16string_view part) { return *text.attributesAt(at(text, part)).font; };
    EXPECT_TRUE(fontAt(u"bold").bold);
    EXPECT_FALSE(fontAt(u"bold").italic);
    EXPECT_TRUE(fontAt(u"italic").italic);
    EXPECT_FALSE(fontAt(u"Read").bold);
    EXPECT_EQ(fontAt(u"Read").pointSize, 12);
    EXPECT_EQ(fontAt(u"big").pointSize, 24);
    EXPECT_EQ(text.attributesAt(at(text, u"red")).foreground, RichTextColor::rgb(255, 0, 0));
    EXPECT_EQ(text.attributesAt(at(text, u"marked")).background, RichTextColor::rgb(255, 255, 0));
    EXPECT_EQ(text.attributesAt(at(text, u"marked")).foreground, std::nullopt);

    std::vector<bool> membership;
    for (const auto& paragraph : text.paragraphs) membership.push_back(paragraph.inTextList);
    EXPECT_EQ(membership, (std::vector<bool>{false, true, true, false}));
}

// Opens the FIFO for writing once the deadline passes, which wakes a reader stuck on it, so that code
// that does read it fails the test instead of hanging it.
class FifoWatchdog {
  public:
    // thread_ is declared last, so members are built in declaration order and run() starts only
    // after every field it touches exists.
    explicit FifoWatchdog(std::string path) : path_(std::move(path)), thread_([this] { run(); }) {}
    // done_ is set under the lock before notifying, so run() cannot miss it between its check and
    // its wait. join() finishes before any member is destroyed.
    ~FifoWatchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    // fired_ is atomic because the test thread reads it while run() may be writing it.
    bool fired() const { return fired_; }

  private:
    // Waits up to 20 seconds for done_. The predicate overload ignores spurious wakeups and
    // returns true only if the destructor came first, in which case nothing is opened. After the
    // deadline it opens the FIFO every 10 ms. A non-blocking write-only open fails while no reader
    // is waiting, so a negative fd here is normal.
    void run() {
        std::unique_lock lock(mutex_);
        if (changed_.wait_for(lock, std::chrono::seconds(20), [this] { return done_; })) return;
        fired_ = true;
        // Each open of the FIFO by the code under test blocks anew: keep waking it until it is done.
        do {
            int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        } while (!changed_.wait_for(lock, std::chrono::milliseconds(10), [this] { return done_; }));
    }

    std::string path_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    std::atomic<bool> fired_ = false;
    std::thread thread_;
};

// The FIFO is named as a path and as a file URL in a stylesheet link, an @import, two images and a
// table background. Reading any of them would block on it. In the expected text, "before" and
// "after" are separated by two spaces because the images add no characters.
TEST(QtHtmlConverter, ResourcesNamedByTheDocumentAreNeverOpened) {
    application();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::string fifo = folder.filePath("fifo").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string url = QUrl::fromLocalFile(QString::fromStdString(fifo)).toString().toStdString();
    std::string html = "<html><head><link rel=\"stylesheet\" href=\"" + fifo + "\"><style>@import url(\"" +
                       url +
                       "\");</style></head><body>"
                       "<p>before <img src=\"" +
                       fifo + "\"><img src=\"" + url +
                       "\" width=\"10\" height=\"10\"> after</p>"
                       "<table style=\"background-image: url('" +
                       url +
                       "')\"><tr><td>cell</td></tr></table>"
                       "</body></html>";

    // The watchdog is created just before converting, so its deadline covers the conversion alone.
    FifoWatchdog watchdog(fifo);
    QtHtmlConverter converter;
    auto converted = converter.convertHtml(html);
    // Checked before the ASSERT, so a stall is reported even if the conversion also failed.
    EXPECT_FALSE(watchdog.fired()) << "the conversion waited on the FIFO";
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->plainText(), "before  after\ncell\n");
}

// Qt lays out an image of unknown size by loading it; the plain document blocks there on a FIFO.
TEST(ResourcelessTextDocument, LayoutWithImagesOnAFifoReturnsAtOnce) {
    // The document names the FIFO as images by path and by URL, as a stylesheet and as a table
    // background.
    application();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString fifo = folder.filePath("fifo");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);

    FifoWatchdog watchdog(fifo.toStdString());
    ResourcelessTextDocument document;
    document.setHtml("<p>a<img src=\"" + fifo + "\">b<img src=\"" + QUrl::fromLocalFile(fifo).toString() +
                     "\"></p><link rel=\"stylesheet\" href=\"" + fifo +
                     "\"><table style=\"background-image: url('" + fifo + "')\"><tr><td>c</td></tr></table>");
    // Calling size() forces the layout, and drawContents forces painting: the two steps where
    // resources would be loaded.
    EXPECT_GT(document.size().width(), 0);
    QImage canvas(200, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    document.drawContents(&painter);
    painter.end();
    EXPECT_FALSE(watchdog.fired()) << "the document waited on the FIFO";
}

// Asks resource() directly for each URL form: a file URL, a bare path, a name relative to the base
// URL, qrc, data and https.
TEST(ResourcelessTextDocument, LoadsNothingForAnyKindOfUrl) {
    application();
    // A tiny PNG that Qt's own loader would decode from a data URL.
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(Qt::red);
    QUrl dataUrl(
        QStringLiteral("data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4"
                       "2mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString file = folder.filePath("pixel.png");
    ASSERT_TRUE(pixel.save(file));

    const QUrl urls[] = {QUrl::fromLocalFile(file),
                         QUrl(file),
                         QUrl(QStringLiteral("pixel.png")),
                         QUrl(QStringLiteral("qrc:/icons/doc.svg")),
                         dataUrl,
                         QUrl(QStringLiteral("https://example.com/pixel.png"))};
    // The plain document, for comparison, reads the local file: the guarded one must not.
    QTextDocument plain;
    // Shows that the saved file is loadable, so an empty result from the guarded document is not
    // caused by a bad file.
    EXPECT_FALSE(plain.resource(QTextDocument::ImageResource, QUrl::fromLocalFile(file)).isNull());

    ResourcelessTextDocument document;
    // The trailing slash makes the folder the base, so "pixel.png" resolves to the saved file.
    document.setBaseUrl(QUrl::fromLocalFile(folder.path() + "/"));
    for (const QUrl& url : urls) {
        // Images are a blank pixel, never the file's picture.
        QImage image = document.resource(QTextDocument::ImageResource, url).value<QImage>();
        // Each image is a 1×1 transparent pixel, never the red one saved, and every other resource
        // type comes back null.
        EXPECT_EQ(image.size(), QSize(1, 1)) << url.toString().toStdString();
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << url.toString().toStdString();
        for (int type : {int(QTextDocument::StyleSheetResource), int(QTextDocument::HtmlResource),
                         int(QTextDocument::MarkdownResource)}) {
            EXPECT_TRUE(document.resource(type, url).isNull()) << url.toString().toStdString() << " " << type;
        }
    }
}

}  // namespace
}  // namespace corvane
