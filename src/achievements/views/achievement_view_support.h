// Drawing helpers the achievement views share: tier colours as Qt colours, the secondary and tertiary
// text colours of a palette, tinted symbols and the badge artwork with its desaturation.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <functional>
#include <string>

#include "achievements/achievement_appearance.h"

namespace corvane {

// `base` at `pixels` pixels and `weight`.
QFont sizedFont(const QFont& base, int pixels, QFont::Weight weight);
// A label showing `text` as plain text, never as rich text.
QLabel* plainLabel(const std::string& text, QWidget* parent);

// Makes `widget` repaint from a picture of itself, drawn again only when its size, palette, font or
// `key` changes. For widgets that stay still while confetti falls behind them: a frame asks them for a
// few scattered pixels, which a copy serves far more cheaply than laying their text out again.
void paintFromCache(QWidget* widget, std::function<QString()> key);

QColor toQColor(AchievementColor color, double opacity = 1.0);
QColor secondaryTextColor(const QPalette& palette);
QColor tertiaryTextColor(const QPalette& palette);
// A symbol of the symbol table drawn in `color` at `points` × `points`; null when it cannot be drawn.
QPixmap tintedSymbol(const std::string& symbol, int points, const QColor& color,
                     qreal devicePixelRatio = 1.0);

// The badge artwork at `size` with its colours blended towards grey (`saturation` 1 keeps them, 0 is
// fully grey); a null image when the asset does not exist.
QImage renderBadge(const std::string& assetName, QSize size, double saturation, qreal devicePixelRatio = 1.0);
// The badge as PNG bytes at `pixels` × `pixels` for sharing; empty when the asset does not exist.
QByteArray badgePng(const std::string& assetName, int pixels = 420);

}  // namespace corvane
