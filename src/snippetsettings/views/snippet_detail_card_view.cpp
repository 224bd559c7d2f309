/*
 * Shows one snippet for editing in three labelled cards (the title line, the shortcut with record
 * and clear buttons, and the text), with a delete row below them. The view owns its
 * SnippetDetailCardModel and keeps no snippet state of its own. Typing writes straight into the
 * model's titleText and bodyText. Focus changes tell the model which field is focused. Buttons
 * call the model's callbacks. update pushes new values into the model and then redraws through
 * render. takeDisappearCommit hands the model's last commit out once, and after that the card
 * ignores focus events.
 */
#include "snippetsettings/views/snippet_detail_card_view.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "snippetsettings/views/snippet_view_parts.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// A card: spacing 8, padding 14, its label first.
SnippetCard* labelledCard(AppThemePreset theme, const std::string& label, QWidget* parent,
                          QVBoxLayout*& layout) {
    auto* card = new SnippetCard(theme, false, parent);
    // The new layout is handed back through `layout`, so the caller adds its field under the
    // label.
    layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(8);
    layout->addWidget(snippetLabel(label, 12, QFont::DemiBold, true, card));
    return card;
}

}  // namespace

SnippetDetailCardView::SnippetDetailCardView(AppThemePreset theme,
                                             std::unique_ptr<SnippetDetailCardModel> model, QWidget* parent)
    : QWidget(parent), theme_(theme), model_(std::move(model)) {
    setObjectName(QStringLiteral("snippetDetailCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    // Each labelledCard call sets this out-parameter; it stays null until then.
    QVBoxLayout* titleLayout = nullptr;
    layout->addWidget(labelledCard(theme, texts::settingsSnippetTitle(), this, titleLayout));
    title_ = new QLineEdit(this);
    title_->setObjectName(QStringLiteral("snippetTitleField"));
    titleLayout->addWidget(title_);

    QVBoxLayout* shortcutLayout = nullptr;
    layout->addWidget(labelledCard(theme, texts::settingsSnippetShortcut(), this, shortcutLayout));
    auto* shortcutRow = new QHBoxLayout;
    shortcutRow->setSpacing(10);
    shortcut_ = new QLabel(this);
    shortcut_->setObjectName(QStringLiteral("shortcutLine"));
    shortcut_->setTextFormat(Qt::PlainText);
    shortcut_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    shortcutRow->addWidget(shortcut_);
    shortcutRow->addSpacing(8);
    shortcutRow->addStretch(1);
    record_ = new QPushButton(qt(texts::settingsRecordShortcut()), this);
    clear_ = new QPushButton(qt(texts::settingsClearShortcut()), this);
    // With autoDefault off, a focused button does not become the default button, so Return in the
    // title field submits the title instead of pressing a button.
    record_->setAutoDefault(false);
    clear_->setAutoDefault(false);
    shortcutRow->addWidget(record_);
    shortcutRow->addWidget(clear_);
    shortcutLayout->addLayout(shortcutRow);

    QVBoxLayout* textLayout = nullptr;
    layout->addWidget(labelledCard(theme, texts::settingsSnippetPreview(), this, textLayout));
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("snippetTextEditor"));
    text_->setMinimumHeight(220);
    // Tab moves the focus out of the editor instead of inserting a tab, which produces the
    // FocusOut that commits the field.
    text_->setTabChangesFocus(true);
    text_->document()->setDocumentMargin(8);
    textLayout->addWidget(text_);

    deleteRow_ = new QWidget(this);
    auto* deleteLayout = new QHBoxLayout(deleteRow_);
    deleteLayout->setContentsMargins(0, 2, 0, 0);
    deleteLayout->addStretch(1);
    delete_ = new QPushButton(qt(texts::actionDelete()), deleteRow_);
    delete_->setObjectName(QStringLiteral("deleteSnippetButton"));
    delete_->setAutoDefault(false);
    QPalette red = delete_->palette();
    red.setColor(QPalette::ButtonText, QColor(Qt::red));
    delete_->setPalette(red);
    deleteLayout->addWidget(delete_);
    layout->addWidget(deleteRow_);

    // The model is told it appeared before its titleText and bodyText are copied into the editors.
    model_->appear();
    title_->setText(qt(model_->titleText));
    text_->setPlainText(qt(model_->bodyText));
    title_->installEventFilter(this);
    text_->installEventFilter(this);

    // textEdited fires only for user edits, so setText never writes back. textChanged fires for
    // any change; it is connected after the initial setPlainText, so that first fill is not echoed
    // into the model.
    connect(title_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_->titleText = text.toStdString(); });
    connect(text_, &QPlainTextEdit::textChanged, this,
            [this] { model_->bodyText = text_->toPlainText().toStdString(); });
    connect(title_, &QLineEdit::returnPressed, this, [this] { model_->submitTitle(); });
    // The callbacks are optional and are looked up at each click, so an unset one makes the button
    // do nothing.
    connect(record_, &QPushButton::clicked, this, [this] {
        if (model_->callbacks().onRecordTapped) model_->callbacks().onRecordTapped();
    });
    connect(clear_, &QPushButton::clicked, this, [this] {
        if (model_->callbacks().onClearShortcut) model_->callbacks().onClearShortcut();
    });
    connect(delete_, &QPushButton::clicked, this, [this] {
        if (model_->callbacks().onDeleteTapped) model_->callbacks().onDeleteTapped();
    });
    render();
}

// All four values reach the model before a single render, so the redraw sees them together.
void SnippetDetailCardView::update(const Snippet& snippet, std::optional<SnippetShortcut> defaultShortcut,
                                   bool recording, bool isReadOnly) {
    model_->setSnippet(snippet);
    model_->setDefaultShortcut(std::move(defaultShortcut));
    model_->setRecording(recording);
    model_->setReadOnly(isReadOnly);
    render();
}

void SnippetDetailCardView::render() {
    // A read-only snippet disables both editors and hides the record, clear and delete controls,
    // leaving the shortcut line visible.
    const bool readOnly = model_->isReadOnly();
    title_->setEnabled(!readOnly);
    text_->setReadOnly(readOnly);
    text_->setEnabled(!readOnly);
    record_->setVisible(!readOnly);
    clear_->setVisible(!readOnly);
    deleteRow_->setVisible(!readOnly);
    shortcut_->setText(qt(model_->shortcutDisplayText()));
    QPalette palette = shortcut_->palette();
    // The shortcut is drawn orange while recording; otherwise it takes the card's own text colour.
    palette.setColor(QPalette::WindowText,
                     model_->recording() ? QColor(255, 149, 0) : this->palette().color(QPalette::WindowText));
    shortcut_->setPalette(palette);
}

SnippetDetailCardView::~SnippetDetailCardView() {
    // The editors lose the focus as they are destroyed; the card no longer listens by then.
    title_->removeEventFilter(this);
    text_->removeEventFilter(this);
}

// FocusIn on the title editor sets the title field and on the text editor sets the body field;
// FocusOut sets none. The base result is returned, so the editors still get the event.
bool SnippetDetailCardView::eventFilter(QObject* watched, QEvent* event) {
    // Once the card is leaving, its last commit holds the edits.
    if (!committed_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        std::optional<FocusedField> field;
        if (event->type() == QEvent::FocusIn)
            field = watched == title_ ? FocusedField::title : FocusedField::body;
        // Leaving a field commits it; the commit may republish the snippet, which leaves the text alone.
        model_->setFocusedField(field);
    }
    return QWidget::eventFilter(watched, event);
}

// Only the first call returns the commit; later calls return an empty function. Setting committed_
// also stops the focus handling in eventFilter.
std::function<void()> SnippetDetailCardView::takeDisappearCommit() {
    if (committed_) return {};
    committed_ = true;
    return model_->disappearCommit();
}

}  // namespace corvane
