// Copied text translated into English by the application core on the desktop ports, with the language
// recognizer and the translator wired as the executable wires them: a Spanish or French sentence copied
// with xclip shows its English translation in the status menu's translation row.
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
#include "paste/translated_row_view.h"
#include "platform/desktop/apertium_translator.h"
#include "platform/desktop/textcat_language_recognizer.h"
#include "qt_app_fixture.h"
#include "scoped_env.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;

// The engine as it is, except that a request's time-out does not stop it: on a machine starved of CPU a
// translation can take longer than the time-out, and its late answer still takes the row (as a late
// answer does), so the test waits on the row rather than on the machine's speed.
class PatientTranslator : public Translator {
  public:
    explicit PatientTranslator(ApertiumTranslator& engine) : engine_(engine) {}
    TranslationAvailability availability(const std::string& source, const std::string& target) override {
        return engine_.availability(source, target);
    }
    std::optional<std::string> translate(const std::string& source, const std::string& target,
                                         const std::string& text, const std::atomic<bool>&) override {
        const std::atomic<bool> never{false};
        return engine_.translate(source, target, text, never);
    }

  private:
    ApertiumTranslator& engine_;
};

struct TranslatingPorts : testing::DesktopAppPorts {
    using DesktopAppPorts::DesktopAppPorts;
    ApertiumTranslator engine;
    PatientTranslator translator{engine};
    TextcatLanguageRecognizer languageRecognizer{"/usr/share/libexttextcat/",
                                                 [this] { return engine.sourceLanguages(); }};
};

// The title of the translation submenu's first row: the translation, "No translation yet" or
// "Translating…".
std::string translationRow(const AppDelegate& delegate) {
    const auto row = translateSubmenuItem(*delegate.menu());
    if (!row || !row->submenu() || row->submenu()->items().empty()) return {};
    return row->submenu()->items().front()->title();
}

TEST(CopiedTextTranslation, SpanishAndFrenchSentencesShowInEnglish) {
    QApplication& qt = testing::ensureQApplication();
    const fs::path root = fs::temp_directory_path() / ("corvane-translation-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "runtime");
    fs::permissions(root / "runtime", fs::perms::owner_all);
    ScopedEnv home("HOME", root.string());
    ScopedEnv config("XDG_CONFIG_HOME", (root / "config").string());
    ScopedEnv data("XDG_DATA_HOME", (root / "data").string());
    ScopedEnv runtime("XDG_RUNTIME_DIR", (root / "runtime").string());
    ScopedEnv scratch("TMPDIR", (root / "runtime").string());
    // The locale's own language is English too: only the recognizer can tell what a copy is written in.
    ScopedEnv language("LANGUAGE", "en_US");

    TranslatingPorts ports(qt);
    ASSERT_TRUE(ports.languageRecognizer.isLoaded());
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
        {"Nous allons au marché avec nos enfants demain matin.", "market"},
        {"El perro come la manzana en la casa.", "apple"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(testing::copyWithXclip(c.text));
        // The row shows "Translating…" ("No translation yet" once the request timed out), then the
        // translation.
        std::string row;
        testing::waitUntil(
            [&] {
                row = translationRow(*delegate);
                return row.find(c.english) != std::string::npos;
            },
            std::chrono::seconds(120));
        EXPECT_NE(row.find(c.english), std::string::npos) << row;
        EXPECT_NE(row, c.text);
    }
    delegate->applicationWillTerminate();
    fs::remove_all(root);
}

}  // namespace
}  // namespace corvane
