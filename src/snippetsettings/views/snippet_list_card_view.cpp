/*
 * Shows a list of snippets inside a card. SnippetListItemModel holds the Snippet vector and serves
 * the title, the id string and a usage line through item roles. SnippetRowDelegate paints each row
 * from the view's snippets and its hover state. A click, or Return, Enter or Space on the current
 * row, reports the snippet's id through onSelect. A drag inside the view reports its source and
 * destination rows through onMove, and the rows change only when setSnippets brings a new vector.
 * The height is fixed from the row count, the scroll bars are off and wheel events are ignored, so
 * the page scrolls instead.
 */
#include "snippetsettings/views/snippet_list_card_view.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include "snippetsettings/snippet_list_rules.h"
#include "snippetsettings/views/snippet_view_parts.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

constexpr int kRowInset = 12;
constexpr int kListPadding = 6;  // above the first and below the last row
// Custom roles sit above Qt::UserRole so they never collide with Qt's built-in roles.
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kUsageRole = Qt::UserRole + 2;

// Paints a row: the document symbol, the title over the use count, the chevron, and the hover wash.
class SnippetRowDelegate : public QStyledItemDelegate {
  public:
    explicit SnippetRowDelegate(SnippetListCardView* list) : QStyledItemDelegate(list), list_(list) {}

    // Every row has the same height, which setUniformItemSizes in the view depends on.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {200, kSnippetRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The row is inset 12 on each side. The wash is inset a further 4 by 2, and the content 8
        // by 6 inside the row.
        const QRect row = option.rect.adjusted(kRowInset, 0, -kRowInset, 0);
        const Uuid& id = list_->snippets()[static_cast<std::size_t>(index.row())].id;
        const bool hovered = list_->hoveredSnippetID() == id;
        // The focus outline is drawn only on the current row, and only while the list itself holds
        // focus.
        const bool focused = (option.state & QStyle::State_HasFocus) && list_->hasFocus();
        if (hovered || focused) {
            QColor wash = snippetCardColor(list_->theme(), *list_);
            wash.setAlphaF(0.9f);
            QPainterPath path;
            path.addRoundedRect(QRectF(row.adjusted(4, 2, -4, -2)), 10, 10);
            painter->fillPath(path, wash);
            if (focused) painter->strokePath(path, QPen(option.palette.color(QPalette::Highlight), 1));
        }
        const QRect content = row.adjusted(8, 6, -8, -6);
        const QColor secondary = option.palette.color(QPalette::PlaceholderText);
        snippetSymbol("doc.text").paint(painter, QRect(content.left(), content.center().y() - 12, 24, 24));
        // The text starts after the 24-pixel symbol and a 10-pixel gap, and the 16-pixel chevron
        // sits at the right edge. For example, with content from 20 to 380 the text starts at 54,
        // the chevron at 364, and the text width is 364 − 10 − 54 = 300; that width is clamped to
        // 0 when the row is too narrow.
        const int textLeft = content.left() + 24 + 10;
        const int chevronLeft = content.right() - 16;
        QFont title = option.font;
        title.setPixelSize(16);
        title.setWeight(QFont::DemiBold);
        QFont body = option.font;
        const QRect textRect(textLeft, content.top(), std::max(0, chevronLeft - 10 - textLeft),
                             content.height());
        painter->setFont(title);
        painter->setPen(option.palette.color(QPalette::Text));
        const QFontMetrics titleMetrics(title);
        const QFontMetrics bodyMetrics(body);
        // The title, a 4-pixel gap and the usage line form one block that is centred vertically.
        // For example, a title 20 high and a body 16 high make a block of 40, so in content 52
        // high it starts 6 below the top.
        const int blockHeight = titleMetrics.height() + 4 + bodyMetrics.height();
        const int top = textRect.top() + (textRect.height() - blockHeight) / 2;
        painter->drawText(QRect(textRect.left(), top, textRect.width(), titleMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                  textRect.width()));
        painter->setFont(body);
        painter->setPen(secondary);
        painter->drawText(
            QRect(textRect.left(), top + titleMetrics.height() + 4, textRect.width(), bodyMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, index.data(kUsageRole).toString());
        snippetSymbol("chevron.right").paint(painter, QRect(chevronLeft, content.center().y() - 8, 16, 16));
        painter->restore();
    }

  private:
    SnippetListCardView* list_;
};

}  // namespace

void SnippetListItemModel::setSnippets(std::vector<Snippet> snippets) {
    // The reset makes attached views drop their indexes and read the rows again.
    beginResetModel();
    snippets_ = std::move(snippets);
    endResetModel();
}

int SnippetListItemModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(snippets_.size());
}

QVariant SnippetListItemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Snippet& snippet = snippets_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return QString::fromStdString(snippet.title);
        case kIdRole:
            return QString::fromStdString(snippet.id.uuidString());
        case kUsageRole:
            return QString::fromStdString(texts::settingsUsageFormat(snippet.usageCount));
        default:
            return {};
    }
}

Qt::ItemFlags SnippetListItemModel::flags(const QModelIndex& index) const {
    // The space outside the rows accepts drops while the rows themselves do not, so a drop always
    // lands between rows and dropDestination turns it into an insertion index.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

SnippetListCardView::SnippetListCardView(AppThemePreset theme, bool allowsReordering,
                                         std::function<void(const Uuid&)> onSelect,
                                         std::function<void(std::int64_t, std::int64_t)> onMove,
                                         QWidget* parent)
    : QListView(parent),
      theme_(theme),
      model_(new SnippetListItemModel(this)),
      onSelect_(std::move(onSelect)),
      onMove_(std::move(onMove)) {
    setObjectName(QStringLiteral("snippetList"));
    setModel(model_);
    setItemDelegate(new SnippetRowDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setMouseTracking(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setViewportMargins(0, kListPadding, 0, kListPadding);
    setDragEnabled(allowsReordering);
    setAcceptDrops(allowsReordering);
    setDropIndicatorShown(allowsReordering);
    setDragDropMode(allowsReordering ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    // The height for no rows until setSnippets brings the first list.
    setFixedHeight(snippetListHeight(0));
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && onSelect_)
            onSelect_(model_->snippets()[static_cast<std::size_t>(index.row())].id);
    });
}

void SnippetListCardView::setSnippets(std::vector<Snippet> snippets) {
    // The current row is remembered by its position, not by its id, and it is restored only while
    // that position still exists after the reset.
    const int current = currentIndex().row();
    setFixedHeight(snippetListHeight(snippets.size()));
    model_->setSnippets(std::move(snippets));
    if (current >= 0 && current < model_->rowCount()) setCurrentIndex(model_->index(current));
}

// Gives an insertion index in the range 0 to the row count. On row 2, a point at or below its
// middle gives 3 and a point above it gives 2. A point off the rows gives 0 when above the
// viewport and the row count otherwise.
std::int64_t SnippetListCardView::dropDestination(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    if (!index.isValid()) return pos.y() < 0 ? 0 : model_->rowCount();
    const QRect rect = visualRect(index);
    return index.row() + (pos.y() >= rect.center().y() ? 1 : 0);
}

void SnippetListCardView::setHovered(std::optional<Uuid> id) {
    // Nothing is repainted when the hover is unchanged.
    if (id == hoveredSnippetID_) return;
    hoveredSnippetID_ = id;
    viewport()->update();
}

void SnippetListCardView::mouseMoveEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Over a row the hover follows hoverAfterEnter, and over empty space the current hover goes
    // through hoverAfterLeave.
    if (index.isValid()) {
        setHovered(
            hoverAfterEnter(hoveredSnippetID_, model_->snippets()[static_cast<std::size_t>(index.row())].id));
    } else if (hoveredSnippetID_) {
        setHovered(hoverAfterLeave(hoveredSnippetID_, *hoveredSnippetID_));
    }
    QListView::mouseMoveEvent(event);
}

void SnippetListCardView::leaveEvent(QEvent* event) {
    if (hoveredSnippetID_) setHovered(hoverAfterLeave(hoveredSnippetID_, *hoveredSnippetID_));
    QListView::leaveEvent(event);
}

void SnippetListCardView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // With a current row these keys open it, and accepting the key keeps the base view from
    // handling it as well. Without a current row they reach the base view.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()) {
        if (onSelect_) onSelect_(model_->snippets()[static_cast<std::size_t>(currentIndex().row())].id);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void SnippetListCardView::startDrag(Qt::DropActions supportedActions) {
    // dragSource_ exists only while the drag runs inside the base startDrag, so dropEvent accepts
    // only drags that started in this list.
    dragSource_ = currentIndex().isValid() ? std::optional<std::int64_t>(currentIndex().row()) : std::nullopt;
    QListView::startDrag(supportedActions);
    dragSource_.reset();
}

void SnippetListCardView::dragMoveEvent(QDragMoveEvent* event) {
    // A drag from another widget or application is refused.
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QListView::dragMoveEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void SnippetListCardView::dropEvent(QDropEvent* event) {
    if (event->source() != this || !dragSource_) {
        event->ignore();
        return;
    }
    // snippetMoveFor may give no move, and then nothing is reported.
    const auto move = snippetMoveFor({*dragSource_}, dropDestination(event->position().toPoint()));
    // Reported, not done: the view model moves the snippet and republishes the list. A copy action
    // keeps Qt from removing the dragged row itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The base dropEvent is skipped, so the view's drag state is cleared here.
    setState(QAbstractItemView::NoState);
    if (move && onMove_) onMove_(move->first, move->second);
}

void SnippetListCardView::wheelEvent(QWheelEvent* event) {
    // The page scrolls, never the list.
    event->ignore();
}

}  // namespace corvane
