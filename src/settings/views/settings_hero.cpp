/*
 * Builds a page's hero card: a 124-high widget with 24 px side margins and 20 px top and bottom
 * margins, with the title stacked over the subtitle, both as plain text.
 */
#include "settings/views/settings_hero.h"

#include <QLabel>
#include <QVBoxLayout>

namespace corvane {

QWidget* makeSettingsHeroCard(const SettingsPageContext&, SettingsHeroIcon, const std::string& title,
                              const std::string& subtitle, QWidget* parent) {
    auto* card = new QWidget(parent);
    // The fixed height keeps the header the same size whatever the length of the text.
    card->setFixedHeight(124);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 20, 24, 20);
    auto* titleLabel = new QLabel(card);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setText(QString::fromStdString(title));
    auto* subtitleLabel = new QLabel(card);
    subtitleLabel->setTextFormat(Qt::PlainText);
    subtitleLabel->setText(QString::fromStdString(subtitle));
    layout->addWidget(titleLabel);
    layout->addWidget(subtitleLabel);
    return card;
}

}  // namespace corvane
