/*
 * Builds the two form cards of the snippet page: a group-name card with one line field, and a
 * new-snippet card with a title field and a multi-line text editor under a placeholder label. Each
 * card keeps its own copy of Fields, shows the starting text, and passes each user edit to the
 * matching callback as a std::string. Its buttons call onCancel and onSubmit or onCreate, and any
 * empty callback is skipped. Return is caught in two places: an event filter on the single-line
 * field takes it before the field acts on it, and keyPressEvent takes a Return that reaches the
 * card itself.
 */
#include "snippetsettings/views/snippet_editor_cards.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "base/text.h"
#include "snippetsettings/views/snippet_view_parts.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

// True only for a key press of the main Return key or the keypad Enter. Any other event type, a
// key release included, gives false before the cast below, so the cast only ever sees key events.
bool isReturn(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QString cardText(const std::string& text) {
    return QString::fromStdString(text);
}

// A field card: padding 12, spacing 6, on the card background.
SnippetCard* fieldCard(AppThemePreset theme, QWidget* parent, QVBoxLayout*& layout) {
    auto* card = new SnippetCard(theme, false, parent);
    // The layout goes back through the reference parameter so the caller can add the card's
    // widgets to it; the card is its parent.
    layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(6);
    return card;
}

// Cancel and then confirm, pushed to the right by the leading stretch. Confirm is the default
// button and carries the "defaultButton" object name for styling. Cancel is kept from becoming an
// auto-default button when it takes focus.
QHBoxLayout* buttonRow(QPushButton*& cancel, QPushButton*& confirm, const std::string& confirmTitle,
                       QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    cancel = new QPushButton(cardText(texts::actionCancel()), parent);
    confirm = new QPushButton(cardText(confirmTitle), parent);
    confirm->setObjectName(QStringLiteral("defaultButton"));
    confirm->setDefault(true);
    cancel->setAutoDefault(false);
    row->addWidget(cancel);
    row->addWidget(confirm);
    return row;
}

}  // namespace

// The trimming comes from trimmed() in base/text.h. For example "  \n" counts as blank and " a "
// does not.
bool isBlankText(const std::string& text) {
    return trimmed(text).empty();
}

GroupNamePageCardView::GroupNamePageCardView(AppThemePreset theme, Fields fields, QWidget* parent)
    : QWidget(parent), fields_(std::move(fields)) {
    setObjectName(QStringLiteral("groupNameCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(snippetLabel(fields_.title, 22, QFont::Bold, false, this));
    QLabel* subtitle = snippetLabel(fields_.subtitle, 13, QFont::Normal, true, this);
    subtitle->setWordWrap(true);
    heading->addWidget(subtitle);
    layout->addLayout(heading);

    QVBoxLayout* cardLayout = nullptr;
    auto* card = fieldCard(theme, this, cardLayout);
    cardLayout->addWidget(snippetLabel(texts::manageGroupName(), 12, QFont::DemiBold, true, card));
    field_ = new QLineEdit(card);
    field_->setPlaceholderText(cardText(texts::fieldGroupPlaceholder()));
    field_->setText(cardText(fields_.text));
    // The filter lets eventFilter see Return before QLineEdit handles it.
    field_->installEventFilter(this);
    cardLayout->addWidget(field_);
    layout->addWidget(card);
    layout->addLayout(buttonRow(cancel_, submit_, fields_.submitTitle, this));

    // textEdited fires only for the user's edits and not for the setText above, so the starting
    // name is not reported back as a change.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (fields_.onTextChanged) fields_.onTextChanged(text.toStdString());
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (fields_.onCancel) fields_.onCancel();
    });
    connect(submit_, &QPushButton::clicked, this, [this] {
        if (fields_.onSubmit) fields_.onSubmit();
    });
}

bool GroupNamePageCardView::eventFilter(QObject* watched, QEvent* event) {
    // Return in the name field submits, once.
    if (watched == field_ && isReturn(event)) {
        if (fields_.onSubmit) fields_.onSubmit();
        // Consuming the key keeps the line edit from acting on it and stops it from reaching the
        // card's keyPressEvent, which would submit a second time.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void GroupNamePageCardView::keyPressEvent(QKeyEvent* event) {
    // A Return that no child handled clicks the button, and the clicked connection then runs
    // onSubmit.
    if (isReturn(event)) {
        submit_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

NewSnippetPageCardView::NewSnippetPageCardView(AppThemePreset theme, Fields fields, QWidget* parent)
    : QWidget(parent), fields_(std::move(fields)) {
    setObjectName(QStringLiteral("newSnippetCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    QVBoxLayout* titleLayout = nullptr;
    auto* titleCard = fieldCard(theme, this, titleLayout);
    titleLayout->addWidget(snippetLabel(texts::settingsSnippetTitle(), 12, QFont::DemiBold, true, titleCard));
    title_ = new QLineEdit(titleCard);
    title_->setPlaceholderText(cardText(texts::fieldSnippetTitlePlaceholder()));
    title_->setText(cardText(fields_.title));
    title_->installEventFilter(this);
    titleLayout->addWidget(title_);
    layout->addWidget(titleCard);

    QVBoxLayout* textLayout = nullptr;
    auto* textCard = fieldCard(theme, this, textLayout);
    textLayout->addWidget(snippetLabel(texts::settingsSnippetPreview(), 12, QFont::DemiBold, true, textCard));
    text_ = new QPlainTextEdit(textCard);
    text_->setMinimumHeight(150);
    // Tab moves focus to the next widget instead of typing a tab character.
    text_->setTabChangesFocus(true);
    QFont font = text_->font();
    font.setPixelSize(13);
    text_->setFont(font);
    text_->document()->setDocumentMargin(6);
    text_->setPlainText(cardText(fields_.text));
    textLayout->addWidget(text_);
    // A label on the editor's viewport, drawn over the text area at (12, 12). Mouse events pass
    // through it, so a click still places the cursor in the editor.
    placeholder_ =
        snippetLabel(texts::fieldSnippetTextPlaceholder(), 13, QFont::Normal, true, text_->viewport());
    placeholder_->setObjectName(QStringLiteral("textPlaceholder"));
    placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
    placeholder_->move(12, 12);
    layout->addWidget(textCard);
    layout->addLayout(buttonRow(cancel_, create_, texts::actionCreateSnippet(), this));

    connect(title_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (fields_.onTitleChanged) fields_.onTitleChanged(text.toStdString());
    });
    // The connection comes after setPlainText, so the starting text is not reported. Every later
    // change first updates the placeholder and then reports the text.
    connect(text_, &QPlainTextEdit::textChanged, this, [this] {
        updatePlaceholder();
        if (fields_.onTextChanged) fields_.onTextChanged(text_->toPlainText().toStdString());
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (fields_.onCancel) fields_.onCancel();
    });
    connect(create_, &QPushButton::clicked, this, [this] {
        if (fields_.onCreate) fields_.onCreate();
    });
    // Sets the placeholder's first visibility, because no textChanged signal was seen for the
    // starting text.
    updatePlaceholder();
}

void NewSnippetPageCardView::updatePlaceholder() {
    // The label is resized to its text before it is shown or hidden.
    placeholder_->adjustSize();
    placeholder_->setVisible(isBlankText(text_->toPlainText().toStdString()));
}

bool NewSnippetPageCardView::eventFilter(QObject* watched, QEvent* event) {
    // The title field has no action of its own: Return goes to the default button, once.
    if (watched == title_ && isReturn(event)) {
        create_->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Return typed in the text editor is not filtered, so there it stays a line break. Only a Return
// left unhandled by the children creates.
void NewSnippetPageCardView::keyPressEvent(QKeyEvent* event) {
    if (isReturn(event)) {
        create_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace corvane
