// The translate hot key over a Tk entry, an application that keeps the clipboard: from its second copy
// on, Tk takes the copy into its own buffer without claiming the selection again. Each press over a new
// selection there still shows that selection's translation in the panel. The application core runs in
// the test's process on the desktop ports, with its hot keys, translator and panel as the executable
// wires them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "app/app_ports_builder.h"
#include "desktop_app_ports.h"
#include "paste/views/qt_translate_panel.h"
#include "patient_translator.h"
#include "platform/desktop/apertium_translator.h"
#include "platform/desktop/compact_language_recognizer.h"
#include "platform/desktop/x11_hot_keys.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"
#include "scoped_env.h"
#include "tk_entry_window.h"

// Xlib last: its macros must not meet the Qt headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::holdKeysOnXTest;
using testing::ScopedEnv;
using testing::waitUntil;

// The panel the executable shows, with every content it is given kept for the test to read.
class RecordedPanel : public TranslatePanel {
  public:
    explicit RecordedPanel(std::vector<TranslatePanelContent>& shown) : shown_(shown) {}
    PanelSize setContent(const TranslatePanelContent& content) override {
        shown_.push_back(content);
        return panel_.setContent(content);
    }
    PanelFrame frame() const override { return panel_.frame(); }
    void setFrame(const PanelFrame& frame) override { panel_.setFrame(frame); }
    void orderFront() override { panel_.orderFront(); }
    void orderOut() override { panel_.orderOut(); }
    bool isVisible() const override { return panel_.isVisible(); }
    ScreenPoint pointerLocation() const override { return panel_.pointerLocation(); }
    bool isUnderPointer() const override { return panel_.isUnderPointer(); }

  private:
    std::vector<TranslatePanelContent>& shown_;
    QtTranslatePanel panel_{false};
};

struct HotKeyTranslationPorts : testing::DesktopAppPorts {
    using DesktopAppPorts::DesktopAppPorts;
    X11HotKeys hotKeys;
    ApertiumTranslator engine;
    testing::PatientTranslator translator{engine};
    CompactLanguageRecognizer languageRecognizer{"/usr/share/libexttextcat/",
                                                 [this] { return engine.sourceLanguages(); }};
    std::vector<TranslatePanelContent> shown;
    std::function<std::unique_ptr<TranslatePanel>()> makeTranslatePanel = [this] {
        return std::make_unique<RecordedPanel>(shown);
    };
};

TEST(KeptClipboardTranslation, EachPressOverANewSelectionInTkShowsItsTranslation) {
    QApplication& qt = testing::ensureQApplication();
    const fs::path root =
        fs::temp_directory_path() / ("corvane-kept-translation-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "runtime");
    fs::permissions(root / "runtime", fs::perms::owner_all);
    ScopedEnv home("HOME", root.string());
    ScopedEnv config("XDG_CONFIG_HOME", (root / "config").string());
    ScopedEnv data("XDG_DATA_HOME", (root / "data").string());
    ScopedEnv runtime("XDG_RUNTIME_DIR", (root / "runtime").string());
    ScopedEnv scratch("TMPDIR", (root / "runtime").string());
    ScopedEnv language("LANGUAGE", "en_US");
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);

    HotKeyTranslationPorts ports(qt);
    ports.defaults.set("translationEnabled", true);
    ports.defaults.set("translationTargetLanguageCode", std::string("en"));
    auto delegate = std::make_shared<AppDelegate>(appPortsFrom(ports));
    delegate->applicationDidFinishLaunching();

    struct Case {
        const char* text;
        const char* english;  // a word only the English translation holds
    };
    const Case cases[] = {
        {"Mi abuela vive en una casa grande cerca del mar.", "grandmother"},
        {"El perro come la manzana en la casa.", "apple"},
        {"Mi hermano lee un libro en la biblioteca.", "book"},
    };
    std::vector<std::string> texts;
    for (const auto& c : cases) texts.emplace_back(c.text);
    testing::TkEntryWindow entry("tk translated", texts);
    ASSERT_TRUE(waitUntil([&] { return entry.isReady(); }));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(testing::typeKey("F5"));
        ASSERT_TRUE(waitUntil([&] { return entry.text() == c.text; })) << entry.text();
        const std::size_t before = ports.shown.size();
        holdKeysOnXTest(display, {"Super_L", "Shift_L", "t"}, 0.15);
        // The panel says "Translating…" first, then shows the translation.
        std::string body;
        waitUntil(
            [&] {
                body = ports.shown.size() > before ? ports.shown.back().body : std::string();
                return body.find(c.english) != std::string::npos;
            },
            std::chrono::seconds(120));
        EXPECT_NE(body.find(c.english), std::string::npos) << body << "\n" << entry.keys();
        // Closed as Escape closes it, so that the next press shows it afresh.
        delegate->pasteRoad().translateHotKey().closeTranslateHotKeyPanel();
    }
    delegate->applicationWillTerminate();
    XCloseDisplay(display);
    fs::remove_all(root);
}

}  // namespace
}  // namespace corvane
