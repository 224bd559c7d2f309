// A snippet page model over a real store in a temporary folder, a scripted recorder and a main loop
// whose posted blocks the test runs when it chooses.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/sim/sim_file_dialogs.h"
#include "settings_test_support.h"
#include "snippetsettings/snippet_page_model.h"

namespace corvane::testing {

class ScriptedRecorder : public ShortcutRecording {
  public:
    bool isRecording() const override { return recording_; }
    // An earlier session is stopped first, so its handler is dropped and observers hear false and
    // then true. starts counts every call.
    void start(Handler handler) override {
        stop();
        handler_ = std::move(handler);
        set(true);
        ++starts;
    }
    void stop() override {
        handler_ = nullptr;
        set(false);
    }
    // Ids count up from 1 and are never reused, so removing one observer cannot remove another.
    ObserverId observeRecording(std::function<void(bool)> observer) override {
        observers_.emplace_back(++last_, std::move(observer));
        return last_;
    }
    void removeRecordingObserver(ObserverId id) override {
        std::erase_if(observers_, [&](const auto& entry) { return entry.first == id; });
    }
    // The user typed a combination (or Escape, for none): the handler runs while still recording.
    void record(std::optional<SnippetShortcut> shortcut) {
        // The handler is copied before the call, so a handler that stops or restarts the recorder
        // does not destroy the function while it runs.
        auto handler = handler_;
        if (handler) handler(std::move(shortcut));
        stop();
    }
    int starts = 0;

  private:
    void set(bool value) {
        recording_ = value;
        // The list is copied before notifying, so an observer that removes itself during the call
        // leaves the loop intact.
        auto observers = observers_;
        for (auto& [id, observer] : observers) observer(value);
    }
    bool recording_ = false;
    Handler handler_;
    std::vector<std::pair<ObserverId, std::function<void(bool)>>> observers_;
    ObserverId last_ = 0;
};

// dataChanged counts the view model's change callback, and snippetsCreated counts its
// recordSnippetCreated service. Members are built in declaration order, so viewModel, recorder and
// dialogs exist before page is made from them.
struct PageFixture : SettingsFixture {
    int dataChanged = 0;
    std::vector<std::function<void()>> posted;
    std::shared_ptr<SettingsViewModel> viewModel = std::make_shared<SettingsViewModel>(
        store, SettingsSelection::of(SettingsPageKind::root), updates, [this] { ++dataChanged; },
        SettingsViewModel::Services{.supportPreferences = supportPreferences,
                                    .application = application,
                                    .recordSnippetCreated = [this] { ++snippetsCreated; }});
    std::shared_ptr<ScriptedRecorder> recorder = std::make_shared<ScriptedRecorder>();
    SimFileDialogs dialogs;
    std::shared_ptr<SnippetPageModel> page = SnippetPageModel::make(
        viewModel, AppThemePreset::coffee, recorder,
        SnippetPageModel::Ports{
            .post = [this](std::function<void()> block) { posted.push_back(std::move(block)); },
            .dialogs = &dialogs,
            .locale = "en_US",
            .background = nullptr,
            .prepareForLibrary = nullptr});

    void runPosted() {
        // The queue is taken before running, so blocks posted by these blocks wait for the next
        // call.
        auto blocks = std::move(posted);
        posted.clear();
        for (auto& block : blocks) block();
    }
    Uuid addRoot(const std::string& text, const std::string& title = {}) {
        EXPECT_TRUE(store->addRootSnippet(text, title.empty() ? std::nullopt : std::optional(title)));
        viewModel->reloadSnippets();
        // The store puts a new root snippet first, so front() is the one just added.
        return store->rootSnippets().front().id;
    }
    Uuid addGroup(const std::string& name) {
        EXPECT_TRUE(store->createGroup(name));
        viewModel->reloadSnippets();
        // A new group goes last, so back() is the one just created.
        return store->groups().back().id;
    }
    // A write of "snippets.json" fails from now on: a folder stands where the file goes.
    void breakSaving() {
        // Any existing file is removed first; otherwise it would stand in the way of creating the
        // folder.
        std::filesystem::remove(folder.path() / "snippets.json");
        std::filesystem::create_directories(folder.path() / "snippets.json");
    }
    // remove_all, because breakSaving left a folder there.
    void repairSaving() { std::filesystem::remove_all(folder.path() / "snippets.json"); }
};

}  // namespace corvane::testing
