#include "settings/general_hot_key_row_model.h"

#include "paste/hot_key_shortcuts.h"
#include "texts/catalogue.h"

namespace corvane {

GeneralHotKeyRowModel::GeneralHotKeyRowModel(SettingBinding<SnippetShortcut> shortcut,
                                             std::function<void()> onClear, HotKeyRowServices services,
                                             std::size_t row)
    : shortcut_(std::move(shortcut)),
      onClear_(std::move(onClear)),
      services_(services),
      row_(row),
      self_(std::make_shared<GeneralHotKeyRowModel*>(this)),
      recorder_(services.monitors, services.application, [](const SnippetShortcut& chord) {
          return isAcceptableGlobalHotKey(chord.modifiersRawValue);
      }) {
    recordingObserver_ =
        recorder_.isRecording.observe([this](bool recording) { recordingChanged(recording); });
}

GeneralHotKeyRowModel::~GeneralHotKeyRowModel() {
    onChange = nullptr;
    recorder_.stop();
    recorder_.isRecording.removeObserver(recordingObserver_);
    self_.reset();
}

std::string GeneralHotKeyRowModel::shortcutText(const SnippetShortcut& shortcut, bool recording) {
    if (recording) return texts::settingsPressShortcut();
    return hotKeyDisplayString(shortcut);
}

bool GeneralHotKeyRowModel::isInUseElsewhere() const {
    if (isRecording()) return false;
    return refusedAsTaken_ || (services_.inUseElsewhere && services_.inUseElsewhere(row_));
}

std::string GeneralHotKeyRowModel::shortcutText() const {
    return shortcutText(shortcut_.get ? shortcut_.get() : SnippetShortcut{}, isRecording());
}

std::string GeneralHotKeyRowModel::inUseShortcutText() const {
    if (!isInUseElsewhere()) return {};
    if (refusedAsTaken_) return hotKeyDisplayString(*refusedAsTaken_);
    return shortcutText();
}

std::string GeneralHotKeyRowModel::inUseText() const {
    if (!isInUseElsewhere()) return {};
    if (refusedAsTaken_) return hotKeyDisplayString(*refusedAsTaken_) + ": " + texts::settingsHotkeyInUse();
    return texts::settingsHotkeyInUse();
}

std::string GeneralHotKeyRowModel::recordButtonTitle() const {
    return isRecording() ? texts::actionCancel() : texts::settingsRecordShortcut();
}

void GeneralHotKeyRowModel::toggleRecording() {
    if (isRecording()) {
        recorder_.stop();
        return;
    }
    refusedAsTaken_.reset();
    recorder_.start([this](const std::optional<SnippetShortcut>& chord) { applyRecordedShortcut(chord); });
}

void GeneralHotKeyRowModel::clear() {
    if (onClear_) onClear_();
    // Clearing stores a default and registers the grabs again, which a running recording must not see.
    if (services_.grabPause) services_.grabPause->reassert();
    if (onChange) onChange();
}

void GeneralHotKeyRowModel::applyRecordedShortcut(const std::optional<SnippetShortcut>& shortcut) {
    if (!shortcut) return;
    std::weak_ptr<GeneralHotKeyRowModel*> weak = self_;
    services_.mainLoop.post([weak, chord = *shortcut] {
        auto self = weak.lock();
        if (!self) return;
        GeneralHotKeyRowModel& row = **self;
        if (row.shortcut_.set) row.shortcut_.set(chord);
        // A chord another application holds would leave the hot key dead: the binding refuses it and
        // keeps the chord it had, so the row springs back to that one, and says why.
        const bool refused = row.shortcut_.get && !(row.shortcut_.get() == chord);
        if (refused && row.services_.refusedElsewhere && row.services_.refusedElsewhere(chord))
            row.refusedAsTaken_ = chord;
        if (row.services_.grabPause) row.services_.grabPause->reassert();
        if (row.onChange) row.onChange();
    });
}

void GeneralHotKeyRowModel::recordingChanged(bool recording) {
    // The row holds the keyboard (its view does, on the change) before the grabs are released and lets
    // it go only after they are back, so no chord slips between the two to another application.
    if (recording && onChange) onChange();
    if (services_.grabPause && recording != pausing_) {
        pausing_ = recording;
        if (recording)
            services_.grabPause->begin();
        else
            services_.grabPause->end();
    }
    if (!recording && onChange) onChange();
}

}  // namespace corvane
