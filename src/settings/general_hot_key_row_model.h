// What a hot-key row does, without its widgets: the text it shows, its record button, the recorded
// chord handed to the binding one main-loop turn after its key, and the clear button. The row owns its
// recorder, which refuses chords no global hot key may have (Shift alone, or no modifier).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/application.h"
#include "platform/event_monitors.h"
#include "platform/main_loop.h"
#include "preferences/setting_binding.h"
#include "settings/hot_key_grab_pause.h"
#include "snippets/shortcut_recorder.h"

namespace corvane {

struct HotKeyRowServices {
    EventMonitors& monitors;
    Application& application;
    MainLoop& mainLoop;
    // Shared by every hot-key row; none leaves the grabs alone.
    HotKeyGrabPause* grabPause = nullptr;
    // Whether the hot key of the row at an index (the Shortcuts page's order) is dead because another
    // application holds its chord; none: never.
    std::function<bool(std::size_t row)> inUseElsewhere = {};
    // Whether the X server refused a chord the last time a hot key tried it (another application holds
    // it); none: never.
    std::function<bool(const SnippetShortcut&)> refusedElsewhere = {};
};

class GeneralHotKeyRowModel {
  public:
    GeneralHotKeyRowModel(SettingBinding<SnippetShortcut> shortcut, std::function<void()> onClear,
                          HotKeyRowServices services, std::size_t row = 0);
    // Stops a recording (its grabs come back); a recorded chord still on its way is dropped.
    ~GeneralHotKeyRowModel();
    GeneralHotKeyRowModel(const GeneralHotKeyRowModel&) = delete;
    GeneralHotKeyRowModel& operator=(const GeneralHotKeyRowModel&) = delete;

    // "Press a shortcut…" while recording, else the bound chord with Linux names ("Super+Shift+V").
    static std::string shortcutText(const SnippetShortcut& shortcut, bool recording);
    std::string shortcutText() const;
    // True while the row's hot key could not be registered because another application holds it, and
    // after a recorded chord was refused for that reason (until the next recording; the row shows its
    // previous chord meanwhile).
    bool isInUseElsewhere() const;
    // The chord another application holds, as the row names it (the refused one after a spring-back);
    // empty while the row's hot key is not in use elsewhere.
    std::string inUseShortcutText() const;
    // The note beside the chord while the row is in use elsewhere: a plain "In use by another
    // application" when the chord shown is the dead one; after a spring-back it names the refused chord,
    // since the chord shown beside it is the previous one, which still works.
    std::string inUseText() const;
    // "Record" while idle, "Cancel" while recording.
    std::string recordButtonTitle() const;

    // Starts recording when idle; stops (changing nothing) when recording.
    void toggleRecording();
    // Calls the clear callback; a running recording goes on.
    void clear();
    // The recorder's handler: none changes nothing; a chord reaches the binding on the next main-loop
    // turn, unless the row is gone by then.
    void applyRecordedShortcut(const std::optional<SnippetShortcut>& shortcut);

    bool isRecording() const { return recorder_.isRecording.get(); }
    ShortcutRecorder& recorder() { return recorder_; }
    // Runs whenever what the row shows may have changed (recording started or ended). When a recording
    // starts it runs before the global hot keys are released; when one ends, after they are back.
    std::function<void()> onChange;

  private:
    void recordingChanged(bool recording);

    SettingBinding<SnippetShortcut> shortcut_;
    std::function<void()> onClear_;
    HotKeyRowServices services_;
    std::size_t row_;
    // The last recorded chord, refused because another application holds it.
    std::optional<SnippetShortcut> refusedAsTaken_;
    bool pausing_ = false;
    std::shared_ptr<GeneralHotKeyRowModel*> self_;
    ShortcutRecorder recorder_;
    Published<bool>::ObserverId recordingObserver_;
};

}  // namespace corvane
