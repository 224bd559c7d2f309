// One column of the custom panel: a scrolling list of rows drawn by each node's presentation, created
// as they scroll into view, lit by the column model's decision.
#pragma once

#include <QScrollArea>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "custommenu/custom_menu_column.h"
#include "custommenu/custom_menu_layout.h"
#include "platform/notification_center.h"

namespace corvane {

class ImmediateMenuHoverView;

// The move an arrow key asks of a column; none for any other key.
std::optional<CustomMenuMoveDirection> customMenuMoveDirection(int qtKey);

class CustomMenuColumnView : public QScrollArea {
    Q_OBJECT
  public:
    // `environment` serves this column's submenus and theirs; its measurer sizes the rows.
    CustomMenuColumnView(CustomMenuColumnModel::Config config, NotificationCenter* center,
                         CustomSubmenuEnvironment environment, QWidget* parent = nullptr);
    ~CustomMenuColumnView() override;

    CustomMenuColumnModel& model() { return model_; }
    // The rows created so far (rows come into being as they scroll into view).
    std::size_t createdRowCount() const { return rows_.size(); }
    // The standard row of a node, when it has been created.
    ImmediateMenuHoverView* standardRow(const std::string& nodeID) const;
    // Return on the keyboard selection: activates the selected row; false when nothing is selected.
    bool activateKeyboardSelection();
    // Shown again at another opening of the panel over `nodes`, which show the same rows but for the
    // hint's text: the rows made so far stay, and the column starts as a new one would.
    void startAgain(CustomMenuNodeList nodes, std::function<void(CustomMenuCommandPtr)> onPerform);

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void layOutSlots();
    void ensureVisibleRows();
    QWidget* makeRow(std::size_t index);
    // The row at `index`, when made, shows its node as it is now.
    void remakeRow(std::size_t index);
    void refreshLights();
    void activateLater(std::size_t index);
    void performLater(CustomMenuCommandPtr command);
    bool isCardLit(const std::string& nodeID) const;

    CustomMenuColumnModel model_;
    NotificationCenter* center_;
    std::optional<ObserverToken> closeObserver_;
    const CustomMenuTextMeasurer* measurer_;
    Screens* screens_;
    QWidget* content_;
    struct Slot {
        int y = 0;
        int height = 0;
        int topPadding = 0;
    };
    std::vector<Slot> slots_;
    std::map<std::size_t, QWidget*> rows_;
    bool appeared_ = false;
};

}  // namespace corvane
