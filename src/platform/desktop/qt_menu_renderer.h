// Renders one Menu of the model into a QMenu and keeps the QMenu's actions in step with every later
// change of the model; submenus get their own renderer and are rendered when they first open. The
// changes made in one turn of the event loop reach the QMenu as one update at the end of the turn
// (Menu::update applies them at once), so that rebuilding an open menu costs one layout, not one per
// row. It also reports the highlighted row to the model and its delegate, and keeps every menu it
// shows no wider than its width bound by shortening the widest plain titles in the middle.
// A QMenu lays out every row it holds whenever one changes, and takes each new row in a time that grows
// with the rows it holds: a menu of more rows than kWholeMenuRows gets actions for a few screens' worth
// of its first rows and of its last ones (End, or Up from the first row, goes there), and for the rows
// between them as the user scrolls or moves towards them, always ahead of the rows shown.
// The wheel scrolls the open menu under the pointer, also when a submenu of it is open (Qt gives the
// wheel to the innermost open menu wherever the pointer is), and a scroll arrow scrolls its menu while
// the pointer rests on it, whatever submenu was open (Qt's own arrows stop once a submenu has opened).
// A scrolled menu is painted once per change: its scroll arrows ask for no painting while it paints.
#pragma once

#include <QFont>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/menu.h"

class QAction;
class QFontMetrics;
class QMenu;
class QWheelEvent;
class QWidget;

class QMouseEvent;

namespace corvane {

class QtMenuRenderer : public QObject {
    Q_OBJECT
  public:
    // Renders `menu` into `qmenu`, which owns the renderer. Nothing is drawn until the QMenu is about to
    // show; from then on the changes of the model are applied at the end of each turn of the loop.
    QtMenuRenderer(MenuPtr menu, QMenu* qmenu);
    ~QtMenuRenderer() override;

    const MenuPtr& menu() const { return menu_; }

    // The most rows a menu shows as actions all at once; see the header.
    static constexpr std::size_t kWholeMenuRows = 1000;
    // The width of a title in the menu's font, as measured (and kept) elsewhere: a long menu is as wide
    // as its rows without actions need, read from their titles. Given to the submenus' renderers too.
    using TitleWidth = std::function<double(const std::string&)>;
    void setTitleWidth(TitleWidth titleWidth) { titleWidth_ = std::move(titleWidth); }
    // The rows of the model that have their action in the QMenu now, from the first on.
    std::size_t madeRows() const { return entries_.size(); }
    // Whether a shown QMenu can be given rows without laying out all of its rows for each: Qt's menu
    // answers the rows it is given through slots of its own, which are connected here by name. Checked
    // once, and logged when they are missing: every menu then has all its rows from its opening on.
    static bool takesRowsInWhileShown();

    // Stops following the model, in this menu and its submenus, until the QMenu is about to show again:
    // for a QMenu that is going away, or kept hidden for later.
    void detach();
    QMenu* qmenu() const { return qmenu_; }

    // The model item a QAction of this menu stands for.
    MenuItemPtr itemForAction(const QAction* action) const;

    // The text shown beside a row for its key equivalent, with the desktop's modifier names
    // ("Ctrl+Shift+V"); empty when there is no key.
    static QString shortcutText(const std::string& key, std::uint64_t modifierMask);

    // The width of the column of key equivalents that a QMenu adds to every row, custom rows too, when
    // one of its shown rows has a key equivalent; 0 when none has.
    static int keyColumnWidth(const QMenu& menu);

    // The widest a menu is shown: a third of the free width of the screen it is on (the primary screen
    // before it shows), or its minimum width when that is more. Titles of plain rows are shortened to
    // keep a menu within it.
    static int widthBound(const QMenu& menu);
    // `title` shortened to `room` with one "…": a title already cut in the middle (holding one "…") is
    // cut further at that same mark, from the end of the part before it and the start of the part after
    // it; any other is cut in its middle.
    static QString cutToRoom(const QString& title, int room, const QFontMetrics& metrics);
    // The widest a row of `menu` may be, the column of key equivalents included, for the menu to stay
    // within its width bound.
    static int rowWidthBound(const QMenu& menu);

    // The tool tip as the QMenu shows it: the text as plain text, whatever markup it holds. Qt would
    // otherwise guess that it is rich text and load the files its tags name.
    static QString plainToolTip(const std::string& tip);

  signals:
    // The QMenu was brought in line with the model (one update).
    void synced();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class Kind { plain, richTitle, view };
    // One row's QAction. The actions of rows that leave an open menu are kept hidden and given to rows
    // that arrive later, so that a rebuild of an open menu adds and removes no action where it can.
    struct Entry {
        MenuItemPtr item;
        QAction* action = nullptr;
        Kind kind = Kind::plain;
        const MenuItemView* view = nullptr;
        // The row's own QMenu for its submenu, once made; see applySubmenu.
        QMenu* submenu = nullptr;
        QtMenuRenderer* submenuRenderer = nullptr;
        // What the action shows now, so that unchanged images are not rebuilt on every change.
        ImageRef shownImage;
        ControlState shownState = ControlState::off;
        bool iconApplied = false;
        // A plain row's title, indented, and its key equivalent, and the title shortened to keep the
        // menu within its width bound (empty when shown whole). A shortened title stays shortened while
        // the row keeps its title.
        QString title;
        QString shortcut;
        QString elidedTitle;
        // The width of the title shown (shortened or whole) in the menu's font; -1 until measured.
        int shownTitleWidth = -1;
    };

    // Brings the QMenu in line with the model now and keeps following it.
    void render();
    static Kind kindFor(const MenuItem& item);
    Entry makeEntry(const MenuItemPtr& item);
    void park(Entry& entry);
    void apply(Entry& entry);
    void applySubmenu(Entry& entry);
    // Makes the row's own QMenu for its submenu, to be rendered when it opens.
    void makeSubmenu(Entry& entry);
    // Makes the QMenu of the row `action` stands for, if its submenu has none yet.
    void makeSubmenuFor(const QAction* action);
    // Takes the row's submenu, if any, off its action and lets it go with its renderer.
    void dropSubmenu(Entry& entry);
    void applyIcon(Entry& entry);
    void destroyEntry(Entry& entry);
    void scheduleSync();
    // Applies the pending changes of this menu and of its rendered submenus now.
    void flush();
    void sync();
    void syncEntries();
    void fitToScreen(int rowsHeightBefore, int heightBefore);
    // The rows without actions, of `total` in the model: [first, end), empty in a menu of no more than
    // kWholeMenuRows or once the first rows reach the last ones.
    std::pair<std::size_t, std::size_t> rowsNotMade(std::size_t total) const;
    // The rows a few screens hold; the first and the last rows are as many at first, and the first grow
    // by them at least.
    std::size_t windowStep() const;
    // The QMenu's width for rows without actions as wide as the widest of them, 0 when all have theirs.
    int widthOfRowsNotMade(std::pair<std::size_t, std::size_t> notMade) const;
    // Gives more rows their actions when the rows without them come within two screens of the shown ones.
    void keepRowsAhead();
    // Gives the first `rows` rows their actions in the shown menu, or the last `rows` when they are
    // above the shown rows. Taken in below the shown rows, they leave its scrolling as it is; taken in
    // above them, the menu is scrolled to the row the user is on, or to the row that was in its middle.
    void extendWindow(std::size_t rows, bool aboveTheShownRows);
    // Sends the QMenu the relayout held back while batching, if any.
    void relayoutHeld();
    void keepWithinWidthBound();
    bool elideWidestTitles(int excess);
    // Cuts the row's title in the middle to `room` pixels in `metrics`, the indentation kept whole.
    static void elide(Entry& entry, int room, const QFontMetrics& metrics);
    int widestWidgetRow() const;
    void showPlainRow(const Entry& entry);
    void applyToolTip(const Entry& entry);
    void orderActions();
    void keepHighlight(std::optional<std::size_t> index, const MenuItemPtr& before, QMenu* openSubmenu);
    // Highlights `action` in the shown menu, its submenu open only when `withSubmenu`.
    void highlight(QAction* action, bool withSubmenu);
    void willShow();
    void didHide();
    void scheduleHighlightCheck();
    void checkHighlight();
    // A wheel turned over another open menu than this one, which Qt gave to this one as the innermost
    // open menu: that menu's open submenu is closed and the menu scrolled. False when the pointer is over
    // no menu of the chain that opened this one.
    bool scrollMenuUnderPointer(const QWheelEvent& wheel);
    // The scroll arrow of this menu at `pos`: -1 for the one at the top, 1 for the one at the bottom, 0
    // for none (or an arrow the menu does not show, as it cannot scroll that way).
    int scrollArrowAt(QPoint pos) const;
    // Scrolls the menu one row towards `direction` (-1 up, 1 down), as one notch of the wheel does.
    void scrollOneRow(int direction);
    // While the pointer rests on a scroll arrow, scrolls a row each tick of arrowTimer_.
    void scrollAtArrow();
    // Closes the submenu this menu shows, with the submenus it shows in turn.
    void closeOpenSubmenu();
    // A row picked by a click: the left button pressed on a row and released where it was pressed picks
    // that row, whatever the menu did meanwhile (see pickPressedRow). Rows drawn by a widget are picked
    // so too when the press reaches the menu (a rich title lets the pointer through); a widget that
    // takes the button itself (the search field's row) keeps it. A row with a submenu, a disabled or
    // hidden row and a separator are never picked this way.
    void rememberPress(const QMouseEvent& mouse);
    bool pickPressedRow(const QMouseEvent& mouse);
    // Paints the menu for `event` without letting its scroll arrows ask for another painting; see the
    // definition.
    void paintWithQuietScrollArrows(QEvent* event);
    // The widgets the QMenu draws its scroll arrows with, once it has made them.
    const std::vector<QPointer<QWidget>>& scrollArrowWidgets();
    void chosen(QAction* action);
    void setModelHighlight(const MenuItemPtr& item);

    MenuPtr menu_;
    QMenu* qmenu_;
    std::vector<Entry> entries_;
    // Hidden spare actions, given to rows that arrive later, also at the next opening.
    std::vector<Entry> parked_;
    // The QMenu that rows with a submenu whose own QMenu is not made yet carry; never shown.
    QMenu* unopenedSubmenu_ = nullptr;
    std::uint64_t observerToken_ = 0;
    std::uint64_t updateToken_ = 0;
    bool syncing_ = false;
    bool dirty_ = false;
    bool syncPending_ = false;
    bool holdChanges_ = false;
    // Set while the QMenu is about to show: the rows are measured against the width bound.
    bool opening_ = false;
    // The widest a plain title may be shown, once titles had to be shortened since the menu opened; -1
    // until then.
    int titleRoom_ = -1;
    // The width bound the shortened titles were cut for.
    int titlesCutFor_ = 0;
    // The width of the column of key equivalents beside the titles when they were cut.
    int titlesCutBesideKeys_ = 0;
    // The font the entries' title widths were measured in.
    QFont measuredFont_;
    // How many of a long menu's first rows have actions: set to windowStep() at each opening and grown
    // while the menu is shown.
    std::size_t windowRows_ = 0;
    // How many of its last rows have actions: set to windowStep() at each opening and grown while shown.
    std::size_t tailRows_ = 0;
    // The entries of the first rows, before those of the last ones, while rows between have no action.
    std::size_t headEntries_ = 0;
    // Set while the window grows in the shown menu: actions added meanwhile are laid out once.
    bool extending_ = false;
    TitleWidth titleWidth_;
    // The width the rows without actions last needed, and what they were: a long menu's rows between
    // its first and last screens mostly stay from one opening to the next.
    struct RowsNotMadeWidth {
        const MenuItem* first = nullptr;
        const MenuItem* last = nullptr;
        std::size_t count = 0;
        std::size_t titleBytes = 0;
        int titleRoom = -1;
        QFont font;
        int rowWidth = 0;
    };
    mutable RowsNotMadeWidth rowsNotMadeWidth_;
    // While set, the QMenu's relayout after each changed action is held back for one at the end.
    bool batching_ = false;
    // An action of the menu being moved to another place in it: taken out and put back at once.
    bool moving_ = false;
    bool heldLayout_ = false;
    bool highlightCheckPending_ = false;
    // Set by a key that moves the highlight, until the highlight is next looked at.
    bool keyMovedHighlight_ = false;
    // Ticks while the pointer rests on a scroll arrow.
    QTimer arrowTimer_;
    // Set while the QMenu paints itself for an event this renderer passed on.
    bool paintingMenu_ = false;
    std::vector<QPointer<QWidget>> scrollArrows_;
    QAction* highlighted_ = nullptr;
    std::weak_ptr<MenuItem> highlightedItem_;
    // The row the left button went down on, and where (global), until it comes up; with what tells the
    // row made in its place by a rebuild meanwhile.
    struct Press {
        std::weak_ptr<MenuItem> item;
        QPoint at;
        std::string title;
        std::optional<MenuAction> action;
        std::optional<std::string> represented;
    };
    // The action that stands for the row pressed now: its own, or that of the one row made in its place.
    QAction* actionOfPressedRow(const Press& press) const;
    std::optional<Press> press_;
};

}  // namespace corvane
