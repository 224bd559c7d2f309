/*
 * A lazily built scrolling column of menu rows. `layOutSlots` first gives every node a slot (y,
 * top padding, height), and the content widget takes its full height from those slots. Rows are
 * built only once they come within 96 px of the viewport, and are then kept in `rows_`, keyed by
 * node index. The model drives what happens next: its change callback re-lights the rows, its
 * node-replaced callback rebuilds or reconfigures a row, and activations and commands run through
 * queued calls so the click finishes before the column can be released.
 */
#include "custommenu/views/custom_menu_column_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>

#include "custommenu/views/custom_menu_palette.h"
#include "custommenu/views/immediate_menu_hover_view.h"
#include "custommenu/views/paste_option_strip.h"
#include "custommenu/views/preview_card_row.h"
#include "viewkit/banded_fill.h"
#include "viewkit/qt_image.h"

namespace corvane {

namespace {

// Left and right inset of standard rows. `makeRow` and `resizeEvent` both use it, so rows stay
// aligned after a resize.
constexpr int kHorizontalPadding = 5;

// What the rows of a column lie on: the panel's surface colour.
class ColumnSurface : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    // Only the exposed rectangle is filled, in bands, with the surface colour resolved for the
    // current palette.
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        fillInBands(painter, event->rect(), customMenuColor(customMenuSurfaceColor(), palette()));
    }
};

// Fills a 9-high slot with a 1 px line at y 4, inset 8 on each side; a 300-wide row gets a line
// from x 8 to x 292.
class SeparatorRow : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(8, 4, width() - 16, 1), customMenuSeparatorQColor(palette()));
    }
};

// The hint's light bulb: our own artwork in its own colours, multiplied onto the hint surface, keeping
// its aspect ratio; 38 × 49 moved down 4 inside a clipped 44 × 48.
class HintArtwork : public QWidget {
  public:
    // The fixed 44 × 48 matches the 48-high slot `layOutSlots` gives a hint row.
    explicit HintArtwork(QWidget* parent)
        : QWidget(parent), bulb_(iconForImage(ImageRef{"CustomMenuHintBulb", nullptr, false, 0, 0})) {
        setFixedSize(44, 48);
        setAccessibleName(QString());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        // Without artwork the widget stays empty and the row's background shows through.
        if (bulb_.isNull()) return;
        // Drawn once per size and pixel ratio and kept (the icon's drawings are shared by every hint
        // row), then multiplied onto the surface at each paint.
        const QRectF box(3, 4 - 0.5, 38, 49);
        // The icon may return a smaller pixmap that keeps the artwork's aspect ratio. Its
        // device-independent size is then centred in the box; a 38 × 38 result is drawn at y 3.5 +
        // (49 − 38) / 2 = 9.
        const QPixmap pixmap = bulb_.pixmap(box.size().toSize(), devicePixelRatioF());
        if (pixmap.isNull()) return;
        const QSizeF fitted = pixmap.deviceIndependentSize();
        QPainter painter(this);
        // The box reaches down to y 52.5, past the 48-high widget, so the clip trims its bottom.
        painter.setClipRect(rect());
        // Multiply darkens the hint surface by the artwork's colours instead of covering it.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(
            QRectF(box.x() + (box.width() - fitted.width()) / 2,
                   box.y() + (box.height() - fitted.height()) / 2, fitted.width(), fitted.height()),
            pixmap, QRectF(pixmap.rect()));
    }

  private:
    QIcon bulb_;
};

constexpr double kHintTextPixels = 12.5;

// A 48-high row on the hint surface: the bulb, then a wrapping label in secondary text, then a
// separator line on its last pixel row.
class HintRow : public QWidget {
  public:
    HintRow(const CustomMenuNode& node, QWidget* parent) : QWidget(parent) {
        setAutoFillBackground(true);
        QPalette p = palette();
        // Auto-fill paints this Window colour before `paintEvent` runs.
        p.setColor(QPalette::Window, customMenuColor(customMenuHintSurfaceColor(), palette()));
        setPalette(p);
        auto* layout = new QHBoxLayout(this);
        // The 1 px bottom margin keeps the label off the separator line drawn in `paintEvent`.
        layout->setContentsMargins(8, 0, 15, 1);
        layout->setSpacing(10);
        layout->addWidget(new HintArtwork(this));
        auto* text = new QLabel(QString::fromStdString(hintDisplayText(node.title)), this);
        // Kept so that `setTitle` can change the text when the column starts again.
        text_ = text;
        QFont font = text->font();
        // 12.5: pixel sizes are whole numbers, so the size goes through points (logical 96 dpi).
        font.setPointSizeF(kHintTextPixels * 0.75);
        font.setWeight(QFont::Medium);
        text->setFont(font);
        text->setWordWrap(true);
        QPalette tp = text->palette();
        tp.setColor(QPalette::WindowText, customMenuSecondaryTextColor(palette()));
        text->setPalette(tp);
        layout->addWidget(text, 1);
    }

    void setTitle(const std::string& title) {
        const QString shown = QString::fromStdString(hintDisplayText(title));
        // Setting an unchanged text again would only re-lay out the label.
        if (text_->text() != shown) text_->setText(shown);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        // The base paint fills the auto-fill background first, so the line goes on top of it.
        QWidget::paintEvent(event);
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), customMenuSeparatorQColor(palette()));
    }

  private:
    QLabel* text_ = nullptr;
};

// The colour comes from the parent's palette, so the label follows the row it sits in.
QLabel* secondaryLabel(const QString& text, int pixelSize, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, customMenuSecondaryTextColor(parent->palette()));
    label->setPalette(p);
    return label;
}

// Fits the 23-high slot `layOutSlots` gives section headers: an 18 × 18 icon and an 11 px
// medium-weight title.
QWidget* sectionHeaderRow(const CustomMenuNode& node, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(15, 0, 15, 0);
    layout->setSpacing(9);
    auto* icon = new QLabel(row);
    icon->setFixedSize(18, 18);
    if (node.image) {
        icon->setPixmap(pixmapForImage(*node.image, QSize(18, 18), row->palette()));
        // Called only after the pixmap has been drawn for the row.
        if (node.image->madeWhenShown) node.image->madeWhenShown->shown();
    }
    layout->addWidget(icon);
    auto* title = secondaryLabel(QString::fromStdString(node.title), 11, row);
    QFont font = title->font();
    font.setWeight(QFont::Medium);
    title->setFont(font);
    layout->addWidget(title);
    layout->addStretch(1);
    return row;
}

// Loading nodes have no case of their own in `layOutSlots`, so this row gets the standard slot
// height of 24, or 23 when the node is disabled.
QWidget* loadingRow(const CustomMenuNode& node, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(15, 0, 15, 0);
    layout->setSpacing(9);
    auto* busy = new QProgressBar(row);
    // A 0..0 range makes the bar an indeterminate busy indicator.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(16, 8);
    layout->addWidget(busy);
    layout->addWidget(secondaryLabel(QString::fromStdString(node.title), 13, row));
    layout->addStretch(1);
    return row;
}

}  // namespace

// Any key other than the four arrows gives no direction, and the caller leaves that key to the
// field.
std::optional<CustomMenuMoveDirection> customMenuMoveDirection(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Up:
            return CustomMenuMoveDirection::up;
        case Qt::Key_Down:
            return CustomMenuMoveDirection::down;
        case Qt::Key_Left:
            return CustomMenuMoveDirection::left;
        case Qt::Key_Right:
            return CustomMenuMoveDirection::right;
        default:
            return std::nullopt;
    }
}

CustomMenuColumnView::CustomMenuColumnView(CustomMenuColumnModel::Config config, NotificationCenter* center,
                                           CustomSubmenuEnvironment environment, QWidget* parent)
    : QScrollArea(parent),
      model_(std::move(config), environment),
      center_(center),
      measurer_(environment.measurer),
      screens_(environment.screens) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    // The content keeps the height `layOutSlots` gave it; `resizeEvent` changes only its width.
    setWidgetResizable(false);
    // The rows lie on the surface colour, painted by the content in strips; the viewport shows what is
    // under it (the panel's surface) where the content does not reach.
    content_ = new ColumnSurface;
    setWidget(content_);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setStyle(bandedScrollBarStyle());
    const auto& c = model_.config();
    // The fixed height comes from the same node list as the slots, so the column and its content
    // agree on what to show.
    const double height =
        customMenuColumnHeight(c.nodes, c.width, c.maxHeight, c.verticalPadding, c.bottomPadding, measurer_);
    setFixedSize(int(c.width), int(height));
    // Slots must exist before the scroll, show and resize handlers call `ensureVisibleRows`, which
    // reads them.
    layOutSlots();
    // Each scroll builds the rows that come within reach.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ensureVisibleRows(); });
    model_.setOnChange([this] { refreshLights(); });
    model_.setOnNodeReplaced([this](std::size_t index) { remakeRow(index); });
    // Without a center, no submenu-closing notice reaches this column.
    if (center_)
        closeObserver_ = center_->addObserver(kCustomMenuShouldCloseSubmenus, nullptr,
                                              [this](const Notification&) { model_.closeSubmenus(); });
}

// The observer and both model callbacks are removed before `disappear`, so nothing the model does
// during its teardown calls back into a view that is being destroyed.
CustomMenuColumnView::~CustomMenuColumnView() {
    if (center_ && closeObserver_) center_->removeObserver(*closeObserver_);
    model_.setOnChange(nullptr);
    model_.setOnNodeReplaced(nullptr);
    model_.disappear();
}

// Slots stack in node order. With vertical padding 6, a hint followed by an enabled row gives the
// hint y 6, height 48, and the row y 54, top padding 4, height 24; the next slot starts at 82. The
// bottom adds both paddings once more.
void CustomMenuColumnView::layOutSlots() {
    const auto& c = model_.config();
    const auto& nodes = c.nodes;
    int y = int(c.verticalPadding);
    slots_.clear();
    slots_.reserve(nodes.size());
    bool stripPlaced = false;
    bool afterHint = false;
    for (const CustomMenuNode& node : nodes) {
        Slot slot;
        slot.y = y;
        if (node.presentation.isPasteOption()) {
            // The first paste option holds the strip of them all; the others take no room.
            slot.height = stripPlaced
                              ? 0
                              : PasteOptionStripRow::kStripHeight +
                                    (model_.pasteOptionStripHasLine() ? PasteOptionStripRow::kLineHeight : 0);
            stripPlaced = true;
        } else if (node.presentation.isHint()) {
            slot.height = 48;
        } else if (node.isSeparator) {
            slot.height = 9;
        } else if (std::holds_alternative<CustomMenuNodePresentation::ImagePreview>(
                       node.presentation.value)) {
            slot.height = int(imagePreviewHeight(node, c.width));
        } else if (std::holds_alternative<CustomMenuNodePresentation::SectionHeader>(
                       node.presentation.value)) {
            slot.height = 23;
        } else if (std::holds_alternative<CustomMenuNodePresentation::MultilinePreview>(
                       node.presentation.value)) {
            slot.height = int(multilinePreviewHeight(node, c.width, measurer_));
        } else {
            // A disabled row takes a point less, as the column's height counts it.
            slot.height = node.isEnabled ? 24 : 23;
            // Only a standard row directly after a hint gets the 4 px gap.
            if (afterHint) slot.topPadding = 4;
        }
        slots_.push_back(slot);
        y += slot.topPadding + slot.height;
        afterHint = node.presentation.isHint();
    }
    y += int(c.verticalPadding + c.bottomPadding);
    // The content is never 0 high, even with no nodes.
    content_->resize(int(c.width), std::max(y, 1));
}

void CustomMenuColumnView::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    ensureVisibleRows();
    // The model is told it appeared once per view, however often the widget is shown again.
    if (!appeared_) {
        appeared_ = true;
        model_.appear();
    }
}

void CustomMenuColumnView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The viewport's width is what the scroll bar leaves, so rows never run under the bar.
    content_->resize(viewport()->width(), content_->height());
    // Rows span the width the scroll bar leaves.
    for (auto& [index, row] : rows_) {
        // Only standard rows are inset; every other row spans the full width.
        const bool standard = qobject_cast<ImmediateMenuHoverView*>(row) != nullptr;
        const int inset = standard ? kHorizontalPadding : 0;
        row->setGeometry(inset, row->y(), content_->width() - 2 * inset, row->height());
    }
    ensureVisibleRows();
}

// Slots are ordered by y, so the loop stops at the first one starting below the window. With
// scroll value 0 and a 300-high viewport, slots ending above −96 are skipped and the loop ends at
// the first slot starting after 396.
void CustomMenuColumnView::ensureVisibleRows() {
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    // A little beyond the visible part, so that a short scroll finds its rows ready.
    const int margin = 96;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const Slot& slot = slots_[i];
        if (slot.y + slot.topPadding + slot.height < top - margin) continue;
        if (slot.y > bottom + margin) break;
        // Rows are never destroyed when they scroll away; once built, they stay.
        if (rows_.count(i)) continue;
        QWidget* row = makeRow(i);
        // A null row is a paste option after the first, which has no widget of its own.
        if (!row) continue;
        rows_[i] = row;
        row->show();
    }
}

QWidget* CustomMenuColumnView::makeRow(std::size_t index) {
    const CustomMenuNode& node = model_.nodes()[index];
    const Slot& slot = slots_[index];
    const int width = content_->width();
    QWidget* row = nullptr;
    if (node.presentation.isPasteOption()) {
        if (slot.height == 0) return nullptr;
        std::vector<CustomMenuNode> options;
        // The strip gets copies of every paste-option node, not just this one.
        for (const CustomMenuNode* option : model_.pasteOptionNodes()) options.push_back(*option);
        row = new PasteOptionStripRow(
            std::move(options), model_.pasteOptionStripHasLine(),
            [this](CustomMenuCommandPtr command) { performLater(std::move(command)); }, content_);
        row->setGeometry(0, slot.y, width, slot.height);
        return row;
    }
    if (node.presentation.isHint()) {
        row = new HintRow(node, content_);
        row->setGeometry(0, slot.y, width, slot.height);
        return row;
    }
    if (node.isSeparator) {
        row = new SeparatorRow(content_);
        row->setGeometry(0, slot.y, width, slot.height);
        return row;
    }
    if (std::holds_alternative<CustomMenuNodePresentation::Loading>(node.presentation.value)) {
        row = loadingRow(node, content_);
        row->setGeometry(0, slot.y, width, slot.height);
        return row;
    }
    if (std::holds_alternative<CustomMenuNodePresentation::SectionHeader>(node.presentation.value)) {
        row = sectionHeaderRow(node, content_);
        row->setGeometry(0, slot.y, width, slot.height);
        return row;
    }
    if (std::holds_alternative<CustomMenuNodePresentation::MultilinePreview>(node.presentation.value) ||
        std::holds_alternative<CustomMenuNodePresentation::ImagePreview>(node.presentation.value)) {
        auto* card = new PreviewCardRow(
            node, slot.height, [this, index] { activateLater(index); },
            [this, index](bool hovering) { model_.handlePreviewHover(hovering, model_.nodes()[index]); },
            content_);
        // A new card takes the current light at once, because `refreshLights` reaches only rows
        // that already exist.
        card->setLit(isCardLit(node.id));
        card->setGeometry(0, slot.y, width, slot.height);
        return card;
    }
    auto* view = new ImmediateMenuHoverView(content_);
    const std::string id = node.id;
    // The scope ID groups this column's rows in the hover registry.
    view->scopeID = model_.hoverScopeID().uuidString();
    view->screens = screens_;
    view->onHover = [this, index](bool inside, ImmediateMenuHoverView* row) {
        model_.handleRowHover(model_.nodes()[index], inside, row->anchor());
    };
    view->onPointerMove = [this](ScreenPoint point) { model_.recordPointerMove(point); };
    view->onActivate = [this, index] { activateLater(index); };
    view->configure(node);
    view->setHighlighted(model_.isHighlighted(id));
    // The anchor is registered so the model can place this row's submenu against it.
    ImmediateMenuHoverRegistry::registerView(view, view->scopeID);
    model_.registerAnchor(node, view->anchor());
    // Standard rows sit below their top padding; other rows start at the slot's y.
    view->setGeometry(kHorizontalPadding, slot.y + slot.topPadding, width - 2 * kHorizontalPadding,
                      slot.height);
    return view;
}

void CustomMenuColumnView::remakeRow(std::size_t index) {
    const auto at = rows_.find(index);
    if (at == rows_.end()) return;
    // A standard row keeps its widget (the pointer may rest on it); another is made again.
    if (auto* view = qobject_cast<ImmediateMenuHoverView*>(at->second)) {
        view->configure(model_.nodes()[index]);
        view->setHighlighted(model_.isHighlighted(model_.nodes()[index].id));
        return;
    }
    // Deferred deletion, because the row may be in the middle of handling its own event.
    at->second->hide();
    at->second->deleteLater();
    rows_.erase(at);
    if (QWidget* row = makeRow(index)) {
        rows_[index] = row;
        row->show();
    }
}

void CustomMenuColumnView::startAgain(CustomMenuNodeList nodes,
                                      std::function<void(CustomMenuCommandPtr)> onPerform) {
    model_.startAgain(std::move(nodes), std::move(onPerform));
    // The rows show the same, but for the hint this opening drew.
    const auto& shown = model_.nodes();
    // Only hint rows can differ between openings, so only their titles are set again.
    for (auto& [index, row] : rows_)
        if (shown[index].presentation.isHint())
            if (auto* hint = dynamic_cast<HintRow*>(row)) hint->setTitle(shown[index].title);
    // The column starts scrolled to the top, like a new one.
    verticalScrollBar()->setValue(0);
    refreshLights();
}

// Finds the first built row whose node has this ID; it returns null when that row is not a
// standard row.
ImmediateMenuHoverView* CustomMenuColumnView::standardRow(const std::string& nodeID) const {
    const auto& nodes = model_.config().nodes;
    for (auto& [index, row] : rows_)
        if (nodes[index].id == nodeID) return qobject_cast<ImmediateMenuHoverView*>(row);
    return nullptr;
}

void CustomMenuColumnView::activateLater(std::size_t index) {
    // The row's action may close the panel and release this column: run it once the click is handled.
    QMetaObject::invokeMethod(
        this, [this, index] { model_.activateRow(model_.nodes()[index]); }, Qt::QueuedConnection);
}

void CustomMenuColumnView::performLater(CustomMenuCommandPtr command) {
    const auto& onPerform = model_.config().onPerform;
    // Nothing is queued without a command or a callback. The lambda copies `onPerform`, so the
    // call does not read the column's config.
    if (!command || !onPerform) return;
    QMetaObject::invokeMethod(
        this, [onPerform, command] { onPerform(command); }, Qt::QueuedConnection);
}

bool CustomMenuColumnView::isCardLit(const std::string& nodeID) const {
    // A card lights under the pointer, and, so that the arrow keys show where they are, when selected.
    if (model_.hoveredNodeID() == nodeID) return true;
    const CustomMenuNode* selected = model_.keyboardSelectedNode();
    return selected && selected->id == nodeID;
}

void CustomMenuColumnView::refreshLights() {
    const auto& nodes = model_.nodes();
    for (auto& [index, row] : rows_) {
        if (auto* view = qobject_cast<ImmediateMenuHoverView*>(row))
            view->setHighlighted(model_.isHighlighted(nodes[index].id));
        else if (auto* card = qobject_cast<PreviewCardRow*>(row))
            card->setLit(isCardLit(nodes[index].id));
        else if (auto* strip = qobject_cast<PasteOptionStripRow*>(row))
            strip->setSelectedNode(model_.keyboardSelectedNode() ? model_.keyboardSelectedNode()->id
                                                                 : std::string());
    }
    // The keyboard selection is kept in sight.
    if (const CustomMenuNode* selected = model_.keyboardSelectedNode()) {
        std::size_t i = 0;
        for (auto at = nodes.begin(); at != nodes.end(); ++at, ++i) {
            // The selection is matched by address, so it must point into `model_.nodes()`.
            if (&*at != selected) continue;
            const Slot& slot = slots_[i];
            // Centres on the slot's middle with a margin of half its height plus 4. A slot at y
            // 54, padding 4, height 24 centres on 70 with a margin of 16.
            ensureVisible(0, slot.y + slot.topPadding + slot.height / 2, 0, slot.height / 2 + 4);
            // Scrolling may have brought new rows within reach, so they are built here.
            ensureVisibleRows();
            // Keeps the selected standard row highlighted even if the model's highlight test does
            // not pick it.
            if (auto* view = standardRow(selected->id)) view->setHighlighted(true);
        }
    }
}

bool CustomMenuColumnView::activateKeyboardSelection() {
    const CustomMenuNode* selected = model_.keyboardSelectedNode();
    if (!selected) return false;
    // A row whose only action is its submenu opens it by keyboard.
    if (!selected->primaryCommand && !(selected->command && !selected->hasSubmenu()) &&
        selected->hasSubmenu()) {
        model_.handleMoveCommand(CustomMenuMoveDirection::right);
        return true;
    }
    // Every other selection is activated at once, not queued like clicks.
    model_.activateRow(*selected);
    return true;
}

}  // namespace corvane
