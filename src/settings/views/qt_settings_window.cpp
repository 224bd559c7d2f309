/*
 * Hosts the settings window and handles its keyboard chords. A key event is first named by its
 * physical position with settingsWindowPhysicalKey, then settingsWindowKeyEquivalent turns the key
 * and modifiers into an action. handleChord then either closes the window or sends an editing
 * action to the focused text field. The shortcut-override step claims close chords before a child
 * control can consume them. QtSettingsWindow owns the top-level ClosableSettingsWindow, places it
 * on a screen, and hosts one SettingsRootContentView at a time, retiring the old one before adding
 * the next.
 */
#include "settings/views/qt_settings_window.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cmath>

#include "settings/settings_window_keys.h"
#include "settings/views/settings_root_content_view.h"
#include "texts/catalogue.h"
#include "viewkit/qt_key_events.h"

namespace corvane {
namespace {

// Fallback naming from the key Qt reports after the layout is applied, used when no position code
// is found. Only the seven keys the window acts on are named; everything else yields nothing.
std::optional<std::uint16_t> keyOfQtKey(int key) {
    switch (key) {
        case Qt::Key_Escape:
            return SettingsWindowKey::Escape;
        case Qt::Key_W:
            return SettingsWindowKey::W;
        case Qt::Key_Period:
            return SettingsWindowKey::Period;
        case Qt::Key_A:
            return SettingsWindowKey::A;
        case Qt::Key_X:
            return SettingsWindowKey::X;
        case Qt::Key_C:
            return SettingsWindowKey::C;
        case Qt::Key_V:
            return SettingsWindowKey::V;
        default:
            return std::nullopt;
    }
}

// Runs an editing chord on the focused text field; false when no text field has the focus.
bool sendToTextField(QWidget* focus, SettingsWindowKeyAction action) {
    // A spin box handles select-all itself. For cut, copy and paste, the focus moves to its inner
    // line edit so the branch below can handle them. If no line edit is found, focus becomes null,
    // every cast below fails, and the result is false.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus)) {
        if (action == SettingsWindowKeyAction::selectAll) {
            spin->selectAll();
            return true;
        }
        focus = spin->findChild<QLineEdit*>();
    }
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        switch (action) {
            case SettingsWindowKeyAction::selectAll:
                line->selectAll();
                return true;
            case SettingsWindowKeyAction::cut:
                line->cut();
                return true;
            case SettingsWindowKeyAction::copy:
                line->copy();
                return true;
            case SettingsWindowKeyAction::paste:
                line->paste();
                return true;
            // Any action other than the four editing ones is not a text action, so the chord stays
            // unhandled.
            default:
                return false;
        }
    }
    // QTextEdit and QPlainTextEdit share these slot names but no base class that declares them, so
    // one generic lambda serves both.
    auto run = [action](auto* edit) {
        switch (action) {
            case SettingsWindowKeyAction::selectAll:
                edit->selectAll();
                return true;
            case SettingsWindowKeyAction::cut:
                edit->cut();
                return true;
            case SettingsWindowKeyAction::copy:
                edit->copy();
                return true;
            case SettingsWindowKeyAction::paste:
                edit->paste();
                return true;
            default:
                return false;
        }
    };
    if (auto* text = qobject_cast<QTextEdit*>(focus)) return run(text);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) return run(plain);
    // Any other focused widget, or no focus at all, leaves the chord unhandled.
    return false;
}

}  // namespace

std::optional<std::uint16_t> settingsWindowPhysicalKey(const QKeyEvent& event,
                                                       const KeyCodeAtPosition& atPosition) {
    // Escape is taken from Qt's key before the position lookup, so it is recognised whatever the
    // position lookup would say.
    if (event.key() == Qt::Key_Escape) return SettingsWindowKey::Escape;
    // A zero scan code means the event carries no position. In that case, with no lookup set, or
    // when the lookup returns nothing, Qt's key decides. With the lookup, Ctrl plus the key in W's
    // position is named W even on a layout that types another letter there.
    if (event.nativeScanCode() != 0 && atPosition) {
        if (auto code = atPosition(event.nativeScanCode())) return code;
    }
    return keyOfQtKey(event.key());
}

// Created with Qt::Window, so it is top-level even if given a parent.
ClosableSettingsWindow::ClosableSettingsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QString::fromStdString(texts::settingsWindowTitle()));
    setWindowIcon(QIcon(QStringLiteral(":/icons/MenuIcon.Corvane.corvane.svg")));
    // Closing must not delete the widget, because QtSettingsWindow owns it through a unique_ptr.
    // Closing it as the last visible window must not quit the application either.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
}

// Returns true when the chord was consumed: either a close, or an editing action that a text field
// accepted. An unconsumed chord goes on to keyPressEvent's key-down check and then to the base
// handler.
bool ClosableSettingsWindow::handleChord(QKeyEvent* event) {
    const auto key = settingsWindowPhysicalKey(*event, atPosition_);
    if (!key) return false;
    const auto action = settingsWindowKeyEquivalent(*key, modifierFlagsFromQt(event->modifiers()));
    switch (action) {
        case SettingsWindowKeyAction::none:
            return false;
        case SettingsWindowKeyAction::close:
            close();
            return true;
        default:
            // focusWidget may be null; sendToTextField then returns false.
            return sendToTextField(QApplication::focusWidget(), action);
    }
}

bool ClosableSettingsWindow::event(QEvent* event) {
    // A chord the focused control did not take comes here as a shortcut override first; taking it
    // makes the key press come to the window, under every layout.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const auto physical = settingsWindowPhysicalKey(*key, atPosition_);
        // Only close chords are claimed here. Editing chords stay with the focused control, which
        // may handle them itself before they ever reach the window.
        if (physical && settingsWindowKeyEquivalent(*physical, modifierFlagsFromQt(key->modifiers())) ==
                            SettingsWindowKeyAction::close) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void ClosableSettingsWindow::keyPressEvent(QKeyEvent* event) {
    if (handleChord(event)) {
        event->accept();
        return;
    }
    // settingsWindowKeyDown judges the key without any chord. This lets a close key that
    // handleChord left alone still close the window.
    if (const auto key = settingsWindowPhysicalKey(*event, atPosition_);
        key && settingsWindowKeyDown(*key) == SettingsWindowKeyAction::close) {
        event->accept();
        close();
        return;
    }
    // Keys nobody claimed go to the base handler.
    QWidget::keyPressEvent(event);
}

void ClosableSettingsWindow::closeEvent(QCloseEvent* event) {
    // The owner is told before the window hides. Because the event is always accepted, a close can
    // never be refused here.
    if (willClose_) willClose_();
    event->accept();  // hidden, not destroyed
}

// registry_ is kept as a reference, so the registry must outlive this window.
QtSettingsWindow::QtSettingsWindow(const SettingsPageRegistry& registry, const AssetCatalog* assets,
                                   const Screens* screens, KeyCodeAtPosition atPosition)
    : registry_(registry),
      assets_(assets),
      screens_(screens),
      window_(std::make_unique<ClosableSettingsWindow>()) {
    window_->setKeyCodeAtPosition(std::move(atPosition));
    // No margins or spacing, so the root view added later fills the window.
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

QtSettingsWindow::~QtSettingsWindow() {
    // Runs before the members are destroyed, so the root view is retired while window_, its
    // parent, still exists.
    clearRootContent();
}

void QtSettingsWindow::resize(double width, double height) {
    // Sizes arrive as doubles and are rounded to whole pixels; for example, 719.5 becomes 720.
    window_->resize(int(std::round(width)), int(std::round(height)));
}

void QtSettingsWindow::setMinimumSize(double width, double height) {
    window_->setMinimumSize(int(std::round(width)), int(std::round(height)));
}

void QtSettingsWindow::centre() {
    const QSize size = window_->size();
    if (screens_ != nullptr) {
        const DesktopCoordinates coordinates = screens_->desktopCoordinates();
        const QPoint cursor = QCursor::pos();
        const ScreenSize windowSize{double(size.width()), double(size.height())};
        // The cursor is converted into placement coordinates, centredWindowOrigin picks an origin
        // on the screens for it, and the result is converted back into Qt's top-left. When no
        // origin comes back, the Qt fallback below runs.
        if (auto origin = centredWindowOrigin(
                screens_->screens(),
                coordinates.toPlacement(ScreenPoint{double(cursor.x()), double(cursor.y())}), windowSize)) {
            const ScreenPoint topLeft = coordinates.windowTopLeft(*origin, windowSize);
            window_->move(int(std::round(topLeft.x)), int(std::round(topLeft.y)));
            return;
        }
    }
    // The fallback uses Qt's screen under the cursor, else the primary screen; with neither, the
    // window stays where it is. For example, an available area at 0,25 of 1920×1055 and an 800×600
    // window give (1920−800)/2 = 560 and 25+(1055−600)/2 = 25+227 = 252.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect visible = screen->availableGeometry();
    window_->move(visible.x() + (visible.width() - size.width()) / 2,
                  visible.y() + (visible.height() - size.height()) / 2);
}

void QtSettingsWindow::show() {
    window_->show();
}

void QtSettingsWindow::hide() {
    window_->hide();
}

bool QtSettingsWindow::isVisible() const {
    return window_->isVisible();
}

void QtSettingsWindow::raiseAndActivate() {
    // A minimised window is restored first, since raising alone would leave it minimised.
    if (window_->isMinimized()) window_->showNormal();
    window_->raise();
    // Asks the window manager for the focus (_NET_ACTIVE_WINDOW with the time of the last user event).
    window_->activateWindow();
    // When a root view exists, keyboard focus goes to its sidebar.
    if (rootView_ != nullptr) rootView_->sidebar()->setFocus(Qt::ActiveWindowFocusReason);
}

void QtSettingsWindow::setRootContent(SettingsRootSource source) {
    // The previous root view is retired before the new one is built, so at most one ever sits in
    // the layout.
    clearRootContent();
    rootView_ = new SettingsRootContentView(std::move(source), registry_, assets_, window_.get());
    window_->layout()->addWidget(rootView_);
    // The sidebar takes focus at once, so keyboard navigation starts there.
    rootView_->sidebar()->setFocus(Qt::OtherFocusReason);
}

void QtSettingsWindow::clearRootContent() {
    if (rootView_ == nullptr) return;
    SettingsRootContentView* leaving = rootView_;
    // rootView_ is nulled before retire, so nothing reached from retire sees the leaving view as
    // current. The view is hidden at once and freed on a later event-loop pass, which lets a call
    // already running inside it return first.
    rootView_ = nullptr;
    leaving->retire();
    leaving->hide();
    leaving->deleteLater();
}

void QtSettingsWindow::setWillCloseHandler(std::function<void()> handler) {
    window_->setWillClose(std::move(handler));
}

}  // namespace corvane
