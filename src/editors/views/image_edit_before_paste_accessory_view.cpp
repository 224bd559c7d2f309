/*
 * Builds the image editor's panel content: the preview pane beside a scrolling options column,
 * then a bar with a busy indicator and the Cancel, Copy and Paste buttons. The options column
 * writes choices to the shared state. The state's will-change notice schedules one refresh on the
 * loop's next turn. That refresh sets the enabled and busy states, and re-renders the preview only
 * when the options differ from those last previewed. The buttons only call the given actions.
 */
#include "editors/views/image_edit_before_paste_accessory_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "editors/views/image_edit_options_column.h"
#include "editors/views/image_preview_pane.h"
#include "editors/views/paste_editor_header.h"
#include "texts/catalogue.h"

namespace corvane {

namespace {

constexpr int kImageLargeControlHeight = 32;

}  // namespace

ImageEditBeforePasteAccessoryView::ImageEditBeforePasteAccessoryView(
    std::shared_ptr<ImageEditBeforePasteState> state, ImageEditorActions actions,
    std::vector<GridColumn> backgroundColumns, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), actions_(std::move(actions)) {
    setFixedSize(kWidth, kHeight);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(12);

    header_ = new PasteEditorHeader("PasteOption.imageEdit", texts::menuPasteWithEditTitle(),
                                    texts::imageEditorMessage(), this);
    stack->addWidget(header_);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(24);
    preview_ = new ImagePreviewPane(this);
    row->addWidget(preview_, 0, Qt::AlignTop);
    scroll_ = new QScrollArea(this);
    // The size is fixed and the vertical bar always shown, so the column's width does not change
    // when its content grows past the height.
    scroll_->setFixedSize(330, 570);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setWidgetResizable(true);
    // Made without a parent; setWidget gives the scroll area ownership, and widgetResizable makes
    // it follow the viewport's width.
    options_ = new ImageEditOptionsColumn(state_, std::move(backgroundColumns));
    scroll_->setWidget(options_);
    row->addWidget(scroll_, 0, Qt::AlignTop);
    stack->addLayout(row);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    stack->addWidget(divider);
    stack->addWidget(makeActionBar());
    stack->addStretch(1);

    refresh();
    // Guarded, so a notice that arrives after the view is destroyed does nothing.
    QPointer<ImageEditBeforePasteAccessoryView> self(this);
    state_->observeWillChange([self] {
        if (self) self->scheduleRefresh();
    });
}

QWidget* ImageEditBeforePasteAccessoryView::makeActionBar() {
    auto* bar = new QWidget(this);
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    // A busy bar while Paste or Copy works on a large picture: the editor is not frozen, it is working.
    working_ = new QProgressBar(bar);
    // A range of 0 to 0 makes Qt draw an indeterminate busy bar.
    working_->setRange(0, 0);
    working_->setTextVisible(false);
    working_->setFixedWidth(160);
    working_->setVisible(false);
    buttons->addWidget(working_, 0, Qt::AlignVCenter);
    buttons->addStretch(1);
    cancel_ = new QPushButton(QString::fromStdString(texts::actionCancel()), bar);
    copy_ = new QPushButton(QString::fromStdString(texts::imageEditorCopy()), bar);
    paste_ = new QPushButton(QString::fromStdString(texts::actionPaste()), bar);
    for (QPushButton* button : {cancel_, copy_, paste_}) {
        button->setMinimumHeight(kImageLargeControlHeight);
        button->setMinimumWidth(88);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    // Return (the default button) is Paste; Escape is Cancel, caught first by the panel's own watcher.
    // Copy has no key.
    paste_->setDefault(true);
    cancel_->setShortcut(QKeySequence(Qt::Key_Escape));
    // Actions may be left empty; a button with no action does nothing.
    const auto run = [](const std::function<void()>& action) {
        if (action) action();
    };
    connect(cancel_, &QPushButton::clicked, this, [this, run] { run(actions_.onCancel); });
    connect(copy_, &QPushButton::clicked, this, [this, run] { run(actions_.onCopy); });
    connect(paste_, &QPushButton::clicked, this, [this, run] { run(actions_.onPaste); });
    return bar;
}

void ImageEditBeforePasteAccessoryView::scheduleRefresh() {
    // Coalesces the notices of one turn into one refresh, which runs after the state has changed.
    if (refreshScheduled_) return;
    refreshScheduled_ = true;
    QMetaObject::invokeMethod(
        this, [this] { refresh(); }, Qt::QueuedConnection);
}

void ImageEditBeforePasteAccessoryView::refresh() {
    // Cleared first, so a change made during this refresh schedules another.
    refreshScheduled_ = false;
    // While the picture is read, or while Paste or Copy makes it, every choice stays as it is; Cancel
    // still ends the run.
    const bool loading = state_->isLoading();
    // Loading counts as working, so Copy, Paste and the options are disabled during both.
    const bool working = loading || state_->isWorking();
    working_->setVisible(working);
    for (QWidget* control :
         {static_cast<QWidget*>(copy_), static_cast<QWidget*>(paste_), static_cast<QWidget*>(options_)})
        control->setEnabled(!working);
    setCursor(working ? Qt::BusyCursor : Qt::ArrowCursor);
    // The options column refreshes every time, also while loading.
    options_->refresh();
    if (loading) {
        preview_->clear();
        // Forgetting the previewed options makes the first refresh after loading render, even if
        // no choice changed.
        previewedOptions_.reset();
        return;
    }
    // The preview is rendered at the pane's scale, again only when a choice changed; Paste and Copy
    // always render at full size.
    if (previewedOptions_ == state_->options()) return;
    previewedOptions_ = state_->options();
    preview_->show(state_->renderedPreview(preview_->previewMaxSide()));
}

}  // namespace corvane
