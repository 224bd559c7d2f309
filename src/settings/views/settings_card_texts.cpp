/*
 * Builds the plain-text labels and padded cards that the text-holding settings pages use; each
 * call returns a new widget, owned by `parent` when one is given.
 */
#include "settings/views/settings_card_texts.h"

#include <QLayout>
#include <QPalette>

namespace corvane {

QLabel* settingsTextLabel(const std::string& text, int pixelSize, QFont::Weight weight,
                          SettingsTextStyle style, bool wraps, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Plain text: a title holding tags shows the tags as typed instead of formatting itself.
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromStdString(text));
    label->setWordWrap(wraps);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    if (style == SettingsTextStyle::secondary) {
        QPalette palette = label->palette();
        // The secondary style takes the palette's placeholder colour for the label's text role.
        palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
        label->setPalette(palette);
    }
    return label;
}

SettingsRowsContainer* makeSettingsCard(AppThemePreset theme, QMargins padding, int spacing,
                                        QWidget* parent) {
    auto* card = new SettingsRowsContainer(theme, parent);
    card->layout()->setContentsMargins(padding);
    card->layout()->setSpacing(spacing);
    return card;
}

}  // namespace corvane
