// Renders one Menu of the model into a QMenu and keeps the QMenu's actions in step with every later
// change of the model; submenus get their own renderer and are rendered when they first open.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/menu.h"

class QAction;
class QMenu;

namespace corvane {

class QtMenuRenderer : public QObject {
    Q_OBJECT
  public:
    // Renders `menu` into `qmenu`, which owns the renderer. Nothing is drawn until the QMenu is about to
    // show; from then on every change of the model is applied at once.
    QtMenuRenderer(MenuPtr menu, QMenu* qmenu);
    ~QtMenuRenderer() override;

    const MenuPtr& menu() const { return menu_; }
    QMenu* qmenu() const { return qmenu_; }

    // The model item a QAction of this menu stands for.
    MenuItemPtr itemForAction(const QAction* action) const;

    // The text shown beside a row for its key equivalent, with the desktop's modifier names
    // ("Ctrl+Shift+V"); empty when there is no key.
    static QString shortcutText(const std::string& key, std::uint64_t modifierMask);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class Kind { plain, richTitle, view };
    struct Entry {
        MenuItemPtr item;
        QAction* action = nullptr;
        Kind kind = Kind::plain;
        const MenuItemView* view = nullptr;
        QMenu* submenu = nullptr;
        QtMenuRenderer* submenuRenderer = nullptr;
        // What the action shows now, so that unchanged images are not rebuilt on every change.
        ImageRef shownImage;
        ControlState shownState = ControlState::off;
        bool iconApplied = false;
    };

    // Brings the QMenu in line with the model now and keeps following it.
    void render();
    // Stops following the model (the QMenu is about to go away).
    void detach();
    static Kind kindFor(const MenuItem& item);
    Entry makeEntry(const MenuItemPtr& item);
    void apply(Entry& entry);
    void applySubmenu(Entry& entry);
    void applyIcon(Entry& entry);
    void destroyEntry(Entry& entry);
    void sync();
    void orderActions();
    void willShow();
    void didHide();
    void scheduleHighlightCheck();
    void checkHighlight();
    void chosen(const std::weak_ptr<MenuItem>& item);

    MenuPtr menu_;
    QMenu* qmenu_;
    std::vector<Entry> entries_;
    std::uint64_t observerToken_ = 0;
    bool syncing_ = false;
    bool dirty_ = false;
    bool holdChanges_ = false;
    bool highlightCheckPending_ = false;
    QAction* highlighted_ = nullptr;
};

}  // namespace corvane
