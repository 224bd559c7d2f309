// The settings window on the desktop: an ordinary top-level window titled "Corvane Settings" with the
// window manager's decorations, hidden (never destroyed) when closed, hosting the settings root view.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "platform/asset_catalog.h"
#include "platform/screens.h"
#include "settings/settings_window.h"
#include "settings/views/settings_page.h"
#include "viewkit/qt_key_events.h"

class QKeyEvent;

namespace corvane {

class SettingsRootContentView;

// The physical key of a key event (the US key code of its position); from the keyboard position when
// the event carries one and `atPosition` tells it, else from Qt's key. Nothing for keys the settings
// window does not name.
std::optional<std::uint16_t> settingsWindowPhysicalKey(const QKeyEvent& event,
                                                       const KeyCodeAtPosition& atPosition = {});

// The window with the settings window's keys: Escape closes (also when a focused field passes it on);
// exactly Ctrl+W and Ctrl+period close; exactly Ctrl+A, X, C and V reach the focused text field under
// every layout; every other chord is left alone.
class ClosableSettingsWindow : public QWidget {
  public:
    explicit ClosableSettingsWindow(QWidget* parent = nullptr);
    void setWillClose(std::function<void()> handler) { willClose_ = std::move(handler); }
    // Names the keys of the chords by their keyboard position, under every layout.
    void setKeyCodeAtPosition(KeyCodeAtPosition atPosition) { atPosition_ = std::move(atPosition); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    bool handleChord(QKeyEvent* event);

    std::function<void()> willClose_;
    KeyCodeAtPosition atPosition_;
};

class QtSettingsWindow : public SettingsWindow {
  public:
    // `screens` (may be null: Qt's own screen under the pointer) places the window; `atPosition` names
    // the keys of its chords by their keyboard position.
    QtSettingsWindow(const SettingsPageRegistry& registry, const AssetCatalog* assets, const Screens* screens,
                     KeyCodeAtPosition atPosition = {});
    ~QtSettingsWindow() override;

    void resize(double width, double height) override;
    void setMinimumSize(double width, double height) override;
    void centre() override;
    void show() override;
    void hide() override;
    bool isVisible() const override;
    void raiseAndActivate() override;
    void setRootContent(SettingsRootSource source) override;
    void clearRootContent() override;
    void setWillCloseHandler(std::function<void()> handler) override;

    ClosableSettingsWindow* window() const { return window_.get(); }
    SettingsRootContentView* rootView() const { return rootView_; }

  private:
    const SettingsPageRegistry& registry_;
    const AssetCatalog* assets_;
    const Screens* screens_;
    std::unique_ptr<ClosableSettingsWindow> window_;
    SettingsRootContentView* rootView_ = nullptr;
};

}  // namespace corvane
