// The pieces the settings tests share: a snippet library in a temporary folder, a recording update
// provider and the simulated ports, wired into a settings controller over a recording delegate.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/sim/sim_alerts.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_user_defaults.h"
#include "recording_settings_delegate.h"
#include "settings/settings_root_controller.h"

namespace corvane::testing {

// Creates a fresh directory under the system temporary path, named from the process id and a
// counter shared by every instance, and removes it with its contents when destroyed.
class TempFolder {
  public:
    TempFolder() {
        // Static and atomic, so two folders made in one process get different names even from
        // different threads, e.g. "corvane-settings-4242-0" and then "corvane-settings-4242-1".
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("corvane-settings-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Clears whatever an earlier run with the same process id left at this path, so the folder
        // always starts empty.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// An update provider whose answers come from public fields a test sets, counting check requests in
// checks; start does nothing.
class RecordingUpdateProvider : public UpdateProvider {
  public:
    bool canConfigure = true;
    bool enabled = false;
    int checks = 0;
    bool canConfigureAutoUpdates() const override { return canConfigure; }
    bool autoUpdateEnabled() const override { return enabled; }
    void setAutoUpdateEnabled(bool value) override { enabled = value; }
    void start() override {}
    void checkForUpdatesNow() override { ++checks; }
};

// Members are built in declaration order, so the folder exists before the store is pointed at its
// snippets.json, defaults exists before the preferences and delegate that take it, and the
// controller is made last from all of them.
struct SettingsFixture {
    TempFolder folder;
    SimUserDefaults defaults;
    SimAlerts alerts;
    SimApplication application;
    SupportPreferences supportPreferences{defaults};
    std::shared_ptr<SnippetStore> store =
        std::make_shared<SnippetStore>(folder.path() / "snippets.json", Date::fromSecondsSince1970(0));
    std::shared_ptr<RecordingUpdateProvider> updates = std::make_shared<RecordingUpdateProvider>();
    std::shared_ptr<RecordingSettingsDelegate> delegate =
        std::make_shared<RecordingSettingsDelegate>(defaults);
    int snippetsCreated = 0;
    // The creation callback bumps this fixture's snippetsCreated, so tests can count snippets the
    // controller reports as created.
    std::shared_ptr<SettingsRootController> controller = SettingsRootController::make(
        delegate, store, updates,
        SettingsRootController::Ports{defaults, alerts, application, supportPreferences},
        [this] { ++snippetsCreated; });
};

}  // namespace corvane::testing
