/*
 * Builds the feedback settings page as Qt widgets and keeps them in step with a FeedbackPageModel
 * that owns the client and the rules. The constructor lays out a themed card with a row of kind
 * buttons, a plain-text editor on a rounded ground, and an action row holding a spinner, a status
 * icon and text, a counter and Send. A privacy note sits under the card, and the hero card and
 * content are wrapped in a SettingsPageScaffold. Input flows one way into the model (kind toggles,
 * edits, Send clicks), and the model's change callback runs refresh, which pushes every shown
 * value back out. The applyingModel_ flag keeps refresh's own editor writes from being reported as
 * user edits.
 */
#include "services/views/feedback_settings_page_view.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "texts/catalogue.h"
#include "viewkit/qt_image.h"
#include "viewkit/segmented_keys.h"
#include "viewkit/settings_hero.h"
#include "viewkit/settings_page_frame.h"
#include "viewkit/theme_tint.h"

namespace corvane {
namespace {

const QColor kGreen(52, 199, 89);
const QColor kRed(255, 59, 48);

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

bool isDark(const QPalette& palette) {
    // Counts as dark when the window ground is less light than its text; for example a ground of
    // lightness 30 under text of 220 is dark.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

QColor textWithOpacity(const QWidget* widget, double opacity) {
    QColor color = widget->palette().color(QPalette::WindowText);
    // Only the alpha changes, so the color follows the widget's text color at the moment of the
    // call; labels given such a color keep it until they are set again.
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

// The symbol from the icon theme, else the bundled drawing.
QIcon symbolIcon(const char* name) {
    ImageRef image;
    image.assetName = name;
    image.isTemplate = true;
    return iconForImage(image);
}

QLabel* textLabel(QWidget* parent, int pixelSize, QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(parent);
    // Texts here may come from the feedback service: never rich text, never a link.
    label->setTextFormat(Qt::PlainText);
    // With no text interaction, the label's text cannot be selected, edited or followed.
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    return label;
}

void setTextColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QPixmap symbolPixmap(const char* symbol, int side, const QColor& tint) {
    // The bitmap is twice the side with a device pixel ratio of 2, so it lays out at `side`
    // logical pixels but keeps detail on dense screens; side 14 gives a 28×28 bitmap occupying
    // 14×14.
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    symbolIcon(symbol).paint(&painter, QRect(0, 0, side, side));
    // SourceIn keeps only the coverage the icon painted and replaces its colors with the tint, so
    // any symbol comes out as a single-color silhouette.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(0, 0, side, side), tint);
    return pixmap;
}

QLabel* iconLabel(QWidget* parent, const char* symbol, int side, const QColor& tint) {
    auto* label = new QLabel(parent);
    label->setPixmap(symbolPixmap(symbol, side, tint));
    label->setFixedSize(side, side);
    return label;
}

// The card: radius 20 in the theme's card tint.
class FeedbackCard : public QWidget {
  public:
    FeedbackCard(AppThemePreset theme, QWidget* parent) : QWidget(parent), theme_(theme) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        // The tint is looked up on each paint, so a palette swap between dark and light shows at
        // the next repaint without rebuilding the card.
        TintColor tint =
            cardTint(theme_, isDark(palette()) ? PaletteAppearance::dark : PaletteAppearance::light);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 20, 20);
        painter.fillPath(path,
                         QColor::fromRgbF(static_cast<float>(tint.red), static_cast<float>(tint.green),
                                          static_cast<float>(tint.blue), static_cast<float>(tint.alpha)));
    }

  private:
    AppThemePreset theme_;
};

// The editor's ground: the text background at radius 9 with a faint outline.
class EditorFrame : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // Insetting by half a pixel puts the 1-pixel outline on pixel centers, so the antialiased
        // stroke stays sharp and inside the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
        painter.fillPath(path, palette().color(QPalette::Base));
        painter.setPen(QPen(textWithOpacity(this, 0.12), 1));
        painter.drawPath(path);
    }
};

// A small indeterminate progress indicator: an arc that turns while it is shown.
class Spinner : public QWidget {
  public:
    explicit Spinner(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
        setFixedSize(14, 14);
        // Steps of 30 degrees every 80 ms make a full turn in 12 ticks, 960 ms.
        timer_->setInterval(80);
        QObject::connect(timer_, &QTimer::timeout, this, [this] {
            angle_ = (angle_ + 30) % 360;
            update();
        });
    }

  protected:
    // The timer runs only while the spinner is shown, so a hidden spinner causes no repaints.
    void showEvent(QShowEvent*) override { timer_->start(); }
    void hideEvent(QHideEvent*) override { timer_->stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(textWithOpacity(this, 0.6), 2, Qt::SolidLine, Qt::RoundCap));
        // Qt arc angles are in sixteenths of a degree; the negative start moves the arc clockwise
        // as angle_ grows, and 270 degrees leaves a 90-degree gap.
        painter.drawArc(QRectF(rect()).adjusted(2, 2, -2, -2), -angle_ * 16, 270 * 16);
    }

  private:
    QTimer* timer_;
    int angle_ = 0;
};

}  // namespace

FeedbackSettingsPageView::FeedbackSettingsPageView(const SettingsPageContext& context,
                                                   std::unique_ptr<CorvaneFeedbackClient> client,
                                                   QWidget* parent)
    : SettingsPage(parent),
      model_(std::make_unique<FeedbackPageModel>(std::move(client))),
      theme_(context.theme) {
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(10);

    auto* card = new FeedbackCard(theme_, content);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(16, 16, 16, 16);
    cardLayout->setSpacing(14);

    // The kind: a heading, two segments, and the selected kind's prompt.
    auto* kindSection = new QVBoxLayout;
    kindSection->setSpacing(10);
    QLabel* heading = textLabel(card, 14, QFont::DemiBold);
    heading->setText(qt(texts::feedbackMessageType()));
    kindSection->addWidget(heading);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    // Button ids are the kinds' integer values; kindButton relies on this to map a kind back to
    // its segment, and exclusivity keeps one kind checked.
    kinds_ = new QButtonGroup(this);
    kinds_->setExclusive(true);
    for (CorvaneFeedbackKind kind : kAllFeedbackKinds) {
        auto* segment = new QPushButton(qt(feedbackKindTitle(kind)), card);
        segment->setCheckable(true);
        segment->setFocusPolicy(Qt::StrongFocus);
        segment->setAccessibleName(qt(texts::feedbackMessageType()) + QStringLiteral(": ") +
                                   qt(feedbackKindTitle(kind)));
        kinds_->addButton(segment, static_cast<int>(kind));
        segments->addWidget(segment);
    }
    segments->addStretch(1);
    enableSegmentedKeys(kinds_);
    // The first check mirrors the model's kind and happens before the idToggled connection, so it
    // does not call setKind.
    kinds_->button(static_cast<int>(model_->kind()))->setChecked(true);
    // idToggled fires for both the button losing its check and the one gaining it; only the
    // checked one reaches the model.
    connect(kinds_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) model_->setKind(static_cast<CorvaneFeedbackKind>(id));
    });
    kindSection->addLayout(segments);
    prompt_ = textLabel(card, 12);
    prompt_->setWordWrap(true);
    setTextColor(prompt_, textWithOpacity(this, 0.55));
    kindSection->addWidget(prompt_);
    cardLayout->addLayout(kindSection);

    // The message editor on its rounded ground.
    auto* frame = new EditorFrame(card);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(8, 8, 8, 8);
    editor_ = new QPlainTextEdit(frame);
    editor_->setFrameShape(QFrame::NoFrame);
    // The viewport and the editor paint no ground of their own, so the EditorFrame's rounded Base
    // fill shows through.
    editor_->viewport()->setAutoFillBackground(false);
    editor_->setAutoFillBackground(false);
    editor_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    // Tab moves focus rather than inserting a tab, so the keyboard can reach the Send button.
    editor_->setTabChangesFocus(true);
    QFont editorFont = editor_->font();
    editorFont.setPixelSize(13);
    editor_->setFont(editorFont);
    frameLayout->addWidget(editor_);
    frame->setMinimumHeight(180);
    // Every text change, including those refresh makes, passes through editorChanged, which drops
    // refresh's own writes.
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] { editorChanged(); });
    cardLayout->addWidget(frame, 1);

    // The action row: status, space, counter, Send.
    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    spinner_ = new Spinner(card);
    actions->addWidget(spinner_);
    statusIcon_ = new QLabel(card);
    statusIcon_->setFixedSize(14, 14);
    actions->addWidget(statusIcon_);
    statusText_ = textLabel(card, 12);
    statusText_->setWordWrap(true);
    // The status text is capped at two lines, so a long failure description is clipped instead of
    // growing the action row.
    statusText_->setMaximumHeight(2 * statusText_->fontMetrics().lineSpacing());
    statusText_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    actions->addWidget(statusText_, 1);
    actions->addSpacerItem(new QSpacerItem(10, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    counter_ = textLabel(card, 11);
    setTextColor(counter_, textWithOpacity(this, 0.35));
    actions->addWidget(counter_);
    sendButton_ = new QPushButton(symbolIcon("paperplane.fill"), qt(texts::feedbackSend()), card);
    sendButton_->setDefault(true);
    QPalette prominent = sendButton_->palette();
    // Taking the highlight colors for the button roles marks Send as the prominent action.
    prominent.setColor(QPalette::Button, prominent.color(QPalette::Highlight));
    prominent.setColor(QPalette::ButtonText, prominent.color(QPalette::HighlightedText));
    sendButton_->setPalette(prominent);
    // The click only asks the model; the spinner, status and Send's enabled state follow from the
    // change callback.
    connect(sendButton_, &QPushButton::clicked, this, [this] { model_->send(); });
    actions->addWidget(sendButton_);
    cardLayout->addLayout(actions);
    contentLayout->addWidget(card);

    // The privacy note under the card.
    auto* privacy = new QWidget(content);
    auto* privacyLayout = new QHBoxLayout(privacy);
    privacyLayout->setContentsMargins(4, 2, 4, 0);
    privacyLayout->setSpacing(6);
    QColor secondary = textWithOpacity(this, 0.55);
    privacyLayout->addWidget(iconLabel(privacy, "hand.raised.fill", 12, secondary), 0, Qt::AlignTop);
    QLabel* privacyText = textLabel(privacy, 12);
    privacyText->setWordWrap(true);
    privacyText->setText(qt(texts::feedbackPrivacy()));
    setTextColor(privacyText, secondary);
    privacyLayout->addWidget(privacyText, 1);
    contentLayout->addWidget(privacy);

    QWidget* hero = makeSettingsHeroCard(context, SettingsPageKind::feedback, texts::feedbackTitle(),
                                         texts::feedbackDescription());
    auto* scaffold = new SettingsPageScaffold(hero, content, this);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(scaffold);

    // The callback is set only once every widget exists, since refresh touches all of them; the
    // direct call then shows the model's starting state.
    model_->setOnChange([this] { refresh(); });
    refresh();
}

FeedbackSettingsPageView::~FeedbackSettingsPageView() {
    // Clearing the callback first means nothing the model does while it is torn down can reach
    // refresh on a page being destroyed.
    model_->setOnChange({});
}

QAbstractButton* FeedbackSettingsPageView::kindButton(CorvaneFeedbackKind kind) const {
    // Looks up by the kind's integer id, matching addButton in the constructor; a kind never added
    // yields null.
    return kinds_->button(static_cast<int>(kind));
}

void FeedbackSettingsPageView::editorChanged() {
    // Set only while refresh writes the model's text into the editor.
    if (applyingModel_) return;
    model_->userEdited(editor_->toPlainText().toStdString());
}

void FeedbackSettingsPageView::refresh() {
    const std::string& message = model_->message();
    QString shown = qt(message);
    // Comparing first leaves the editor, its cursor and its undo history alone on most refreshes;
    // only a real difference replaces the text.
    if (editor_->toPlainText() != shown) {
        // The model's own change (the cut at the limit, the clearing after a send) is not a user edit.
        applyingModel_ = true;
        editor_->setPlainText(shown);
        // After a replacement the cursor goes to the end, so typing continues after the text the
        // model kept.
        editor_->moveCursor(QTextCursor::End);
        applyingModel_ = false;
    }
    // Checking only when needed avoids a redundant idToggled; if one fired, setKind would get the
    // kind the model already has.
    if (QAbstractButton* selected = kindButton(model_->kind()); !selected->isChecked())
        selected->setChecked(true);
    prompt_->setText(qt(model_->promptText()));
    counter_->setText(qt(model_->counterText()));
    sendButton_->setEnabled(model_->canSend());

    const SubmissionState& state = model_->submissionState();
    spinner_->setVisible(state.stateCase() == SubmissionState::Case::sending);
    // The icon is hidden first and only the sent and failed cases show it again, so no icon from
    // an earlier state survives.
    statusIcon_->setVisible(false);
    QFont font = statusText_->font();
    // The weight is reset to Normal on each refresh; only the sent case raises it to Medium, so
    // leaving sent drops the emphasis.
    font.setWeight(QFont::Normal);
    switch (state.stateCase()) {
        case SubmissionState::Case::idle:
            // Idle shows no text; the color from the last state stays on the empty label.
            statusText_->clear();
            break;
        case SubmissionState::Case::sending:
            statusText_->setText(qt(texts::feedbackSending()));
            setTextColor(statusText_, textWithOpacity(this, 0.55));
            break;
        case SubmissionState::Case::sent:
            statusIcon_->setPixmap(symbolPixmap("checkmark.circle.fill", 14, kGreen));
            statusIcon_->setVisible(true);
            statusText_->setText(qt(texts::feedbackSent()));
            font.setWeight(QFont::Medium);
            setTextColor(statusText_, kGreen);
            break;
        case SubmissionState::Case::failed:
            statusIcon_->setPixmap(symbolPixmap("exclamationmark.triangle.fill", 14, kRed));
            statusIcon_->setVisible(true);
            // The failure description comes from the submission state and shows as plain text,
            // since textLabel forbids rich text.
            statusText_->setText(qt(state.description()));
            setTextColor(statusText_, kRed);
            break;
    }
    statusText_->setFont(font);
}

}  // namespace corvane
