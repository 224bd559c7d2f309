// The X11 pasteboard against real clients on a private X server: xclip copying and pasting, and small
// selection owners written here for copies xclip cannot make (several targets, an owner that hangs).
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QEventLoop>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "base/log.h"
#include "platform/desktop/mime_types.h"
#include "platform/desktop/thread_serial_queue.h"
#include "platform/desktop/x11_pasteboard.h"
#include "qt_app_fixture.h"
#include "tk_entry_window.h"
#include "wait_until.h"

// Xlib last: its macros (None, Bool, Status, …) must not meet the Qt headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "selection_test_owner.h"

extern char** environ;

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::waitUntil;

std::vector<std::string> xclipArguments(const std::vector<std::string>& extra) {
    std::vector<std::string> args{"xclip", "-selection", "clipboard"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

std::vector<char*> argvOf(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// The current CLIPBOARD owner, asked on a connection of the test's own.
Window clipboardOwner() {
    static Display* display = XOpenDisplay(nullptr);
    return XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
}

// `xclip -i` owning CLIPBOARD in the foreground until another client takes it (then it exits by itself);
// the constructor returns once xclip owns the selection. Replace one copy by the next only after the
// next exists: ending an xclip that still owns the selection is itself a change.
class XclipCopy {
  public:
    XclipCopy(const Bytes& data, const std::vector<std::string>& extra = {}) {
        Window previous = clipboardOwner();
        auto args = xclipArguments({"-quiet", "-i"});
        args.insert(args.end(), extra.begin(), extra.end());
        int input[2];
        EXPECT_EQ(pipe2(input, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        auto argv = argvOf(args);
        EXPECT_EQ(posix_spawnp(&pid_, "xclip", &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        std::size_t written = 0;
        while (written < data.size()) {
            ssize_t n = write(input[1], data.data() + written, data.size() - written);
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        close(input[1]);
        EXPECT_TRUE(waitUntil([&] {
            Window owner = clipboardOwner();
            return owner != None && owner != previous;
        }));
    }
    ~XclipCopy() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }

  private:
    pid_t pid_ = 0;
};

enum class MainThread { IdleInEventLoop, BlockedInWaitpid };

const char* describe(MainThread mode) {
    return mode == MainThread::IdleInEventLoop ? "idle in an event loop" : "blocked in waitpid";
}

void PrintTo(MainThread mode, std::ostream* out) {
    *out << describe(mode);
}

// What `xclip -o` prints, run while the main thread is in the given state.
std::optional<Bytes> xclipPaste(const std::vector<std::string>& extra, MainThread mode) {
    auto args = xclipArguments({"-o"});
    args.insert(args.end(), extra.begin(), extra.end());
    if (mode == MainThread::IdleInEventLoop) {
        testing::ensureQApplication();
        QProcess process;
        QStringList arguments;
        for (std::size_t i = 1; i < args.size(); ++i) arguments << QString::fromStdString(args[i]);
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        process.start("xclip", arguments);
        loop.exec();
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
            return std::nullopt;
        }
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
        QByteArray out = process.readAllStandardOutput();
        return Bytes(out.begin(), out.end());
    }
    auto file = std::filesystem::temp_directory_path() / ("corvane-xclip-" + std::to_string(getpid()));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    auto argv = argvOf(args);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, "xclip", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return std::nullopt;
    std::atomic<bool> finished{false};
    std::thread watchdog([&] {
        if (!waitUntil([&] { return finished.load(); }, 20s)) kill(pid, SIGKILL);
    });
    int status = 0;
    waitpid(pid, &status, 0);
    finished = true;
    watchdog.join();
    std::ifstream in(file, std::ios::binary);
    Bytes out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

// PNG data of random pixels, which no compression shrinks: large enough to need INCR transfers.
Bytes noisePng(int side) {
    testing::ensureQApplication();
    QImage image(side, side, QImage::Format_ARGB32);
    auto* random = QRandomGenerator::global();
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) line[x] = random->generate();
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(png.begin(), png.end());
}

using testing::TestOwner;

// Asks the owner for several targets in one MULTIPLE request, as some older clients do, and returns each
// target's data, or nothing for a target the owner refused.
std::optional<std::vector<std::optional<Bytes>>> requestMultiple(const std::vector<std::string>& targets) {
    Display* display = XOpenDisplay(nullptr);
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    auto atom = [&](const std::string& name) { return XInternAtom(display, name.c_str(), False); };
    Atom pairsProperty = atom("CORVANE_TEST_PAIRS");
    std::vector<long> pairs;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        pairs.push_back(static_cast<long>(atom(targets[i])));
        pairs.push_back(static_cast<long>(atom("CORVANE_TEST_PART_" + std::to_string(i))));
    }
    XChangeProperty(display, window, pairsProperty, atom("ATOM_PAIR"), 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(pairs.data()), static_cast<int>(pairs.size()));
    XConvertSelection(display, atom("CLIPBOARD"), atom("MULTIPLE"), pairsProperty, window, CurrentTime);
    XFlush(display);
    XEvent event{};
    bool answered =
        waitUntil([&] { return XCheckTypedWindowEvent(display, window, SelectionNotify, &event); });
    auto read = [&](Atom property) -> std::optional<Bytes> {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, AnyPropertyType, &type, &format,
                               &count, &after, &data) != Success ||
            type == None)
            return std::nullopt;
        std::size_t size = format == 32 ? count * sizeof(long) : count * static_cast<std::size_t>(format / 8);
        Bytes bytes(data, data + size);
        XFree(data);
        return bytes;
    };
    std::optional<std::vector<std::optional<Bytes>>> result;
    auto answeredPairs =
        answered && event.xselection.property == pairsProperty ? read(pairsProperty) : std::nullopt;
    if (answeredPairs) {
        std::vector<long> values(answeredPairs->size() / sizeof(long));
        std::memcpy(values.data(), answeredPairs->data(), values.size() * sizeof(long));
        result.emplace();
        for (std::size_t i = 0; i + 1 < values.size(); i += 2)
            result->push_back(values[i + 1] == None ? std::nullopt : read(static_cast<Atom>(values[i + 1])));
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return result;
}

// A requestor written here that asks for `target` into one property, takes `piecesBeforeGivingUp` pieces
// of the INCR transfer that follows and then asks again into the same property, reading that second
// transfer to its end. Returns what the second transfer delivered.
std::optional<Bytes> readAfterAbandoningATransfer(const std::string& target, int piecesBeforeGivingUp) {
    Display* display = XOpenDisplay(nullptr);
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, CopyFromParent,
                                  InputOnly, CopyFromParent, CWEventMask, &attributes);
    auto atom = [&](const char* name) { return XInternAtom(display, name, False); };
    Atom property = atom("CORVANE_TEST_TRANSFER");
    Atom incr = atom("INCR");
    auto takeProperty = [&]() -> std::optional<std::pair<Atom, Bytes>> {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, property, 0, 1 << 24, True, AnyPropertyType, &type, &format,
                               &count, &after, &data) != Success ||
            type == None) {
            if (data != nullptr) XFree(data);
            return std::nullopt;
        }
        Bytes bytes(data, data + count * static_cast<std::size_t>(format / 8));
        XFree(data);
        return std::make_pair(type, bytes);
    };
    // Waits for a new value of the property and takes it. A notification whose value was already taken
    // along with an earlier one finds nothing and is passed over.
    auto nextValue = [&]() -> std::optional<std::pair<Atom, Bytes>> {
        std::optional<std::pair<Atom, Bytes>> value;
        waitUntil([&] {
            XEvent event{};
            if (!XCheckTypedWindowEvent(display, window, PropertyNotify, &event)) return false;
            if (event.xproperty.state != PropertyNewValue || event.xproperty.atom != property) return false;
            value = takeProperty();
            return value.has_value();
        });
        return value;
    };
    auto request = [&] {
        XConvertSelection(display, atom("CLIPBOARD"), atom(target.c_str()), property, window, CurrentTime);
        XFlush(display);
        XEvent event{};
        return waitUntil([&] { return XCheckTypedWindowEvent(display, window, SelectionNotify, &event); }) &&
               event.xselection.property == property;
    };
    std::optional<Bytes> result;
    if (request()) {
        auto announced = nextValue();  // INCR; taking it asks for the first piece
        bool incremental = announced && announced->first == incr;
        for (int i = 0; incremental && i < piecesBeforeGivingUp; ++i) incremental = nextValue().has_value();
        auto again = incremental && request() ? nextValue() : std::nullopt;
        if (again && again->first == incr) {
            Bytes whole;
            while (auto piece = nextValue()) {
                if (piece->second.empty()) {
                    result = whole;
                    break;
                }
                whole.insert(whole.end(), piece->second.begin(), piece->second.end());
            }
        }
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return result;
}

const SharedBytes* plainText(const PasteboardItem& item) {
    return item.dataForType(PasteboardType::String);
}

// ---- type mapping (no X server needed) ----

TEST(PasteboardTypeMappingTest, MapsKnownTypesBothWaysAndPassesOthersThrough) {
    struct Case {
        std::string pasteboardType;
        std::string target;
    };
    const std::vector<Case> cases{
        {PasteboardType::String, "text/plain;charset=utf-8"},
        {PasteboardType::Png, "image/png"},
        {PasteboardType::Tiff, "image/tiff"},
        {PasteboardType::Jpeg, "image/jpeg"},
        {PasteboardType::Html, "text/html"},
        {PasteboardType::Rtf, "text/rtf"},
        {PasteboardType::Webp, "image/webp"},
        {PasteboardType::Concealed, "application/x-nspasteboard-concealed-type"},
        {"x-special/gnome-copied-files", "x-special/gnome-copied-files"},
        {"application/x-custom", "application/x-custom"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(selectionTargetForPasteboardType(c.pasteboardType), c.target) << c.pasteboardType;
        EXPECT_EQ(pasteboardTypeForSelectionTarget(c.target), c.pasteboardType) << c.target;
    }
}

TEST(PasteboardTypeMappingTest, TextAliasesFillThePlainTextTypeAndProtocolTargetsNothing) {
    for (const char* alias : {"UTF8_STRING", "text/plain", "STRING", "TEXT", "text/plain;charset=UTF-8"})
        EXPECT_EQ(pasteboardTypeForSelectionTarget(alias), PasteboardType::String) << alias;
    for (const char* protocol :
         {"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS", "DELETE", "INCR", "ATOM"})
        EXPECT_EQ(pasteboardTypeForSelectionTarget(protocol), std::nullopt) << protocol;
}

TEST(PasteboardTypeMappingTest, ReadPlanKeepsOfferOrderMergesTextAndPrefersUtf8StringThenUtf8Mime) {
    auto plan = selectionReadPlan({"TARGETS", "COMPOUND_TEXT", "STRING", "text/plain;charset=utf-16",
                                   "text/html", "UTF8_STRING", "TIMESTAMP", "text/plain;charset=utf-8",
                                   "image/png", "TEXT", "x-special/gnome-copied-files"});
    // The forms that need converting come last.
    std::vector<SelectionReadStep> expected{
        {PasteboardType::String,
         {"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT", "text/plain;charset=utf-16",
          "COMPOUND_TEXT"}},
        {PasteboardType::Html, {"text/html"}},
        {PasteboardType::Png, {"image/png"}},
        {"x-special/gnome-copied-files", {"x-special/gnome-copied-files"}},
    };
    EXPECT_EQ(plan, expected);
}

// ---- reading what others copied ----

TEST(PasteboardTest, ReadsTextCopiedByXclipByteForByte) {
    const std::vector<std::string> texts{
        "plain ascii",
        "Grüße, naïve café — 日本語 🎉",
        "ends with a newline\n",
        "  blanks around  \t\n\n",
        "first line\nsecond line\r\nthird",
    };
    X11Pasteboard pasteboard;
    ASSERT_TRUE(pasteboard.isConnected());
    std::unique_ptr<XclipCopy> current;
    for (const auto& text : texts) {
        auto before = pasteboard.changeCount();
        auto next = std::make_unique<XclipCopy>(bytesFromString(text));
        current = std::move(next);
        ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() > before; })) << text;
        EXPECT_EQ(pasteboard.changeCount(), before + 1) << text;
        EXPECT_EQ(pasteboard.string(), text);
        auto items = pasteboard.items();
        ASSERT_EQ(items.size(), 1u) << text;
        ASSERT_NE(plainText(items[0]), nullptr);
        EXPECT_EQ(stringFromBytes(*plainText(items[0])), text);
        // Read into a string that a clip keeps as its text: no second copy is made for it.
        EXPECT_TRUE(plainText(items[0])->text().sharesBufferWith(plainText(items[0])->text())) << text;
        EXPECT_FALSE(pasteboard.isConcealed());
    }
}

// A main loop that never runs what is posted to it, as one busy for as long as the test lasts.
class StalledMainLoop : public MainLoop {
  public:
    void post(std::function<void()>) override { posted.fetch_add(1); }
    WorkItemPtr postAfter(double, std::function<void()>) override { return nullptr; }
    RepeatingTimerPtr scheduleRepeating(double, std::function<void()>) override { return nullptr; }
    Date now() const override { return Date::systemNow(); }
    double uptime() const override { return 0; }
    std::atomic<int> posted{0};
};

// Each copy is noticed on the pasteboard's own thread, and can be read there at once, while the main
// loop runs nothing: three copies made one after another while it is stalled are all read, in order.
TEST(PasteboardTest, ChangesAreNoticedOffTheMainLoopAndCanBeReadThereAtOnce) {
    StalledMainLoop loop;
    X11Pasteboard pasteboard{loop};
    ASSERT_TRUE(pasteboard.setChangeAnnouncementHandler([] {}));
    std::mutex mutex;
    std::vector<std::string> read;
    // Joined before what its blocks use goes.
    ThreadSerialQueue queue("reads");
    ASSERT_TRUE(pasteboard.setImmediateChangeHandler([&] {
        // Only handed on: the read runs on a queue, as the capture's does.
        queue.async([&] {
            auto snapshot = pasteboard.snapshot(SnapshotDeadlines::within(std::chrono::seconds(2)));
            if (!snapshot || snapshot->items.empty()) return;
            const SharedBytes* text = snapshot->items[0].dataForType(PasteboardType::String);
            if (text == nullptr) return;
            std::lock_guard lock(mutex);
            if (read.empty() || read.back() != stringFromBytes(*text)) read.push_back(stringFromBytes(*text));
        });
    }));
    std::unique_ptr<XclipCopy> current;
    for (const char* text : {"first", "second", "third"}) {
        current = std::make_unique<XclipCopy>(bytesFromString(text));
        ASSERT_TRUE(waitUntil([&] {
            std::lock_guard lock(mutex);
            return !read.empty() && read.back() == text;
        })) << text;
    }
    EXPECT_EQ(read, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_GE(loop.posted.load(), 3);  // the announcements wait for the main loop
    EXPECT_FALSE(pasteboard.setImmediateChangeHandler(nullptr));
}

// Tk takes every copy after its first into its own buffer without claiming the clipboard again: no owner
// change announces it. A copy chord pressed in it makes the pasteboard look at the content: a new copy is
// a change of its own, announced as an owner change is and read once (its readers are given that read),
// and the same copy made again is none.
TEST(PasteboardTest, ACopyTheOwnerTakesWithoutClaimingAgainIsAChangeReadOnce) {
    StalledMainLoop loop;
    X11Pasteboard pasteboard{loop};
    ASSERT_TRUE(pasteboard.setChangeAnnouncementHandler([] {}));
    std::atomic<int> announced{0};
    ASSERT_TRUE(pasteboard.setImmediateChangeHandler([&] { announced.fetch_add(1); }));
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const auto press = [display](std::vector<const char*> keys) {
        for (const char* key : keys) {
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, XStringToKeysym(key)), True, CurrentTime);
            XSync(display, False);
        }
        waitUntil([] { return false; }, 0.1);  // held as a hand holds it
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, XStringToKeysym(*it)), False, CurrentTime);
            XSync(display, False);
        }
    };
    testing::TkEntryWindow entry("keeps the clipboard", {"one", "two", "two", "three"});
    ASSERT_TRUE(waitUntil([&] { return entry.isReady(); }));
    const auto textOf = [](const std::optional<PasteboardSnapshot>& snapshot) -> const SharedBytes* {
        if (!snapshot || snapshot->items.empty()) return nullptr;
        return snapshot->items[0].dataForType(PasteboardType::String);
    };

    struct Copy {
        const char* text;
        std::vector<const char*> chord;
        bool isChange;
    };
    const Copy copies[] = {
        {"one", {"Control_L", "c"}, true},  // claims the clipboard for Tk
        {"two", {"Control_L", "c"}, true},
        {"two", {"Control_L", "c"}, false},
        {"three", {"Control_L", "c"}, true},
    };
    std::int64_t count = pasteboard.changeCount();
    int announcedBefore = announced.load();
    for (const auto& copy : copies) {
        SCOPED_TRACE(std::string(copy.text) + (copy.isChange ? "" : " again"));
        press({"F5"});
        ASSERT_TRUE(waitUntil([&] { return entry.text() == copy.text; })) << entry.text();
        press(copy.chord);
        // The same copy again is told only by the next one, which counts once for both.
        if (!copy.isChange) continue;
        ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() > count; })) << entry.keys();
        // The announcement runs on the reader's thread and may come a moment after the count moved; one
        // announced twice shows here or at the next copy, as the count taken is the expected one.
        EXPECT_TRUE(waitUntil([&] { return announced.load() > announcedBefore; }));
        EXPECT_EQ(pasteboard.changeCount(), count + 1);
        EXPECT_EQ(announced.load(), announcedBefore + 1);
        count = pasteboard.changeCount();
        announcedBefore += 1;
        const auto first = pasteboard.snapshot(SnapshotDeadlines::within(std::chrono::seconds(2)));
        const auto second = pasteboard.snapshot(SnapshotDeadlines::within(std::chrono::seconds(2)));
        ASSERT_NE(textOf(first), nullptr);
        ASSERT_NE(textOf(second), nullptr);
        EXPECT_EQ(stringFromBytes(*textOf(first)), copy.text);
        EXPECT_EQ(first->changeCount, count);
        if (copy.text != std::string("one")) {
            // Both are the look's own read, handed out again rather than asked of Tk.
            EXPECT_TRUE(textOf(first)->sharesBufferWith(*textOf(second)));
        }
    }
    waitUntil([] { return false; }, 0.2);  // room for an announcement made twice to show
    EXPECT_EQ(announced.load(), announcedBefore);
    EXPECT_FALSE(pasteboard.setImmediateChangeHandler(nullptr));
    XCloseDisplay(display);
}

// Presses the copy chord Ctrl+C while `window` has the keyboard, as a person copies in it.
void pressCopyChordIn(Display* display, Window window) {
    // Only a window on the screen can take the keyboard: focusing it before is an error that ends the test.
    ASSERT_TRUE(waitUntil([&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    }));
    ASSERT_TRUE(waitUntil([&] {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        return focus == window;
    }));
    for (const char* key : {"Control_L", "c"}) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, XStringToKeysym(key)), True, CurrentTime);
        XSync(display, False);
    }
    for (const char* key : {"c", "Control_L"}) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, XStringToKeysym(key)), False, CurrentTime);
        XSync(display, False);
    }
}

// A look after a copy chord reads as the capture reads an owner's copy: at the owner's pace, up to the
// largest clip. A changed copy that an owner keeping the clipboard sends slowly, or that is large, is a
// change read once; a read the owner does not finish within the look's limits is said in the log, with why.
TEST(PasteboardTest, ASlowOrLargeCopyTheOwnerTakesWithoutClaimingIsReadAtTheOwnersPaceOrLogged) {
    struct Case {
        const char* name;
        TestOwner::Behaviour behaviour;
        std::size_t bytes;
        // The look's limits; zero: the pasteboard's own.
        std::chrono::milliseconds lookTransfer{0};
        // Empty: the copy is a change; otherwise what the log says instead.
        const char* logged = "";
    };
    const auto answersEach = [](std::chrono::milliseconds delay) {
        TestOwner::Behaviour b;
        b.targetsDelay = delay;
        b.dataDelay = delay;
        return b;
    };
    const auto drips = [](std::size_t pieceBytes, std::chrono::milliseconds interval) {
        TestOwner::Behaviour b;
        b.pieceBytes = pieceBytes;
        b.pieceInterval = interval;
        return b;
    };
    const Case cases[] = {
        {"an owner that answers each request in 1 s", answersEach(1000ms), 64},
        {"an owner that drips its copy for 3 s", drips(64 << 10, 100ms), 2u << 20},
        {"a copy of 40 MB", drips(1 << 20, 0ms), 40u << 20},
        {"an owner slower than the look's limit", drips(64 << 10, 200ms), 2u << 20, 1000ms,
         "could not be read (its owner was too slow to send its text/plain;charset=utf-8)"},
    };
    std::mutex logMutex;
    std::vector<std::string> log;
    setLogSink([&](LogStream, std::string_view line) {
        std::lock_guard lock(logMutex);
        log.emplace_back(line);
    });
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard lock(logMutex);
            log.clear();
        }
        StalledMainLoop loop;
        X11Pasteboard::Timeouts timeouts;
        if (c.lookTransfer.count() > 0) timeouts.look.transfer = c.lookTransfer;
        X11Pasteboard pasteboard{loop, timeouts};
        ASSERT_TRUE(pasteboard.setChangeAnnouncementHandler([] {}));
        TestOwner::Behaviour behaviour = c.behaviour;
        behaviour.shown = true;
        const std::string before(c.bytes, 'a');
        std::string after(c.bytes, 'b');
        after.back() = 'z';
        TestOwner owner({{"UTF8_STRING", before}}, behaviour);
        ASSERT_TRUE(owner.owns());
        ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() > 0; }));
        const std::int64_t claimed = pasteboard.changeCount();
        // The claim's copy, read as the capture reads it: what a look compares with.
        const auto first = pasteboard.snapshot({10s, 10s, 60s, false});
        ASSERT_TRUE(first && !first->items.empty());

        owner.keepCopy("UTF8_STRING", after);
        pressCopyChordIn(display, owner.window());
        if (*c.logged == '\0') {
            ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() > claimed; }, 60.0));
            EXPECT_EQ(pasteboard.changeCount(), claimed + 1);
            const auto looked = pasteboard.snapshot({1s, 1s, 1s, false});
            ASSERT_TRUE(looked && !looked->items.empty());
            const SharedBytes* text = looked->items[0].dataForType(PasteboardType::String);
            ASSERT_NE(text, nullptr);
            EXPECT_TRUE(stringFromBytes(*text) == after);
        } else {
            EXPECT_TRUE(waitUntil(
                [&] {
                    std::lock_guard lock(logMutex);
                    return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
                        return line.find(c.logged) != std::string::npos;
                    });
                },
                30.0));
            EXPECT_EQ(pasteboard.changeCount(), claimed);
        }
        EXPECT_FALSE(pasteboard.setChangeAnnouncementHandler(nullptr));
    }
    setLogSink(nullptr);
    XCloseDisplay(display);
}

// A look may read a change whole before any other read of it has finished (the capture's failed, or has
// not come yet): that read is the change's own, and its readers are given it, without asking the owner
// again and without waiting for the reader, which the next looks may hold for as long as the owner takes.
TEST(PasteboardTest, ALooksReadOfAChangeNoReadFinishedGoesToThatChangesReaders) {
    // The start's own read (on the looks' thread, whenever that comes to it) is of another owner's copy
    // and over before the owner under test comes: read later, it would be that owner's first read, or
    // leave a request of its own with it that the reads below would be taken for.
    TestOwner atStart({{"UTF8_STRING", std::string("there at the start")}});
    ASSERT_TRUE(atStart.owns());
    StalledMainLoop loop;
    X11Pasteboard pasteboard{loop};
    ASSERT_TRUE(pasteboard.setChangeAnnouncementHandler([] {}));
    ASSERT_TRUE(waitUntil([&] {
        return atStart.requestsFor("UTF8_STRING") == 1 &&
               atStart.answered() == static_cast<int>(atStart.requestedTargets().size());
    }));
    const std::int64_t atStartCount = pasteboard.changeCount();
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // Slow to say what it offers: each look at it holds the reader that long.
    TestOwner::Behaviour behaviour;
    behaviour.targetsDelay = 2000ms;
    behaviour.shown = true;
    const std::string copied = "a copy read once";
    TestOwner owner({{"UTF8_STRING", copied}}, behaviour);
    ASSERT_TRUE(owner.owns());
    ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() > atStartCount; }));
    const std::int64_t claimed = pasteboard.changeCount();
    const auto textOf = [](const std::optional<PasteboardSnapshot>& snapshot) -> const SharedBytes* {
        if (!snapshot || snapshot->items.empty()) return nullptr;
        return snapshot->items[0].dataForType(PasteboardType::String);
    };

    pressCopyChordIn(display, owner.window());
    ASSERT_TRUE(waitUntil([&] { return owner.requestsFor("TARGETS") == 1; }));
    // The first look holds the reader: a capture's read with a short deadline finds it busy.
    SnapshotFailure failure = SnapshotFailure::typesNotListed;
    EXPECT_FALSE(pasteboard.snapshot({500ms, 500ms, 500ms, false}, &failure).has_value());
    EXPECT_EQ(failure, SnapshotFailure::readerBusy);
    // Its read again, waiting for the reader meanwhile, is given the look's read, before the next look.
    const auto reread = pasteboard.snapshot({10s, 10s, 10s, false});
    ASSERT_NE(textOf(reread), nullptr);
    EXPECT_EQ(stringFromBytes(*textOf(reread)), copied);
    EXPECT_EQ(reread->changeCount, claimed);
    EXPECT_EQ(owner.requestsFor("UTF8_STRING"), 1);

    // The same copy again: the looks ask the owner anew, and while one holds the reader, a read of the
    // change is answered at once with the same read.
    const int asked = owner.requestsFor("TARGETS");
    pressCopyChordIn(display, owner.window());
    ASSERT_TRUE(waitUntil([&] { return owner.requestsFor("TARGETS") > asked; }));
    const auto meanwhile = pasteboard.snapshot({500ms, 500ms, 500ms, false});
    ASSERT_NE(textOf(meanwhile), nullptr);
    EXPECT_TRUE(textOf(meanwhile)->sharesBufferWith(*textOf(reread)));
    EXPECT_EQ(pasteboard.changeCount(), claimed);
    EXPECT_FALSE(pasteboard.setChangeAnnouncementHandler(nullptr));
    XCloseDisplay(display);
}

// The start's read of a large copy on the clipboard is what the looks compare later looks with; it is
// kept as a digest, not as the data: once the capture's read of the copy is let go too, the memory the
// process holds is back near what it was (a 50 MB text read at the start used to stay for as long as it
// was there). Counted as the allocator's bytes in use rather than as resident pages: the allocator may keep
// the free top of a thread's heap resident, which says nothing of what is held.
TEST(PasteboardTest, ALargeCopyReadAtTheStartIsNotKeptOnceItsReadersLetItGo) {
    const auto heldMiB = [] {
        const struct mallinfo2 info = mallinfo2();
        return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
    };
    // Words and lines, as a long text is.
    std::string text;
    const char* words[] = {"alpha ", "beta ", "clipboard ", "memory ", "delta\n", "gamma "};
    for (std::size_t i = 0; text.size() < 50'000'000; ++i) text += words[(i * 7 + i / 5) % 6];
    TestOwner::Behaviour behaviour;
    behaviour.pieceBytes = 64 * 1024;
    behaviour.announcedBytes = -1;  // as xclip: no size, the reader's buffer grows as pieces come
    TestOwner owner({{"UTF8_STRING", text}}, behaviour);
    ASSERT_TRUE(owner.owns());
    const double before = heldMiB();

    StalledMainLoop loop;
    X11Pasteboard pasteboard{loop};
    ASSERT_TRUE(pasteboard.setChangeAnnouncementHandler([] {}));
    // The start's read is sent whole; the capture's read below waits for it to be kept.
    ASSERT_TRUE(waitUntil([&] { return owner.finishedTransfers() == 1; }, 120.0));
    {
        const auto read = pasteboard.snapshot(SnapshotDeadlines::within(std::chrono::seconds(120)));
        ASSERT_TRUE(read && !read->items.empty());
        const SharedBytes* got = read->items[0].dataForType(PasteboardType::String);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->size(), text.size());
        // The owner counts the transfer as finished once it sees its last, empty piece taken, which can
        // come a moment after the reader has the data.
        EXPECT_TRUE(waitUntil([&] { return owner.finishedTransfers() == 2; }, 60.0))
            << owner.finishedTransfers() << " transfers finished";
    }
    // A bound that one kept copy breaks.
    EXPECT_LT(heldMiB(), before + 25) << "held before the reads: " << before << " MiB";
    EXPECT_FALSE(pasteboard.setChangeAnnouncementHandler(nullptr));
}

TEST(PasteboardTest, CopyingTheSameTextAgainIsAChange) {
    X11Pasteboard pasteboard;
    auto first = pasteboard.changeCount();
    XclipCopy copy(bytesFromString("same"));
    ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() > first; }));
    auto second = pasteboard.changeCount();
    XclipCopy again(bytesFromString("same"));
    ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() > second; }));
    EXPECT_EQ(pasteboard.string(), "same");
}

TEST(PasteboardTest, ReadsALargePngCopiedByXclipInPieces) {
    Bytes png = noisePng(800);
    ASSERT_GT(png.size(), 2'000'000u);  // more than xclip sends in one piece
    X11Pasteboard pasteboard;
    auto before = pasteboard.changeCount();
    XclipCopy copy(png, {"-t", "image/png"});
    ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() > before; }));
    auto items = pasteboard.items();
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items[0].payloadByType.size(), 1u);
    EXPECT_EQ(items[0].payloadByType[0].first, PasteboardType::Png);
    EXPECT_TRUE(items[0].payloadByType[0].second == png);
    EXPECT_EQ(pasteboard.string(), std::nullopt);
}

TEST(PasteboardTest, ReadsEveryOfferedTargetInOfferOrderLeavingOutRefusedOnes) {
    struct Case {
        const char* name;
        std::vector<TestOwner::Offer> offers;
        std::vector<std::pair<std::string, std::string>> expectedPairs;
        std::optional<std::string> expectedString;
    };
    const std::vector<Case> cases{
        {"several types",
         {{"TARGETS", std::nullopt},
          {"TIMESTAMP", std::nullopt},
          {"UTF8_STRING", "from UTF8_STRING"},
          {"text/html", "<i>h</i>"},
          {"text/plain;charset=utf-8", "from the MIME type"},
          {"image/png", std::nullopt},
          {"x-special/gnome-copied-files", "copy\nfile:///tmp/a"},
          {"STRING", "from STRING"},
          {"SAVE_TARGETS", std::nullopt}},
         {{PasteboardType::String, "from UTF8_STRING"},
          {PasteboardType::Html, "<i>h</i>"},
          {"x-special/gnome-copied-files", "copy\nfile:///tmp/a"}},
         "from UTF8_STRING"},
        {"preferred text target refused",
         {{"TARGETS", std::nullopt}, {"UTF8_STRING", std::nullopt}, {"text/plain;charset=utf-8", "fallback"}},
         {{PasteboardType::String, "fallback"}},
         "fallback"},
        // GTK's offer: its text/plain types with CR LF line breaks, UTF8_STRING with the text's own.
        {"text/plain with CR LF beside UTF8_STRING",
         {{"TARGETS", std::nullopt},
          {"text/plain;charset=utf-8", "two\r\nlines"},
          {"text/plain", "two\r\nlines"},
          {"UTF8_STRING", "two\nlines"}},
         {{PasteboardType::String, "two\nlines"}},
         "two\nlines"},
        {"latin-1 STRING",
         {{"TARGETS", std::nullopt}, {"STRING", "caf\xe9"}},
         {{PasteboardType::String, "café"}},
         "café"},
        {"nothing given", {{"TARGETS", std::nullopt}, {"image/png", std::nullopt}}, {}, std::nullopt},
        // Numbers are no text: an answer of another type than the target names is taken as a refusal.
        {"text answered as INTEGER beside a STRING",
         {{"TARGETS", std::nullopt},
          {"UTF8_STRING", std::string("\x01\0\0\0\x02\0\0\0", 8), "INTEGER", 32},
          {"STRING", "plain"}},
         {{PasteboardType::String, "plain"}},
         "plain"},
        {"text answered as INTEGER only",
         {{"TARGETS", std::nullopt}, {"UTF8_STRING", std::string("\x01\0\0\0", 4), "INTEGER", 32}},
         {},
         std::nullopt},
        {"TEXT answered as UTF8_STRING",
         {{"TARGETS", std::nullopt}, {"TEXT", "chosen", "UTF8_STRING"}},
         {{PasteboardType::String, "chosen"}},
         "chosen"},
        // Tk serves every format it holds as a string: its markup is kept as markup.
        {"markup answered as STRING",
         {{"TARGETS", std::nullopt}, {"UTF8_STRING", "text"}, {"text/html", "<b>caf\xe9</b>", "STRING"}},
         {{PasteboardType::String, "text"}, {PasteboardType::Html, "<b>café</b>"}},
         "text"},
        {"markup answered as INTEGER",
         {{"TARGETS", std::nullopt},
          {"UTF8_STRING", "text"},
          {"text/html", std::string("\x01\0\0\0", 4), "INTEGER", 32}},
         {{PasteboardType::String, "text"}},
         "text"},
    };
    X11Pasteboard pasteboard;
    for (const auto& c : cases) {
        auto before = pasteboard.changeCount();
        TestOwner owner(c.offers);
        ASSERT_TRUE(owner.owns()) << c.name;
        ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() > before; })) << c.name;
        auto items = pasteboard.items();
        if (c.expectedPairs.empty()) {
            EXPECT_TRUE(items.empty()) << c.name;
        } else {
            PasteboardItem expected;
            for (const auto& [type, data] : c.expectedPairs)
                expected.payloadByType.emplace_back(type, bytesFromString(data));
            ASSERT_EQ(items.size(), 1u) << c.name;
            EXPECT_EQ(items[0], expected) << c.name;
        }
        EXPECT_EQ(pasteboard.string(), c.expectedString) << c.name;
    }
}

TEST(PasteboardTest, ReportsCopiesMarkedSecretAsConcealedWithoutReadingThem) {
    auto hinted = [](std::string hint) {
        return std::vector<TestOwner::Offer>{
            {"TARGETS", {}}, {"UTF8_STRING", "hunter2"}, {"x-kde-passwordManagerHint", std::move(hint)}};
    };
    struct Case {
        const char* name;
        std::vector<TestOwner::Offer> offers;
        bool concealed;
    };
    const std::vector<Case> cases{
        {"hint secret", hinted("secret"), true},
        {"hint in capitals", hinted("SECRET"), true},
        {"hint with a line break", hinted("secret\n"), true},
        {"hint with blanks around", hinted(" \tSecret \r\n"), true},
        {"hint offered but refused",
         {{"TARGETS", {}}, {"UTF8_STRING", "hunter2"}, {"x-kde-passwordManagerHint", {}}},
         true},
        {"concealed type",
         {{"TARGETS", {}}, {"UTF8_STRING", "hunter2"}, {"application/x-nspasteboard-concealed-type", ""}},
         true},
        {"hint not secret", hinted("public"), false},
        {"hint only starting like secret", hinted("secretly public"), false},
        {"plain copy", {{"TARGETS", {}}, {"UTF8_STRING", "hunter2"}}, false},
    };
    X11Pasteboard pasteboard;
    for (const auto& c : cases) {
        auto before = pasteboard.changeCount();
        TestOwner owner(c.offers);
        ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() > before; })) << c.name;
        EXPECT_EQ(pasteboard.isConcealed(), c.concealed) << c.name;
        auto snap = pasteboard.snapshot(SnapshotDeadlines::within(2s));
        ASSERT_TRUE(snap.has_value()) << c.name;
        EXPECT_EQ(snap->concealed, c.concealed) << c.name;
        EXPECT_EQ(snap->changeCount, pasteboard.changeCount()) << c.name;
        if (c.concealed) {
            EXPECT_TRUE(snap->items.empty()) << c.name;
            // Neither the secrecy check nor the snapshot asked for the secret itself.
            EXPECT_EQ(owner.requestsFor("UTF8_STRING"), 0) << c.name;
        } else {
            ASSERT_EQ(snap->items.size(), 1u) << c.name;
            ASSERT_NE(plainText(snap->items[0]), nullptr) << c.name;
            EXPECT_EQ(stringFromBytes(*plainText(snap->items[0])), "hunter2") << c.name;
        }
        // Every read asked for the list of targets once.
        EXPECT_EQ(owner.requestsFor("TARGETS"), 2) << c.name;
    }
}

TEST(PasteboardTest, AHungOwnerCannotHoldUpReads) {
    X11Pasteboard pasteboard;
    auto before = pasteboard.changeCount();
    TestOwner silent({{"TARGETS", {}}, {"UTF8_STRING", "never sent"}}, {.answers = false});
    ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() > before; }));
    // Each read waits out its deadline (two seconds at most) and comes back empty-handed; content it
    // could not look at counts as secret.
    const std::vector<std::pair<const char*, std::function<bool()>>> reads{
        {"items", [&] { return pasteboard.items().empty(); }},
        {"string", [&] { return !pasteboard.string().has_value(); }},
        {"isConcealed", [&] { return pasteboard.isConcealed(); }},
    };
    for (const auto& [name, read] : reads) {
        auto start = Clock::now();
        EXPECT_TRUE(read()) << name;
        // A bound only a runaway breaks, ten times the deadline: a hung owner held every read up for good.
        EXPECT_LT(Clock::now() - start, 20s) << name;
    }
}

TEST(PasteboardTest, AnOwnerGoingAwayIsAChangeToNothing) {
    X11Pasteboard pasteboard;
    std::int64_t whileOwned = 0;
    {
        auto before = pasteboard.changeCount();
        TestOwner owner({{"TARGETS", {}}, {"UTF8_STRING", "short-lived"}});
        ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() > before; }));
        EXPECT_EQ(pasteboard.string(), "short-lived");
        whileOwned = pasteboard.changeCount();
    }
    ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() > whileOwned; }));
    EXPECT_TRUE(pasteboard.items().empty());
    EXPECT_EQ(pasteboard.string(), std::nullopt);
}

// A reader that judged from a count that the change is its to read (the menus leave an unread copy to the
// capture) reads that change or nothing: a copy made since, not counted yet, has its owner never asked.
TEST(PasteboardTest, AReadOfOneChangeNeverAsksTheOwnerOfANewerOne) {
    X11Pasteboard pasteboard;
    const auto before = pasteboard.changeCount();
    X11Pasteboard observer;  // only to know when the owner holds the clipboard, without touching `pasteboard`
    const auto observed = observer.changeCount();
    TestOwner owner({{"TARGETS", {}}, {"UTF8_STRING", "the newer copy"}});
    ASSERT_TRUE(owner.owns());
    ASSERT_TRUE(waitUntil([&] { return observer.changeCount() > observed; }));
    EXPECT_EQ(pasteboard.stringOfChange(before), std::nullopt);
    EXPECT_TRUE(owner.requestedTargets().empty());
    EXPECT_EQ(pasteboard.stringOfChange(pasteboard.changeCount()), "the newer copy");
}

// ---- our own writes ----

TEST(PasteboardTest, AnOwnWriteCountsExactlyOnce) {
    const std::vector<std::pair<const char*, std::function<void(X11Pasteboard&)>>> writes{
        {"writeString", [](X11Pasteboard& p) { EXPECT_TRUE(p.writeString("own text")); }},
        {"writeItems",
         [](X11Pasteboard& p) {
             EXPECT_TRUE(
                 p.writeItems({PasteboardItem{{{PasteboardType::Html, bytesFromString("<b>own</b>")}}}}));
         }},
        {"clearContents", [](X11Pasteboard& p) { p.clearContents(); }},
    };
    X11Pasteboard pasteboard;
    std::unique_ptr<XclipCopy> later;  // replaced only after our next write took the selection from it
    for (const auto& [name, write] : writes) {
        auto before = pasteboard.changeCount();
        write(pasteboard);
        EXPECT_EQ(pasteboard.changeCount(), before + 1) << name;
        // The server announces our claim before the later copy; once that copy counted, ours had its
        // chance to count a second time.
        later = std::make_unique<XclipCopy>(bytesFromString(std::string("after ") + name));
        ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() > before + 1; })) << name;
        EXPECT_EQ(pasteboard.changeCount(), before + 2) << name;
    }
}

TEST(PasteboardTest, ClearContentsReturnsTheNewCountAndLeavesNothing) {
    X11Pasteboard pasteboard;
    ASSERT_TRUE(pasteboard.writeString("to be cleared"));
    auto before = pasteboard.changeCount();
    EXPECT_EQ(pasteboard.clearContents(), before + 1);
    EXPECT_TRUE(pasteboard.items().empty());
    EXPECT_EQ(pasteboard.string(), std::nullopt);
}

// Another client destroys the window through which we own the clipboard (any X client may): the server
// gives no timestamp for a claim with it from then on. Each write is refused with why, and the copy
// made meanwhile stays on the clipboard.
TEST(PasteboardTest, ARefusedClaimSaysWhyAndLeavesTheClipboardToItsOwner) {
    X11Pasteboard pasteboard;
    ASSERT_TRUE(pasteboard.writeString("ours"));
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window ours = XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
    ASSERT_NE(ours, static_cast<Window>(None));
    XDestroyWindow(display, ours);
    XSync(display, False);
    XCloseDisplay(display);
    XclipCopy copy(bytesFromString("theirs"));
    ASSERT_TRUE(waitUntil([&] { return pasteboard.string() == "theirs"; }));
    const auto count = pasteboard.changeCount();

    const std::vector<std::pair<const char*, std::function<PasteboardWriteResult()>>> writes{
        {"writeString", [&] { return pasteboard.writeString("refused text"); }},
        {"writeItems",
         [&] {
             return pasteboard.writeItems(
                 {PasteboardItem{{{PasteboardType::Html, bytesFromString("<b>no</b>")}}}});
         }},
    };
    for (const auto& [name, write] : writes) {
        const auto result = write();
        EXPECT_FALSE(result) << name;
        EXPECT_EQ(result.whyNot(), "the X server gave no timestamp for the claim to the clipboard within 1 s")
            << name;
        EXPECT_EQ(pasteboard.string(), "theirs") << name;
        EXPECT_EQ(pasteboard.changeCount(), count) << name;
    }
}

TEST(PasteboardTest, AnUnseenCopyBeforeAnOwnWriteIsCountedOnceAndNotAfterIt) {
    X11Pasteboard pasteboard;
    auto before = pasteboard.changeCount();
    X11Pasteboard observer;  // only to know when xclip owns the selection, without touching `pasteboard`
    auto observed = observer.changeCount();
    XclipCopy copy(bytesFromString("copied just before"));
    ASSERT_TRUE(waitUntil([&] { return observer.changeCount() > observed; }));
    ASSERT_TRUE(pasteboard.writeString("written right after"));
    EXPECT_EQ(pasteboard.changeCount(), before + 2);
    EXPECT_EQ(pasteboard.string(), "written right after");
    // The server announces both claims before a later copy; once that copy counted, neither of them
    // had a chance left to count again.
    XclipCopy later(bytesFromString("copied later"));
    ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() > before + 2; }));
    EXPECT_EQ(pasteboard.changeCount(), before + 3);
}

TEST(PasteboardTest, AnotherClientCopyingAfterAnOwnWriteIsAChange) {
    X11Pasteboard pasteboard;
    ASSERT_TRUE(pasteboard.writeString("ours"));
    auto afterWrite = pasteboard.changeCount();
    XclipCopy copy(bytesFromString("theirs"));
    ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() > afterWrite; }));
    EXPECT_EQ(pasteboard.changeCount(), afterWrite + 1);
    EXPECT_EQ(pasteboard.string(), "theirs");
}

// A client that takes the clipboard back the moment it loses it makes a change of its own, counted once
// after our write however soon it comes; the write tells the count it made itself.
TEST(PasteboardTest, AClipboardTakenBackAtOnceIsAChangeAfterTheWritesOwn) {
    X11Pasteboard pasteboard;
    TestOwner reclaimer({{"TARGETS", {}}, {"UTF8_STRING", "reclaimed"}}, {.reclaims = true});
    ASSERT_TRUE(reclaimer.owns());
    for (const int write : {1, 2}) {
        SCOPED_TRACE(write);
        const auto before = pasteboard.settledChangeCount();
        const auto written = pasteboard.writeString("ours");
        ASSERT_TRUE(written);
        ASSERT_TRUE(waitUntil([&] { return reclaimer.reclaims() == write; }));
        EXPECT_EQ(written.changeCount(), before + 1);
        EXPECT_EQ(pasteboard.settledChangeCount(), before + 2);
        EXPECT_EQ(pasteboard.string(), "reclaimed");
    }
}

TEST(PasteboardTest, OwnContentReadsBackHereAndThroughAnotherConnection) {
    PasteboardItem first{{{PasteboardType::String, bytesFromString("text ✓\n")},
                          {PasteboardType::Html, bytesFromString("<p>text</p>")}}};
    PasteboardItem second{{{PasteboardType::Html, bytesFromString("<p>ignored, already there</p>")},
                           {"application/x-corvane-test", Bytes{0, 1, 2, 255}}}};
    PasteboardItem merged{{{PasteboardType::String, bytesFromString("text ✓\n")},
                           {PasteboardType::Html, bytesFromString("<p>text</p>")},
                           {"application/x-corvane-test", Bytes{0, 1, 2, 255}}}};
    X11Pasteboard pasteboard;
    X11Pasteboard other;  // a separate reader: it has to go through the X server to our serving thread
    auto otherBefore = other.changeCount();
    ASSERT_TRUE(pasteboard.writeItems({first, second}));
    EXPECT_EQ(pasteboard.items(), std::vector<PasteboardItem>{merged});
    EXPECT_EQ(pasteboard.string(), "text ✓\n");
    ASSERT_TRUE(waitUntil([&] { return other.changeCount() > otherBefore; }));
    EXPECT_EQ(other.items(), std::vector<PasteboardItem>{merged});
    EXPECT_EQ(other.string(), "text ✓\n");
    EXPECT_FALSE(other.isConcealed());
}

TEST(PasteboardTest, OwnConcealedWriteIsConcealedForEveryReader) {
    X11Pasteboard pasteboard;
    X11Pasteboard other;
    ASSERT_TRUE(pasteboard.writeItems({PasteboardItem{
        {{PasteboardType::String, bytesFromString("p4ss")}, {PasteboardType::Concealed, Bytes{}}}}}));
    EXPECT_TRUE(pasteboard.isConcealed());
    EXPECT_TRUE(other.isConcealed());
}

class PasteboardServingTest : public ::testing::TestWithParam<MainThread> {};

TEST_P(PasteboardServingTest, XclipPastesWhatWeWroteByteForByte) {
    Bytes png = noisePng(700);
    ASSERT_GT(png.size(), 1'000'000u);
    const std::string text = "Grüße ✓ with a trailing newline\n";
    const Bytes custom{0, 10, 13, 255, 'x'};
    struct Case {
        const char* name;
        std::vector<PasteboardItem> written;
        std::vector<std::string> xclipOptions;
        Bytes expected;
    };
    PasteboardItem several{{{PasteboardType::String, bytesFromString(text)},
                            {PasteboardType::Html, bytesFromString("<b>bold</b>")},
                            {"application/x-corvane-test", custom}}};
    const std::vector<Case> cases{
        {"text, default target",
         {PasteboardItem{{{PasteboardType::String, bytesFromString(text)}}}},
         {},
         bytesFromString(text)},
        {"text as MIME type",
         {PasteboardItem{{{PasteboardType::String, bytesFromString(text)}}}},
         {"-t", "text/plain;charset=utf-8"},
         bytesFromString(text)},
        {"large png", {PasteboardItem{{{PasteboardType::Png, png}}}}, {"-t", "image/png"}, png},
        {"several: text", {several}, {"-t", "UTF8_STRING"}, bytesFromString(text)},
        {"several: html", {several}, {"-t", "text/html"}, bytesFromString("<b>bold</b>")},
        {"several: custom", {several}, {"-t", "application/x-corvane-test"}, custom},
    };
    X11Pasteboard pasteboard;
    for (const auto& c : cases) {
        ASSERT_TRUE(pasteboard.writeItems(c.written)) << c.name;
        auto pasted = xclipPaste(c.xclipOptions, GetParam());
        ASSERT_TRUE(pasted.has_value()) << c.name << ", " << describe(GetParam());
        EXPECT_TRUE(*pasted == c.expected) << c.name << ", " << describe(GetParam()) << ": got "
                                           << pasted->size() << " bytes, expected " << c.expected.size();
    }
}

TEST(PasteboardTest, AnswersAMultipleRequestTargetByTarget) {
    X11Pasteboard pasteboard;
    ASSERT_TRUE(
        pasteboard.writeItems({PasteboardItem{{{PasteboardType::String, bytesFromString("several at once")},
                                               {PasteboardType::Html, bytesFromString("<i>at once</i>")}}}}));
    auto parts = requestMultiple({"UTF8_STRING", "image/png", "text/html"});
    ASSERT_TRUE(parts.has_value());
    std::vector<std::optional<Bytes>> expected{bytesFromString("several at once"), std::nullopt,
                                               bytesFromString("<i>at once</i>")};
    EXPECT_EQ(*parts, expected);
}

TEST(PasteboardTest, ARequestorAskingAgainGetsTheWholeDataNotTheRestOfTheTransferItGaveUp) {
    Bytes png = noisePng(700);
    X11Pasteboard pasteboard;
    ASSERT_TRUE(pasteboard.writeItems({PasteboardItem{{{PasteboardType::Png, png}}}}));
    auto second = readAfterAbandoningATransfer("image/png", 2);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->size(), png.size());
    EXPECT_TRUE(*second == png);
}

TEST_P(PasteboardServingTest, XclipListsTheTargetsInTheWrittenOrder) {
    X11Pasteboard pasteboard;
    ASSERT_TRUE(
        pasteboard.writeItems({PasteboardItem{{{PasteboardType::Png, Bytes{1, 2, 3}},
                                               {PasteboardType::String, bytesFromString("t")},
                                               {"x-special/gnome-copied-files", bytesFromString("copy")}}}}));
    auto listed = xclipPaste({"-t", "TARGETS"}, GetParam());
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(
        stringFromBytes(*listed),
        "TARGETS\nTIMESTAMP\nMULTIPLE\nimage/png\ntext/plain;charset=utf-8\nUTF8_STRING\ntext/plain\nSTRING\n"
        "TEXT\nx-special/gnome-copied-files\n");
}

INSTANTIATE_TEST_SUITE_P(PasteboardMainThread, PasteboardServingTest,
                         ::testing::Values(MainThread::IdleInEventLoop, MainThread::BlockedInWaitpid),
                         [](const auto& info) {
                             return info.param == MainThread::IdleInEventLoop ? "IdleInEventLoop"
                                                                              : "BlockedInWaitpid";
                         });

}  // namespace
}  // namespace corvane
