// The list of the snippets of the shown scope: one painted row per snippet (no widget per row) with its
// title and use count, the row under the pointer highlighted, a click or Return selecting it and a drag
// reordering it. Exactly as high as its rows; the page scrolls, never the list.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <functional>
#include <optional>
#include <vector>

#include "preferences/appearance_options.h"
#include "snippets/snippet.h"

namespace corvane {

class SnippetListItemModel : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;
    void setSnippets(std::vector<Snippet> snippets);
    const std::vector<Snippet>& snippets() const { return snippets_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction | Qt::CopyAction; }

  private:
    std::vector<Snippet> snippets_;
};

class SnippetListCardView : public QListView {
  public:
    SnippetListCardView(AppThemePreset theme, bool allowsReordering,
                        std::function<void(const Uuid&)> onSelect,
                        std::function<void(std::int64_t, std::int64_t)> onMove, QWidget* parent = nullptr);

    void setSnippets(std::vector<Snippet> snippets);
    const std::vector<Snippet>& snippets() const { return model_->snippets(); }
    const std::optional<Uuid>& hoveredSnippetID() const { return hoveredSnippetID_; }
    AppThemePreset theme() const { return theme_; }
    // The drop position before the move for a drop at `pos` in the viewport (n after the last row).
    std::int64_t dropDestination(const QPoint& pos) const;

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void setHovered(std::optional<Uuid> id);

    AppThemePreset theme_;
    SnippetListItemModel* model_;
    std::function<void(const Uuid&)> onSelect_;
    std::function<void(std::int64_t, std::int64_t)> onMove_;
    std::optional<Uuid> hoveredSnippetID_;
    std::optional<std::int64_t> dragSource_;
};

}  // namespace corvane
