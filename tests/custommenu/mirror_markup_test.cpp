// A clip's HTML is foreign input: the panel's preview of it is made without opening any file or
// address that the markup names. Runs the desktop HTML converter (offscreen GUI application).
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "base/text.h"
#include "custommenu/menu_mirror.h"
#include "menu/menu_identifiers.h"
#include "menu/menu_tags.h"
#include "platform/desktop/qt_html_converter.h"
#include "platform/pasteboard.h"

namespace corvane {
namespace {

// Creates one GUI application per process, on first call, for the HTML converter. Passing 0 to
// setenv keeps any platform already set in the environment. argc and argv are static because Qt
// requires them to outlive the application. The application is never deleted.
QGuiApplication& application() {
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "test_custommenu_markup";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

// Opens the FIFO for writing once the deadline passes, which wakes a reader stuck on it, so that code
// that does read it fails the test instead of hanging it.
class FifoWatchdog {
  public:
    // thread_ is declared last, so the thread starts only after path_, the mutex, the condition
    // and the flags are constructed.
    explicit FifoWatchdog(std::string path) : path_(std::move(path)), thread_([this] { run(); }) {}
    // done_ is set under the lock before notifying, so run cannot miss the change between its
    // check and its wait.
    ~FifoWatchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    bool fired() const { return fired_; }

  private:
    // If the destructor arrives within 20 seconds, run returns without touching the FIFO.
    // Otherwise it keeps opening the FIFO for writing every 10 ms until done_ is set. The write
    // side is opened non-blocking, which fails while no reader waits; it is retried because the
    // reader may arrive later, and a reader blocked in open wakes once a writer appears.
    void run() {
        std::unique_lock lock(mutex_);
        if (changed_.wait_for(lock, std::chrono::seconds(20), [this] { return done_; })) return;
        fired_ = true;
        do {
            int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        } while (!changed_.wait_for(lock, std::chrono::milliseconds(10), [this] { return done_; }));
    }

    std::string path_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    // Atomic because the test thread reads it without taking the mutex.
    std::atomic<bool> fired_ = false;
    std::thread thread_;
};

// A local listening socket that a fetch of a remote address in the markup would reach.
struct Listener {
    // Non-blocking, so accept in wasContacted returns at once when no connection is pending
    // instead of waiting for one.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    int port = 0;
    Listener() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The port stays 0, so the kernel picks a free loopback port, which getsockname then
        // reports.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd, 4);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd); }
    // Sees only connections that reached the backlog before the call; it takes at most one of them
    // and closes it.
    bool wasContacted() const {
        const int client = ::accept(fd, nullptr, nullptr);
        if (client >= 0) ::close(client);
        return client >= 0;
    }
};

TEST(MirrorMarkup, AClipsHtmlPreviewOpensNothingItNames) {
    application();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Opening a FIFO for reading blocks until a writer opens it, so any attempt to read this file
    // from the markup would hang without the watchdog.
    const std::string fifo = folder.filePath("fifo").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string fileUrl = QUrl::fromLocalFile(QString::fromStdString(fifo)).toString().toStdString();
    Listener listener;
    ASSERT_GT(listener.port, 0);
    const std::string remote = "http://127.0.0.1:" + std::to_string(listener.port);
    // Names each address both as a stylesheet and as an image, and adds a script; the converter
    // must handle them without loading any of them.
    const std::string html = "<html><head><link rel=\"stylesheet\" href=\"" + remote + "/s.css\">" +
                             "<link rel=\"stylesheet\" href=\"" + fileUrl + "\"></head><body>" +
                             "<p>Quarterly <b>figures</b><img src=\"" + remote + "/chart.png\">" +
                             "<img src=\"" + fileUrl +
                             "\"></p><script>document.title='ran'</script></body></html>";

    RecentClipboardEntry clip;
    clip.id = Uuid::random();
    clip.text = "Quarterly figures";
    clip.payloadItems = {PasteboardItem{{{PasteboardType::Html, Bytes(html.begin(), html.end())}}}};

    QtHtmlConverter converter;
    RichTextReader reader(converter);
    // The only source given finds this one clip; every other id gives nullopt.
    MenuMirror mirror(MenuMirror::Sources{
        .recentEntry = [&](const Uuid& id) { return id == clip.id ? std::optional(clip) : std::nullopt; },
        .hydrateActionSubmenu = {},
        .openMenuHintText = {},
        .reader = &reader,
        .defaultReceiver = {},
        .previewPicture = nullptr});
    auto row = MenuItem::make("Quarterly figures", MenuAction::pasteRecentSnippet);
    row->setTag(entryItemTag);
    // The entry tag and the clip's identifier make the mirror treat this as a recent clip row and
    // build its preview from the payload's HTML.
    row->setRepresentedObject(clipIdentifier(clip.id));

    // Created just before mirroring, so its 20-second deadline covers only the preview's
    // construction.
    FifoWatchdog watchdog(fifo);
    const auto node = mirror.mirrorMenuItems(*row, "root-1");
    EXPECT_FALSE(watchdog.fired()) << "the preview waited on the FIFO";
    // Checked after the mirror returns, so a connection made at any point during the preview would
    // already be pending.
    EXPECT_FALSE(listener.wasContacted()) << "the preview fetched a remote address";
    ASSERT_TRUE(node && node->attributedPreview);
    // "Quarterly figures" is 17 characters; trimming drops blanks the conversion may put around
    // the text, showing the body still renders with its resources unloaded.
    EXPECT_EQ(trimmed(node->attributedPreview->plainText()).substr(0, 17), "Quarterly figures");
}

}  // namespace
}  // namespace corvane
