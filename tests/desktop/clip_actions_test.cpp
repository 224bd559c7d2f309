// The clip actions on the real desktop ports: links reach a stand-in xdg-open as one argument (a bare
// domain as https), a clip's compose row hands the mail handler its address without attachments, and
// the confirmation before a command runs shows the whole command as plain text,
// with Escape cancelling it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "actions/clip_actions.h"
#include "actions/context_action_rows.h"
#include "platform/desktop/ewmh_workspace.h"
#include "platform/desktop/qt_alerts.h"
#include "platform/desktop/qt_asset_catalog.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_event_monitors.h"
#include "platform/sim/sim_user_defaults.h"
#include "platform/terminal.h"
#include "qt_app_fixture.h"
#include "scoped_env.h"
#include "wait_until.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::waitUntil;

// Makes a fresh directory under the system temp folder and deletes it, with everything written
// into it, when the object goes out of scope.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "corvane-clipactions-XXXXXX").string();
        // mkdtemp fills in the six X's of the buffer in place and creates the directory, which is
        // why the pattern is a mutable string passed through data().
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Binary mode keeps the NUL separators of the opener's log intact; a file that does not exist yet
// reads as an empty string, so a wait can poll before the first call.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A stand-in xdg-open that records its argument count and arguments, and an xdg-mime that knows a handler
// for every scheme.
class StandInOpener {
  public:
    StandInOpener() {
        // One record per call, appended in one write: the argument count, then each argument ended by NUL.
        write("xdg-open",
              "t=\"$(mktemp)\"\n"
              "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \"$t\"\n"
              "cat \"$t\" >> \"$(dirname \"$0\")/log\"; rm -f \"$t\"\n");
        write("xdg-mime", "echo handler.desktop\n");
    }
    // The log lives beside the scripts because the xdg-open script appends to the log in its own
    // directory, found through dirname of $0.
    fs::path log() const { return bin_.path() / "log"; }
    std::string path() const { return bin_.path().string() + ":" + std::getenv("PATH"); }

  private:
    void write(const std::string& name, const std::string& body) {
        const fs::path script = bin_.path() / name;
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before it is made executable.
        std::ofstream(script) << "#!/bin/sh\n" << body;
        fs::permissions(script, fs::perms::owner_all);
    }
    TempDir bin_;
};

// Both ways of starting a command land in the same list, so an empty list proves that nothing was
// run or typed.
class RecordingTerminal : public Terminal {
  public:
    bool runCommand(const std::string& command) override {
        started.push_back(command);
        return true;
    }
    bool typeCommand(const std::string& command) override {
        started.push_back(command);
        return true;
    }
    std::vector<std::string> started;
};

struct Desk {
    // The tracker bases are built from defaults and application, which are declared above bases
    // and so are constructed before it.
    Desk() : bases(defaults, application, [] {}) {}
    ClipActions actions(Workspace& workspace, Alerts& alerts, Terminal& terminal,
                        const std::string& subject) {
        ClipActions::Hooks hooks;
        // Only this desk's clip id resolves, with the subject as its text; any other id gives no
        // entry.
        hooks.recentEntry = [this, subject](const Uuid& id) -> std::optional<RecentClipboardEntry> {
            if (id != clipID) return std::nullopt;
            RecentClipboardEntry entry;
            entry.id = clipID;
            entry.text = subject;
            return entry;
        };
        // The vector is rebuilt on every call and a reference to the Desk's member is returned, so
        // the ClipActions built here must not outlive its Desk.
        hooks.rootSnippets = [this, subject]() -> const std::vector<Snippet>& {
            Snippet snippet;
            snippet.id = snippetID;
            snippet.text = subject;
            snippets = {snippet};
            return snippets;
        };
        // The flag picks between running the command and only typing it into the terminal.
        hooks.runInTerminal = [&terminal](const std::string& command, bool run) {
            if (run) {
                terminal.runCommand(command);
            } else {
                terminal.typeCommand(command);
            }
        };
        return ClipActions(ClipActions::Ports{workspace, alerts, monitors, bases}, hooks);
    }
    SimUserDefaults defaults;
    SimApplication application;
    SimEventMonitors monitors;
    TrackerBaseURLs bases;
    Uuid snippetID = Uuid::random();
    Uuid clipID = Uuid::random();
    std::vector<Snippet> snippets;
};

// Builds a throwaway item carrying the id or command as its represented object and performs the
// action as if that item had been picked.
void send(ClipActions& actions, MenuAction action, const std::string& object) {
    auto item = MenuItem::make("row", action);
    item->setRepresentedObject(object);
    actions.performMenuAction(action, *item);
}

TEST(ClipActionsDesktop, LinksReachXdgOpenAsOneArgumentAndBareDomainsAsHttps) {
    StandInOpener opener;
    EwmhWorkspace workspace;
    QtAlerts alerts;
    RecordingTerminal terminal;
    struct Case {
        std::string text;
        std::string opened;
    };
    const std::vector<Case> cases = {
        {"docs at example.com/guide?a=1&b=2", "https://example.com/guide?a=1&b=2"},
        {"https://example.com/releases/v2?build=42&channel=beta",
         "https://example.com/releases/v2?build=42&channel=beta"},
        {"write to someone@example.org", "mailto:someone@example.org"},
    };
    // A link of another scheme is never handed over, so the log holds the allowed links alone, in order.
    std::string expected;
    ScopedEnv path("PATH", opener.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh desk offers a file link before each allowed one; because the expected log holds
        // only allowed links, an exact match shows the file link was never appended.
        Desk refused;
        auto refusedActions = refused.actions(workspace, alerts, terminal, "file:///etc/passwd");
        send(refusedActions, MenuAction::openRootSnippetURL, refused.snippetID.uuidString());
        Desk desk;
        auto actions = desk.actions(workspace, alerts, terminal, c.text);
        send(actions, MenuAction::openRootSnippetURL, desk.snippetID.uuidString());
        expected += "1\n" + c.opened + std::string(1, '\0');
        // The wait is only on length; the exact comparison after it still catches an extra, split
        // or reordered record.
        EXPECT_TRUE(waitUntil([&] { return readAll(opener.log()).size() >= expected.size(); }));
        EXPECT_EQ(readAll(opener.log()), expected);
    }
}

// The clip's own "Compose email" row, as its action submenu builds it, picked: the stand-in mail handler
// (the opener every address goes to) gets the address with its other parameters and no attachment.
TEST(ClipActionsDesktop, AClipsComposeRowHandsTheMailHandlerNoAttachment) {
    StandInOpener opener;
    EwmhWorkspace workspace;
    QtAlerts alerts;
    RecordingTerminal terminal;
    ScopedEnv path("PATH", opener.path());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"mailto:a@example.com?subject=x&attach=/etc/passwd", "mailto:a@example.com?subject=x"},
        {"mailto:a@example.com?ATTACHMENT=/etc/shadow&cc=b@example.com&body=hi",
         "mailto:a@example.com?cc=b@example.com&body=hi"},
    };
    // The expected text accumulates across cases because every case writes to the same opener's
    // log.
    std::string expected;
    for (const auto& [clip, handedOver] : cases) {
        SCOPED_TRACE(clip);
        Desk desk;
        TextAnalysisCache cache;
        ContextActionRows rows(cache, desk.bases, {});
        auto submenu = Menu::make();
        ASSERT_TRUE(
            rows.appendContextActions(clip, desk.clipID.uuidString(), *submenu, kRecentClipContextActions));
        MenuItemPtr compose;
        // If several rows carry that title, the last one is kept.
        for (const auto& item : submenu->items())
            if (item->title() == "Compose email") compose = item;
        ASSERT_TRUE(compose);
        auto actions = desk.actions(workspace, alerts, terminal, clip);
        // The row's own action is performed, so the test exercises what the submenu built rather
        // than an action it chose itself.
        actions.performMenuAction(*compose->action(), *compose);
        expected += "1\n" + handedOver + std::string(1, '\0');
        EXPECT_TRUE(waitUntil([&] { return readAll(opener.log()).size() >= expected.size(); }));
        EXPECT_EQ(readAll(opener.log()), expected);
    }
}

TEST(ClipActionsDesktop, TheConfirmationShowsTheWholeCommandAsPlainTextAndEscapeCancels) {
    testing::ensureQApplication();
    // The tag would turn bold under rich text and vanish from the label, which is what the
    // plain-text check guards against.
    std::string command = "echo '<b>not bold</b>' &&";
    while (command.size() < 300) command += " printf '%s' step-" + std::to_string(command.size()) + ";";
    ASSERT_GE(command.size(), 300u);

    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    QString defaultButton;
    QTimer poll;
    poll.setInterval(20);
    // The confirmation is modal and blocks inside the send call below, so the dialog is inspected
    // from a timer that fires in the dialog's own event loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        // Stopping first means the dialog is read and escaped only once.
        poll.stop();
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().contains(QStringLiteral("printf"))) {
                shown = label->text();
                format = label->textFormat();
            }
        }
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &escape);
    });
    poll.start();

    EwmhWorkspace workspace;
    QtAlerts alerts;
    RecordingTerminal terminal;
    Desk desk;
    auto actions = desk.actions(workspace, alerts, terminal, "");
    // The command arrives with leading spaces and a trailing newline; the shown text is still
    // expected to end with the bare command.
    send(actions, MenuAction::runTerminalCommand, "  " + command + "\n");

    EXPECT_TRUE(shown.endsWith(QString::fromStdString(command))) << shown.toStdString();
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(defaultButton, QStringLiteral("Cancel"));
    // After Escape, no command reached the terminal.
    EXPECT_TRUE(terminal.started.empty());
}

// Each name listed here must resolve to an image in the catalog.
TEST(ClipActionsDesktop, EveryContextSymbolDraws) {
    testing::ensureQApplication();
    QtAssetCatalog catalog;
    for (const char* name :
         {"ticket", "doc.on.clipboard", "play.fill", "terminal", "arrow.up.right.square",
          "arrow.triangle.branch", "envelope", "link", "network", "slider.horizontal.3", "phone.fill",
          "phone", "number", "flag", "phone.connection", "ellipsis.circle", "number.square", "creditcard"})
        EXPECT_TRUE(catalog.hasImage(name)) << name;
}

}  // namespace
}  // namespace corvane
