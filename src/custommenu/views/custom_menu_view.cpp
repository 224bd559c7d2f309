#include "custommenu/views/custom_menu_view.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "custommenu/views/custom_menu_palette.h"
#include "custommenu/views/rich_clipboard_preview_text.h"
#include "texts/lookup.h"
#include "viewkit/banded_fill.h"
#include "viewkit/qt_image.h"
#include "viewkit/qt_panel_content_window.h"

namespace corvane {

CustomMenuView::CustomMenuView(CustomMenuRootArgs args, NotificationCenter* center,
                               CustomSubmenuEnvironment environment, QWidget* parent)
    : QWidget(parent),
      nodes_(std::move(args.nodes)),
      menuHeight_(args.menuHeight),
      args_(std::move(args)),
      center_(center),
      environment_(environment) {
    setFixedSize(int(kCustomMenuWidth), int(menuHeight_));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* searchRow = new QWidget(this);
    searchRow->setFixedHeight(int(kCustomMenuSearchRowHeight));
    auto* row = new QHBoxLayout(searchRow);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(9);
    auto* magnifier = new QLabel(searchRow);
    QPalette secondary = palette();
    secondary.setColor(QPalette::Text, customMenuSecondaryTextColor(palette()));
    magnifier->setPixmap(
        iconForImage(ImageRef{"magnifyingglass", nullptr, true, 14, 14}, secondary).pixmap(14, 14));
    row->addWidget(magnifier);
    field_ = new QLineEdit(searchRow);
    field_->setFrame(false);
    field_->setPlaceholderText(QString::fromStdString(texts::lookUpText("menu.searchPlaceholder")));
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette fp = field_->palette();
    fp.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(fp);
    QFont font = field_->font();
    font.setPixelSize(13);
    field_->setFont(font);
    field_->installEventFilter(this);
    row->addWidget(field_, 1);
    stack->addWidget(searchRow);

    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dp = divider->palette();
    dp.setColor(QPalette::Window, customMenuSeparatorQColor(palette()));
    divider->setPalette(dp);
    stack->addWidget(divider);

    replaceColumn();
    stack->addStretch(1);

    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        query_ = text.toStdString();
        replaceColumn();
    });
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        if (column_ && column_->activateKeyboardSelection()) return;
        submit();
    });
    if (center_)
        reloadObserver_ = center_->addObserver(kCustomMenuContentDidChange, nullptr,
                                               [this](const Notification&) { reload(); });
    if (center_)
        rowObserver_ =
            center_->addObserver(kCustomMenuRowDidChange, nullptr, [this](const Notification& note) {
                const auto found = note.userInfo.find("node");
                if (found == note.userInfo.end()) return;
                if (const auto* node = std::any_cast<CustomMenuNode>(&found->second)) replaceRow(*node);
            });
}

CustomMenuView::~CustomMenuView() {
    if (center_ && reloadObserver_) center_->removeObserver(*reloadObserver_);
    if (center_ && rowObserver_) center_->removeObserver(*rowObserver_);
}

void CustomMenuView::replaceRow(const CustomMenuNode& node) {
    // A parked view shows nothing; the next opening gives it the rows of its time.
    if (parked_) return;
    std::size_t i = 0;
    for (auto at = nodes_.begin(); at != nodes_.end(); ++at, ++i)
        if (at->id == node.id) {
            nodes_ = nodes_.replacing(i, node);
            break;
        }
    if (column_) column_->model().replaceNode(node);
}

void CustomMenuView::replaceColumn() {
    auto* stack = static_cast<QVBoxLayout*>(layout());
    if (column_) {
        stack->removeWidget(column_);
        column_->hide();
        column_->deleteLater();
    }
    // The old column may still handle a queued click on one of its rows: it keeps its list, which shares
    // its rows with this one.
    column_ = new CustomMenuColumnView(
        CustomMenuColumnModel::Config{filterCustomMenuNodes(query_, nodes_), query_, kCustomMenuWidth,
                                      menuHeight_ - 39, 0, 6, false, args_.onPerform},
        center_, environment_, this);
    stack->insertWidget(2, column_);
    column_->show();
}

bool CustomMenuView::startAgain(CustomMenuRootArgs& args) {
    // Rows the two lists share are not looked at: an opening over the same library compares the rows
    // around it.
    if (args.menuHeight != menuHeight_ || !sameCustomMenuRowsButHintText(args.nodes, nodes_)) return false;
    nodes_ = std::move(args.nodes);
    args_ = std::move(args);
    args_.nodes = {};
    parked_ = false;
    focusedOnce_ = false;
    if (!query_.empty()) {
        field_->clear();  // a new column for the empty query, as every change of the text makes
    } else {
        column_->startAgain(nodes_, args_.onPerform);
    }
    return true;
}

void CustomMenuView::releaseRows() {
    if (!parked_) return;
    if (column_) {
        // Hidden, and no event of its own is being handled: a parked view's column goes at once, so
        // that nothing holds the rows after this.
        layout()->removeWidget(column_);
        delete column_;
        column_ = nullptr;
    }
    nodes_ = {};
    args_ = {};
}

void CustomMenuView::reload() {
    // A parked view shows nothing; the next opening gives it the rows of its time.
    if (parked_) return;
    // Open submenus show rows of the old list: they close before the list is replaced.
    if (center_) center_->post(Notification{kCustomMenuShouldCloseSubmenus, nullptr, {}});
    if (args_.onReload) nodes_ = args_.onReload();
    // The panel took the height of the new rows: the view and its column follow.
    if (args_.onReloadHeight) {
        if (const double height = args_.onReloadHeight(); height != menuHeight_) {
            menuHeight_ = height;
            setFixedSize(int(kCustomMenuWidth), int(menuHeight_));
        }
    }
    replaceColumn();
}

void CustomMenuView::submit() {
    auto command = firstCustomMenuCommand(query_, filterCustomMenuNodes(query_, nodes_));
    if (command && args_.onPerform) args_.onPerform(command);
}

bool CustomMenuView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != field_ || event->type() != QEvent::KeyPress || !column_)
        return QWidget::eventFilter(watched, event);
    const auto* press = static_cast<QKeyEvent*>(event);
    const int key = press->key();
    auto& model = column_->model();
    // The exit command: Escape, or Ctrl+period.
    const Qt::KeyboardModifiers chord =
        press->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (key == Qt::Key_Escape || (key == Qt::Key_Period && chord == Qt::ControlModifier)) {
        if (args_.onClose) args_.onClose();
        return true;
    }
    const auto direction = customMenuMoveDirection(key);
    // Left, and Right with nothing selected, move the caret in the field.
    if (!direction || *direction == CustomMenuMoveDirection::left) return false;
    if (*direction == CustomMenuMoveDirection::right && !model.keyboardSelectedNode()) return false;
    model.handleMoveCommand(*direction);
    return true;
}

void CustomMenuView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (focusedOnce_) return;
    focusedOnce_ = true;
    // One turn of the main loop after the first show, so that typing goes straight into the field.
    QTimer::singleShot(0, this, [this] { field_->setFocus(Qt::OtherFocusReason); });
}

void CustomMenuView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    fillInBands(painter, event->rect(), customMenuColor(customMenuSurfaceColor(), palette()));
}

// --- text metrics

double QtCustomMenuTextMeasurer::plainTextHeight(std::string_view text, double pixelSize, double width,
                                                 int maxLines) const {
    QFont font;
    font.setPixelSize(int(pixelSize));
    const QFontMetricsF metrics(font);
    const QString all = QString::fromUtf8(text.data(), qsizetype(text.size()));
    double height = 0;
    int lines = 0;
    // Wrapped as the card wraps it: a word longer than the width is broken anywhere.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Paragraph by paragraph, stopping once enough lines are laid out: a long clip is never laid out whole.
    for (const QString& paragraph : all.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        bool any = false;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            any = true;
            line.setLineWidth(width);
            height += metrics.lineSpacing();
            if (++lines >= maxLines) break;
        }
        layout.endLayout();
        if (!any) {
            height += metrics.lineSpacing();
            ++lines;
        }
        if (lines >= maxLines) break;
    }
    return height;
}

double QtCustomMenuTextMeasurer::richTextHeight(const RichText& text, double width, int) const {
    // The card shows at most the line limit's worth of text; the caller caps the height at that.
    return richPreviewHeight(text, width);
}

double QtCustomMenuTextMeasurer::lineHeight(double pixelSize) const {
    QFont font;
    font.setPixelSize(int(pixelSize));
    return QFontMetricsF(font).lineSpacing();
}

// --- the factory

namespace {

class QtCustomMenuContent : public CustomMenuContent {
  public:
    explicit QtCustomMenuContent(QtPanelContentWindow* window, CustomMenuView* view)
        : window_(window), view_(view) {}
    // The view stays in its window for the next opening, which mostly shows the same rows: a new root
    // view with its rows and their pictures at every opening cost as much as the rest of the opening.
    ~QtCustomMenuContent() override {
        if (view_ && window_ && window_->contentWidget() == view_)
            view_->park();
        else
            QtPanelContentWindow::releaseContent(window_, view_);
    }

  private:
    QPointer<QtPanelContentWindow> window_;
    QPointer<CustomMenuView> view_;
};

}  // namespace

std::unique_ptr<CustomMenuContent> QtCustomMenuContentFactory::makeRootContent(PanelWindow& window,
                                                                               CustomMenuRootArgs args) {
    auto* host = dynamic_cast<QtPanelContentWindow*>(&window);
    if (!host) return nullptr;
    auto* view = qobject_cast<CustomMenuView*>(host->contentWidget());
    if (!view || !view->isParked() || !view->startAgain(args)) {
        view = new CustomMenuView(std::move(args), &center_, environment_);
        host->setContentWidget(view);
    }
    return std::make_unique<QtCustomMenuContent>(host, view);
}

void QtCustomMenuContentFactory::releaseParkedContent(PanelWindow& window) {
    auto* host = dynamic_cast<QtPanelContentWindow*>(&window);
    if (!host) return;
    auto* view = qobject_cast<CustomMenuView*>(host->contentWidget());
    if (!view || !view->isParked()) return;
    view->releaseRows();
    host->setContentWidget(nullptr);
}

}  // namespace corvane
