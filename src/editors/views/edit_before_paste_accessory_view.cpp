/*
 * Builds the text editor's panel content and keeps it in step with the shared state in both
 * directions. The controls write each user choice straight to the state. The state's will-change
 * notice only schedules a refresh, which runs on the loop's next turn and copies every value back
 * into the controls. Building order matters: every control must exist before the first refresh,
 * and the observer is added last.
 */
#include "editors/views/edit_before_paste_accessory_view.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/views/editor_text_area.h"
#include "editors/views/paste_editor_header.h"
#include "editors/views/rounded_box.h"
#include "editors/views/view_style.h"
#include "texts/catalogue.h"
#include "viewkit/segmented_keys.h"

namespace corvane {

namespace {

constexpr int kLargeControlHeight = 32;
constexpr int kVerticalPadding = 12;
constexpr int kDividerSpacing = 10;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A card: a dimmed heading over its content, on a rounded control-coloured background.
QWidget* makeCard(const std::string& heading, QWidget* content, QWidget* parent) {
    QColor fill = parent->palette().color(QPalette::Base);
    // The base colour at 72% opacity, so the card is a tint over the panel rather than a solid
    // block.
    fill.setAlphaF(0.72f);
    auto* card = new RoundedBox(10, fill, std::nullopt, parent);
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(10);
    auto* title = new QLabel(qs(heading), card);
    title->setTextFormat(Qt::PlainText);
    title->setFont(systemFont(12, QFont::DemiBold));
    setSecondaryForeground(*title);
    stack->addWidget(title, 0, Qt::AlignLeft);
    // The content is built without a parent and reparented here, so the card owns it.
    content->setParent(card);
    stack->addWidget(content, 0, Qt::AlignLeft);
    // Expanding width lets each card fill the options column's 280 points; Maximum height keeps
    // each card to its content.
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    return card;
}

}  // namespace

EditBeforePasteAccessoryView::EditBeforePasteAccessoryView(std::shared_ptr<EditBeforePasteState> state,
                                                           std::function<void()> onPaste,
                                                           std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent),
      state_(std::move(state)),
      onPaste_(std::move(onPaste)),
      onCancel_(std::move(onCancel)) {
    setFixedSize(kWidth, kHeight);
    // The header (58), the text box (350), a hairline and the buttons need 441 of the 500 points: with
    // 20 points above and below and 14 between every part the stack would be 19 points too high and the
    // divider would cut into the text box. The sides keep their 20 points and the header its 14 to the
    // text box; the space above, below and around the divider is what gives.
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, kVerticalPadding, 20, kVerticalPadding);
    stack->setSpacing(0);

    header_ = new PasteEditorHeader("PasteOption.edit", texts::menuPasteWithEditTitle(),
                                    texts::menuPasteWithEditMessage(), this);
    stack->addWidget(header_);
    stack->addSpacing(14);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(24);
    middle->addWidget(makeEditorBox(), 0, Qt::AlignTop);
    middle->addWidget(makeOptionsColumn(), 0, Qt::AlignTop);
    // The stretch takes spare width at the right, so the two fixed-width parts stay together on
    // the left.
    middle->addStretch(1);
    stack->addLayout(middle);
    stack->addSpacing(kDividerSpacing);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setLineWidth(1);
    divider->setFixedHeight(1);
    QPalette line = divider->palette();
    line.setColor(QPalette::WindowText, line.color(QPalette::Mid));
    divider->setPalette(line);
    divider_ = divider;
    stack->addWidget(divider);
    stack->addSpacing(kDividerSpacing);
    stack->addWidget(makeButtonRow());
    stack->addStretch(1);

    // The text is shown first; refresh replaces it only when it differs from the state's text.
    textArea_->showText(state_->text());
    textArea_->setFocus(Qt::OtherFocusReason);
    refresh();
    // Guarded, so a notice that arrives after the view is destroyed does nothing.
    QPointer<EditBeforePasteAccessoryView> self(this);
    state_->observeWillChange([self] {
        if (self) self->scheduleRefresh();
    });
}

QWidget* EditBeforePasteAccessoryView::makeEditorBox() {
    auto* box = new RoundedBox(12, palette().color(QPalette::Base), palette().color(QPalette::Mid), this);
    box->setFixedSize(520, 350);
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(8, 8, 8, 8);
    textArea_ = new EditorTextArea(box);
    textArea_->setFrameShape(QFrame::NoFrame);
    textArea_->setFont(systemFont(14, QFont::Normal));
    textArea_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    textArea_->viewport()->setAutoFillBackground(false);
    // Each user edit goes to the state; the refresh its notice schedules leaves the area alone
    // while the texts match.
    textArea_->onEdit = [this](const std::string& text) { state_->setText(text); };
    inner->addWidget(textArea_);
    return box;
}

QWidget* EditBeforePasteAccessoryView::makeOptionsColumn() {
    auto* column = new QWidget(this);
    column->setFixedWidth(280);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);

    auto* picker = new QWidget;
    auto* segments = new QHBoxLayout(picker);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    auto* group = new QButtonGroup(picker);
    group->setExclusive(true);
    for (EditCaseMode mode : kAllEditCaseModes) {
        auto* segment = new QPushButton(qs(title(mode)), picker);
        segment->setCheckable(true);
        segment->setAutoDefault(false);
        // The button id and the segments_ index are both rawValue(mode). segments_ holds three
        // entries, so each mode's raw value must be below 3.
        group->addButton(segment, rawValue(mode));
        segments->addWidget(segment);
        segments_[rawValue(mode)] = segment;
        // This uses clicked, not toggled, so only the user's press reaches the state, not
        // refresh's setChecked.
        connect(segment, &QPushButton::clicked, this, [this, mode] { state_->chooseCaseMode(mode); });
    }
    enableSegmentedKeys(group);
    stack->addWidget(makeCard(texts::menuPasteWithEditCase(), picker, column));

    auto* options = new QWidget;
    auto* toggles = new QVBoxLayout(options);
    toggles->setContentsMargins(0, 0, 0, 0);
    trimCollapse_ = new QCheckBox(qs(texts::menuPasteWithEditTrimCollapse()), options);
    plainText_ = new QCheckBox(qs(texts::menuPasteWithEditPlainText()), options);
    toggles->addWidget(trimCollapse_);
    toggles->addWidget(plainText_);
    // These use toggled, which is why refresh blocks their signals while it sets them.
    connect(trimCollapse_, &QCheckBox::toggled, this, [this](bool on) { state_->setTrimCollapse(on); });
    connect(plainText_, &QCheckBox::toggled, this, [this](bool on) { state_->setPasteAsPlainText(on); });
    stack->addWidget(makeCard(texts::menuPasteWithEditTitle(), options, column));
    return column;
}

QWidget* EditBeforePasteAccessoryView::makeButtonRow() {
    auto* row = new QWidget(this);
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    cancel_ = new QPushButton(qs(texts::actionCancel()), row);
    paste_ = new QPushButton(qs(texts::actionPaste()), row);
    // With autoDefault off, a button that takes the focus does not take Return away from Paste.
    for (QPushButton* button : {cancel_, paste_}) {
        button->setMinimumHeight(kLargeControlHeight);
        button->setMinimumWidth(88);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    // Return (the default button) is Paste; Escape is Cancel, caught first by the panel's own watcher.
    paste_->setDefault(true);
    cancel_->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (onCancel_) onCancel_();
    });
    connect(paste_, &QPushButton::clicked, this, [this] {
        if (onPaste_) onPaste_();
    });
    return row;
}

QAbstractButton* EditBeforePasteAccessoryView::caseSegment(EditCaseMode mode) const {
    return segments_[rawValue(mode)];
}

void EditBeforePasteAccessoryView::scheduleRefresh() {
    // Many will-change notices in one turn give a single refresh. Because it is queued, it runs
    // after the state has applied the change it announced.
    if (refreshScheduled_) return;
    refreshScheduled_ = true;
    QMetaObject::invokeMethod(
        this, [this] { refresh(); }, Qt::QueuedConnection);
}

void EditBeforePasteAccessoryView::refresh() {
    // Cleared first, so a change made during this refresh schedules another pass.
    refreshScheduled_ = false;
    // Reloading the area on every refresh would replace it while the user types, so it is reloaded
    // only when the state holds other text.
    if (textArea_->text() != state_->text()) textArea_->showText(state_->text());
    // The exclusive group unchecks the other segments.
    segments_[rawValue(state_->caseMode())]->setChecked(true);
    // Without the blockers, setChecked would emit toggled and write the same value back to the
    // state, announcing yet another change.
    const QSignalBlocker trimBlock(trimCollapse_);
    const QSignalBlocker plainBlock(plainText_);
    trimCollapse_->setChecked(state_->trimCollapse());
    plainText_->setChecked(state_->pasteAsPlainText());
    // Without rich paste, the plain-text toggle still shows the state's value but cannot be
    // changed.
    plainText_->setEnabled(state_->supportsRichPaste());
}

}  // namespace corvane
