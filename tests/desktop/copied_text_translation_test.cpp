// Copied text translated into English by the application core on the desktop ports, with the language
// recognizer and the translator wired as the executable wires them: a Spanish or French sentence copied
// with xclip shows its English translation in the status menu's translation row, and a selection
// translated with the translate hot key shows it in the translation panel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include "app/app_delegate.h"
#include "app/app_ports_builder.h"
#include "corvane_session.h"
#include "desktop_app_ports.h"
#include "helper_window.h"
#include "paste/translated_row_view.h"
#include "paste/views/qt_translate_panel.h"
#include "patient_translator.h"
#include "platform/desktop/apertium_translator.h"
#include "platform/desktop/compact_language_recognizer.h"
#include "qt_app_fixture.h"
#include "scoped_env.h"
#include "tool_runs.h"
#include "wait_until.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;

struct TranslatingPorts : testing::DesktopAppPorts {
    using DesktopAppPorts::DesktopAppPorts;
    ApertiumTranslator engine;
    testing::PatientTranslator translator{engine};
    CompactLanguageRecognizer languageRecognizer{"/usr/share/libexttextcat/",
                                                 [this] { return engine.sourceLanguages(); }};
    std::function<std::unique_ptr<TranslatePanel>()> makeTranslatePanel = [] {
        return std::make_unique<QtTranslatePanel>(false);
    };
};

// The title of the translation submenu's first row: the translation, "No translation yet" or
// "Translating…".
std::string translationRow(const AppDelegate& delegate) {
    const auto row = translateSubmenuItem(*delegate.menu());
    if (!row || !row->submenu() || row->submenu()->items().empty()) return {};
    return row->submenu()->items().front()->title();
}

// The application core on the desktop ports, in a home of its own. The locale's own language is English
// too: only the recognizer can tell what a copy is written in.
class CopiedTextTranslation : public ::testing::Test {
  protected:
    CopiedTextTranslation()
        : root_(fs::temp_directory_path() / ("corvane-translation-" + std::to_string(::getpid()))),
          home_("HOME", (fs::remove_all(root_), fs::create_directories(root_ / "runtime"), root_.string())),
          config_("XDG_CONFIG_HOME", (root_ / "config").string()),
          data_("XDG_DATA_HOME", (root_ / "data").string()),
          runtime_("XDG_RUNTIME_DIR", (root_ / "runtime").string()),
          scratch_("TMPDIR", (root_ / "runtime").string()),
          language_("LANGUAGE", "en_US") {
        fs::permissions(root_ / "runtime", fs::perms::owner_all);
        ports_ = std::make_unique<TranslatingPorts>(testing::ensureQApplication());
        ports_->defaults.set("translationEnabled", true);
        ports_->defaults.set("translationTargetLanguageCode", std::string("en"));
        delegate_ = std::make_shared<AppDelegate>(appPortsFrom(*ports_));
        delegate_->applicationDidFinishLaunching();
    }
    ~CopiedTextTranslation() override {
        delegate_->applicationWillTerminate();
        delegate_.reset();
        ports_.reset();
        fs::remove_all(root_);
    }

    // Waits for `shown()` to hold what is expected: a text holding `part`, or `asWritten` itself. On a
    // machine starved of CPU a translation can take longer than the time-out; its late answer still
    // shows, so the wait is long.
    static std::string waitForShown(const std::function<std::string()>& shown, const char* part,
                                    const std::string& asWritten) {
        std::string now;
        testing::waitUntil(
            [&] {
                now = shown();
                return part ? now.find(part) != std::string::npos : now == asWritten;
            },
            std::chrono::seconds(120));
        return now;
    }

    // Waits until `helper` is ready, focused and the frontmost application, then takes its focused
    // element as the hot key's would be taken.
    void takeFocusOf(const testing::HelperWindow& helper) {
        ASSERT_TRUE(testing::waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));
        ASSERT_TRUE(testing::waitUntil([&] {
            const auto front = ports_->workspace.frontmostApplication();
            return front && front->processIdentifier == helper.pid();
        }));
        delegate_->pasteRoad().focusTracker().captureFocusedElement(false);
    }

    fs::path root_;
    ScopedEnv home_, config_, data_, runtime_, scratch_, language_;
    std::unique_ptr<TranslatingPorts> ports_;
    std::shared_ptr<AppDelegate> delegate_;
};

// A text in its target's language, or whose language cannot be told, shows as written; one that an
// installed pair translates from shows its translation.
struct TargetCase {
    const char* text;
    const char* target;
    const char* translated;  // a word only the translation holds; none: shown as written
};
const TargetCase kTargetCases[] = {
    {"Good morning, my friend.", "es", "Buenos"},
    {"Good night, my friends.", "es", "amigos"},
    {"Nous allons visiter le musée avec nos enfants demain matin.", "en", "museum"},
    {"see you tomorrow", "en", nullptr},
    {"mike mike sierra quebec golf india charlie", "en", nullptr},
    {"delta four", "en", nullptr},
    {"Mi abuela vive en una casa grande cerca del mar.", "en", "grandmother"},
    {"Nous allons au marché avec nos enfants demain matin.", "en", "market"},
    {"El perro come la manzana en la casa.", "en", "apple"},
};

TEST_F(CopiedTextTranslation, TheMenuRowShowsEachCopyTranslatedOrAsWrittenForItsTarget) {
    for (const auto& c : kTargetCases) {
        SCOPED_TRACE(std::string(c.text) + " -> " + c.target);
        ports_->defaults.set("translationTargetLanguageCode", std::string(c.target));
        const auto stagesBefore = ports_->engine.runningProcesses();
        ASSERT_TRUE(testing::copyWithXclip(c.text));
        // "Translating…" first, then the translation or the text as written; never "No translation yet".
        const std::string row =
            waitForShown([&] { return translationRow(*delegate_); }, c.translated, c.text);
        if (c.translated) {
            EXPECT_NE(row.find(c.translated), std::string::npos) << row;
        } else {
            EXPECT_EQ(row, c.text);
            // The translator was not asked: no stage was started for the text.
            EXPECT_EQ(ports_->engine.runningProcesses(), stagesBefore);
        }
    }
}

TEST_F(CopiedTextTranslation, TheHotKeyPanelShowsEachSelectionTranslatedOrAsWrittenForItsTarget) {
    auto& hotKey = delegate_->pasteRoad().translateHotKey();
    const auto body = [&] { return hotKey.translatePanelContentView().body; };
    for (const auto& c : kTargetCases) {
        SCOPED_TRACE(std::string(c.text) + " -> " + c.target);
        ports_->defaults.set("translationTargetLanguageCode", std::string(c.target));
        testing::HelperWindow helper({"translate hot key", c.text});
        ASSERT_NO_FATAL_FAILURE(takeFocusOf(helper));
        hotKey.handleTranslateHotKey();
        EXPECT_TRUE(hotKey.isPanelVisible());
        const std::string shown = waitForShown(body, c.translated, c.text);
        if (c.translated) {
            EXPECT_NE(shown.find(c.translated), std::string::npos) << shown;
        } else {
            EXPECT_EQ(shown, c.text);
        }
        hotKey.closeTranslateHotKeyPanel();
    }
}

// Nothing selected: the clipboard keeps its text, and that text is translated and shown.
TEST_F(CopiedTextTranslation, TheHotKeyWithNothingSelectedShowsTheClipboardsTextTranslated) {
    ASSERT_TRUE(testing::copyWithXclip("El perro come la manzana en la casa."));
    ASSERT_NE(waitForShown([&] { return translationRow(*delegate_); }, "apple", {}).find("apple"),
              std::string::npos);
    auto& hotKey = delegate_->pasteRoad().translateHotKey();
    testing::HelperWindow helper({"nothing selected", ""});
    ASSERT_NO_FATAL_FAILURE(takeFocusOf(helper));
    hotKey.handleTranslateHotKey();
    const std::string shown =
        waitForShown([&] { return hotKey.translatePanelContentView().body; }, "apple", {});
    EXPECT_NE(shown.find("apple"), std::string::npos) << shown;
    EXPECT_EQ(testing::clipboardText(), "El perro come la manzana en la casa.");
    hotKey.closeTranslateHotKeyPanel();
}

}  // namespace
}  // namespace corvane
