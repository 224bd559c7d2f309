// The root of the custom panel: the search row, a divider and the first column over the rows that match
// the search. A new column replaces the old one at every change of the search text (and at every reload),
// so lights, keyboard selection and open submenus start anew.
#pragma once

#include <QLineEdit>
#include <QWidget>
#include <optional>

#include "custommenu/custom_menu_controller.h"
#include "custommenu/custom_menu_layout.h"
#include "custommenu/views/custom_menu_column_view.h"
#include "custommenu/views/custom_submenu_panel_content.h"

namespace corvane {

class CustomMenuView : public QWidget {
    Q_OBJECT
  public:
    CustomMenuView(CustomMenuRootArgs args, NotificationCenter* center, CustomSubmenuEnvironment environment,
                   QWidget* parent = nullptr);
    ~CustomMenuView() override;

    QLineEdit* searchField() const { return field_; }
    CustomMenuColumnView* column() const { return column_; }
    const std::string& query() const { return query_; }
    // Every row of this opening, whatever the search shows.
    const CustomMenuNodeList& nodes() const { return nodes_; }
    // Return in the search field without a keyboard selection: the best command of the filtered rows.
    void submit();
    void reload();
    // One row changed: it is replaced where it is shown, with the rows of its open submenu.
    void replaceRow(const CustomMenuNode& node);

    // A view kept in its window while the panel is closed, to be shown again at the next opening.
    bool isParked() const { return parked_; }
    void park() { parked_ = true; }
    // The next opening's root view: when `args` show the same rows at the same height (the hint's text
    // aside), this view takes them, empties its search and starts its column anew, and is no longer
    // parked; else nothing changes and the result is false.
    bool startAgain(CustomMenuRootArgs& args);
    // A parked view that will not be shown again lets go of its rows and its column at once (the view
    // itself goes later, with the toolkit's deferred deletion).
    void releaseRows();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void replaceColumn();

    // Every row, shared with the controller's cache and with the column while it shows them all.
    CustomMenuNodeList nodes_;
    double menuHeight_;
    CustomMenuRootArgs args_;
    std::string query_;
    NotificationCenter* center_;
    std::optional<ObserverToken> reloadObserver_;
    std::optional<ObserverToken> rowObserver_;
    CustomSubmenuEnvironment environment_;
    QLineEdit* field_ = nullptr;
    CustomMenuColumnView* column_ = nullptr;
    bool focusedOnce_ = false;
    bool parked_ = false;
};

// Text metrics from the toolkit's fonts and text layout.
class QtCustomMenuTextMeasurer : public CustomMenuTextMeasurer {
  public:
    double plainTextHeight(std::string_view text, double pixelSize, double width,
                           int maxLines) const override;
    double richTextHeight(const RichText& text, double width, int maxLines) const override;
    double lineHeight(double pixelSize) const override;
};

// Puts a new root view into the popover window at every show.
class QtCustomMenuContentFactory : public CustomMenuContentFactory {
  public:
    // Submenu panels are made from `windows`, placed on `screens`, and their pointer timing runs on
    // `loop`.
    QtCustomMenuContentFactory(NotificationCenter& center, PanelWindows* windows, Screens* screens,
                               MainLoop* loop)
        : center_(center), submenus_(&center), environment_{windows, screens, loop, &submenus_, &measurer_} {}
    std::unique_ptr<CustomMenuContent> makeRootContent(PanelWindow& window, CustomMenuRootArgs args) override;
    void releaseParkedContent(PanelWindow& window) override;

  private:
    NotificationCenter& center_;
    QtCustomMenuTextMeasurer measurer_;
    QtCustomSubmenuContentFactory submenus_;
    CustomSubmenuEnvironment environment_;
};

}  // namespace corvane
