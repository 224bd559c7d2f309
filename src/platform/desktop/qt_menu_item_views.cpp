#include "platform/desktop/qt_menu_item_views.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "platform/desktop/qt_menu_item_view.h"
#include "platform/desktop/qt_menu_renderer.h"

namespace corvane {

namespace {

// A small indicator of twelve spokes whose bright spoke turns while it is shown.
class Spinner : public QWidget {
  public:
    explicit Spinner(QWidget* parent) : QWidget(parent) {
        setFixedSize(16, 16);
        auto* timer = new QTimer(this);
        QObject::connect(timer, &QTimer::timeout, this, [this] {
            step_ = (step_ + 1) % 12;
            update();
        });
        timer->start(80);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(width() / 2.0, height() / 2.0);
        QColor color = palette().color(QPalette::WindowText);
        for (int i = 0; i < 12; ++i) {
            // The spoke at the current step is brightest; the ones behind it fade out.
            const int age = (step_ - i + 12) % 12;
            color.setAlphaF(1.0f - static_cast<float>(age) / 13.0f);
            painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(0, -3.5), QPointF(0, -7));
            painter.rotate(30);
        }
    }

  private:
    int step_ = 0;
};

class ProgressRowView : public QtMenuItemView {
  public:
    ProgressRowView(std::string label, double width, double height)
        : label_(std::move(label)), width_(width), height_(height) {}

    QWidget* createWidget(QWidget* parent) override {
        auto* row = new QWidget(parent);
        row->setFixedSize(static_cast<int>(width_), static_cast<int>(height_));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, 0, 12, 0);
        layout->setSpacing(8);
        layout->addWidget(new Spinner(row), 0, Qt::AlignVCenter);
        auto* label = new QLabel(QString::fromStdString(label_), row);
        QPalette palette = label->palette();
        QColor secondary = palette.color(QPalette::WindowText);
        secondary.setAlphaF(0.6f);
        palette.setColor(QPalette::WindowText, secondary);
        label->setPalette(palette);
        layout->addWidget(label, 1, Qt::AlignVCenter);
        return row;
    }

  private:
    std::string label_;
    double width_;
    double height_;
};

// A flat button whose title wraps by words, drawn left-aligned in the menu font. Its tool tip repeats a
// title that is shown whole; a cut one has none.
class WrappingButton : public QAbstractButton {
  public:
    WrappingButton(const QString& text, bool whole, QWidget* parent) : QAbstractButton(parent) {
        setText(text);
        if (whole) setToolTip(text);
        setFont(menuFont());
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(isDown() ? QPalette::Highlight : QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
    }
};

// More characters than any screen shows in a row 420 points wide: a longer text (a clip may be
// megabytes) is cut to this before it is laid out.
constexpr qsizetype kMostLaidOutCharacters = 20000;
// Room kept between a row and the screen's edges for the menu's frame.
constexpr double kScreenMargin = 24;

// The start of `text` that can be shown at all, and whether that is all of it.
std::pair<QString, bool> laidOutPart(const std::string& text) {
    // Four bytes at most per character: converting more would only be thrown away.
    std::size_t bytes = std::min<std::size_t>(text.size(), std::size_t(kMostLaidOutCharacters) * 4);
    while (bytes < text.size() && bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
        --bytes;
    QString shown = QString::fromUtf8(text.data(), qsizetype(bytes));
    bool whole = bytes == text.size();
    if (shown.size() > kMostLaidOutCharacters) {
        qsizetype end = kMostLaidOutCharacters;
        if (shown.at(end - 1).isHighSurrogate()) --end;
        shown.truncate(end);
        whole = false;
    }
    return {shown, whole};
}

double wrappedHeight(const QString& text, double width, const QFont& font) {
    return QFontMetricsF(font)
        .boundingRect(QRectF(0, 0, width, 1e7), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text)
        .height();
}

// `text` cut at its end, with "…" after the cut, so that wrapped at `width` it is at most `maxHeight`
// high.
QString elidedToHeight(const QString& text, double width, double maxHeight, const QFont& font) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    qsizetype end = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (y + line.height() > maxHeight) break;
        y += line.height();
        end = line.textStart() + line.textLength();
    }
    layout.endLayout();
    QString cut = text.left(end);
    while (!cut.isEmpty()) {
        while (!cut.isEmpty() && cut.back().isSpace()) cut.chop(1);
        if (!cut.isEmpty() && cut.back().isHighSurrogate()) cut.chop(1);
        const QString candidate = cut + QChar(0x2026);
        if (wrappedHeight(candidate, width, font) <= maxHeight) return candidate;
        cut.chop(1);
    }
    return QString(QChar(0x2026));
}

// A row of wrapped text as high as its text, but never higher than the screen it is shown on: the text
// is then cut at its end. Clicking pastes the whole text all the same (`clicked` holds it).
class WrappingButtonRowView : public QtMenuItemView {
  public:
    // Only the part that can be shown is kept: the text can be a long clip's translation.
    WrappingButtonRowView(const std::string& text, double width, double horizontalInset, double verticalInset,
                          double minimumHeight, std::function<void()> clicked)
        : laidOut_(laidOutPart(text)),
          width_(width),
          horizontalInset_(horizontalInset),
          verticalInset_(verticalInset),
          minimumHeight_(minimumHeight),
          clicked_(std::move(clicked)) {}

    QWidget* createWidget(QWidget* parent) override {
        const double textWidth = width_ - 2 * horizontalInset_;
        const QFont font = menuFont();
        auto [shown, whole] = laidOut_;
        const QScreen* screen =
            parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
        const double screenHeight = screen ? screen->availableGeometry().height() : 768;
        const double mostTextHeight =
            std::max(minimumHeight_, screenHeight - 2 * verticalInset_ - kScreenMargin);
        double textHeight = wrappedHeight(shown, textWidth, font);
        if (textHeight > mostTextHeight) {
            shown = elidedToHeight(shown, textWidth, mostTextHeight, font);
            whole = false;
            textHeight = wrappedHeight(shown, textWidth, font);
        }
        const double height = wrappingRowHeight(textHeight, verticalInset_, minimumHeight_);
        auto* row = new QWidget(parent);
        const int rowWidth = static_cast<int>(width_);
        const int rowHeight = static_cast<int>(height);
        row->setFixedSize(rowWidth, rowHeight);
        const int h = static_cast<int>(horizontalInset_);
        const int v = static_cast<int>(verticalInset_);
        // The button fills the row inside the insets: it has no size of its own for a layout to use.
        auto* button = new WrappingButton(shown, whole, row);
        button->setGeometry(h, v, rowWidth - 2 * h, rowHeight - 2 * v);
        QObject::connect(button, &QAbstractButton::clicked, row, [clicked = clicked_] {
            if (clicked) clicked();
        });
        return row;
    }

  private:
    std::pair<QString, bool> laidOut_;
    double width_;
    double horizontalInset_;
    double verticalInset_;
    double minimumHeight_;
    std::function<void()> clicked_;
};

QRect pixelRect(const ScreenRect& frame) {
    return QRect(qRound(frame.x), qRound(frame.y), qRound(frame.width), qRound(frame.height));
}

// The container of the search field. A click beside the field stays in the row: the menu would take it
// as a pick of the row and close.
class SearchRowContainer : public QWidget {
  public:
    using QWidget::QWidget;

    // The row's width and height as laid out. In a menu the container asks for less width by the column
    // of key equivalents, which the menu adds to every row, custom ones too: the row then ends where
    // it was meant to and the menu is no wider than its rows make it. It asks for no more than the
    // menu's width bound leaves a row, which the menu keeps its titles within too.
    void setRowSize(QSize size) {
        rowSize_ = size;
        setFixedHeight(size.height());
        resize(size);
        updateGeometry();
    }
    // The field and where it goes in a row of the laid-out width; in a row of any other width it
    // keeps its margin on the right as on the left (the menu gives the row its whole width, the column
    // of key equivalents included, which the laid-out width leaves out).
    void setField(QWidget* field, QRect frame) {
        field_ = field;
        fieldFrame_ = frame;
        placeField();
    }
    QSize sizeHint() const override {
        const auto* menu = qobject_cast<const QMenu*>(parentWidget());
        if (!menu) return rowSize_;
        const int width = std::min(rowSize_.width(), QtMenuRenderer::rowWidthBound(*menu));
        return {std::max(0, width - QtMenuRenderer::keyColumnWidth(*menu)), rowSize_.height()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void resizeEvent(QResizeEvent*) override { placeField(); }
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        if (QWidget* proxy = focusProxy()) proxy->setFocus(Qt::MouseFocusReason);
    }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }

  private:
    void placeField() {
        if (!field_) return;
        QRect frame = fieldFrame_;
        frame.setWidth(std::max(0, width() - 2 * frame.x()));
        field_->setGeometry(frame);
    }

    QSize rowSize_;
    QPointer<QWidget> field_;
    QRect fieldFrame_;
};

// Down typed in the search field goes to the first row below the search row, with or without a
// modifier held (with Alt the clip rows have their submenus, and Right then opens the highlighted
// one's). The field leaves Down to its menu, which moves on from its highlighted row; while the field
// has the focus the menu has no row highlighted and would stop at the search row itself. So the search
// row is made the highlighted row just before the menu moves on.
class SearchFieldDownKey : public QObject {
  public:
    SearchFieldDownKey(QLineEdit* field, QWidget* row) : QObject(field), row_(row) {
        field->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Down)
            return QObject::eventFilter(watched, event);
        auto* menu = row_ ? qobject_cast<QMenu*>(row_->parentWidget()) : nullptr;
        if (menu) {
            QAction* searchRow = menu->actionAt(row_->geometry().center());
            if (searchRow && menu->activeAction() != searchRow) menu->setActiveAction(searchRow);
        }
        return false;
    }

  private:
    QPointer<QWidget> row_;
};

// Closes the popups opened after `window` (the submenus open below its menu), innermost first, so that
// `window` is the popup that takes the keys again. Nothing happens when `window` is no open popup.
void closePopupsAbove(QWidget* window) {
    if (window->windowType() != Qt::Popup || !window->isVisible()) return;
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (popup == window) return;
        popup->close();
        if (popup->isVisible()) return;  // it refused to close
    }
}

// The search row: a container the size of the row holding a one-line field. The field shows plain
// text only (a QLineEdit has no rich text), and every edit the user makes reaches `edited`.
class MenuSearchFieldRowView : public QtMenuItemView, public MenuSearchFieldView {
  public:
    MenuSearchFieldRowView(std::string text, std::string placeholder, double rowWidth, double rowHeight,
                           const ScreenRect& fieldFrame, std::function<void(const std::string&)> edited)
        : text_(std::move(text)),
          placeholder_(std::move(placeholder)),
          containerFrame_{0, 0, rowWidth, rowHeight},
          fieldFrame_(fieldFrame),
          edited_(std::move(edited)) {}

    QWidget* createWidget(QWidget* parent) override {
        auto* row = new SearchRowContainer(parent);
        row->setRowSize(pixelRect(containerFrame_).size());
        auto* field = new QLineEdit(row);
        field->setObjectName(QStringLiteral("menuSearchField"));
        row->setField(field, pixelRect(fieldFrame_));
        field->setPlaceholderText(QString::fromStdString(placeholder_));
        // A widget made again for the same row (the menu shown anew) starts from what was typed.
        field->setText(QString::fromStdString(lineEdit_ ? lineEdit_->text().toStdString() : text_));
        field->setFrame(true);
        // The menu focuses the row's widget when the row is highlighted: that focus goes to the field.
        row->setFocusPolicy(Qt::StrongFocus);
        row->setFocusProxy(field);
        QObject::connect(field, &QLineEdit::textEdited, field, [this](const QString& now) {
            text_ = now.toStdString();
            if (edited_) edited_(text_);
        });
        new SearchFieldDownKey(field, row);
        lineEdit_ = field;
        container_ = row;
        return row;
    }

    bool hasContainer() const override { return true; }
    void setContainerFrame(const ScreenRect& frame) override {
        containerFrame_ = frame;
        if (container_) container_->setRowSize(pixelRect(frame).size());
    }
    void setFieldFrame(const ScreenRect& frame) override {
        fieldFrame_ = frame;
        if (container_) container_->setField(lineEdit_, pixelRect(frame));
    }
    std::string stringValue() const override { return lineEdit_ ? lineEdit_->text().toStdString() : text_; }
    bool isInWindow() const override { return lineEdit_ && lineEdit_->window()->isVisible(); }
    bool makeFirstResponder() override {
        if (!isInWindow()) return false;
        closePopupsAbove(lineEdit_->window());
        lineEdit_->setFocus(Qt::OtherFocusReason);
        return hasKeyboardFocus();
    }
    // Keys go to the innermost open popup: while a submenu is open they reach that submenu, not the
    // field, even though the field is still its menu's focus widget.
    bool hasKeyboardFocus() const override {
        if (!lineEdit_ || !lineEdit_->hasFocus()) return false;
        QWidget* popup = QApplication::activePopupWidget();
        return popup == nullptr || popup == lineEdit_->window();
    }
    void moveCaretToEnd() override {
        if (!lineEdit_) return;
        // QString counts UTF-16 code units, so the end lies after every code unit of the last character.
        lineEdit_->deselect();
        lineEdit_->setCursorPosition(static_cast<int>(lineEdit_->text().size()));
    }
    void insertTypedText(const std::string& typed) override {
        if (lineEdit_) {
            // As typed: the field's edit signal follows.
            lineEdit_->insert(QString::fromStdString(typed));
            return;
        }
        text_ += typed;
        if (edited_) edited_(text_);
    }

  private:
    std::string text_;
    std::string placeholder_;
    ScreenRect containerFrame_;
    ScreenRect fieldFrame_;
    std::function<void(const std::string&)> edited_;
    QPointer<QLineEdit> lineEdit_;
    QPointer<SearchRowContainer> container_;
};

}  // namespace

QFont menuFont() {
    return QApplication::font("QMenu");
}

double wrappedTextHeight(const std::string& text, double width, const QFont& font) {
    const QFontMetricsF metrics(font);
    return metrics
        .boundingRect(QRectF(0, 0, width, 1e7), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                      QString::fromStdString(text))
        .height();
}

double wrappedTextHeight(const std::string& text, double width) {
    return wrappedTextHeight(text, width, menuFont());
}

std::shared_ptr<MenuItemView> QtMenuItemViewFactory::wrappingButtonRowView(
    const std::string& text, double width, double horizontalInset, double verticalInset, double minimumHeight,
    std::function<void()> clicked) {
    return std::make_shared<WrappingButtonRowView>(text, width, horizontalInset, verticalInset, minimumHeight,
                                                   std::move(clicked));
}

MenuSearchRow QtMenuItemViewFactory::searchFieldRowView(const std::string& text,
                                                        const std::string& placeholder, double rowWidth,
                                                        double rowHeight, const ScreenRect& fieldFrame,
                                                        std::function<void(const std::string&)> edited) {
    auto view = std::make_shared<MenuSearchFieldRowView>(text, placeholder, rowWidth, rowHeight, fieldFrame,
                                                         std::move(edited));
    return {view, view};
}

std::shared_ptr<MenuItemView> QtMenuItemViewFactory::progressRowView(const std::string& label, double width,
                                                                     double height) {
    return std::make_shared<ProgressRowView>(label, width, height);
}

}  // namespace corvane
