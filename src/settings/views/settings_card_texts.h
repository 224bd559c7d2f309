// Plain-text labels and padded cards for the settings pages whose cards hold text rather than rows.
#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <string>

#include "preferences/appearance_options.h"
#include "viewkit/settings_page_frame.h"

namespace corvane {

enum class SettingsTextStyle { primary, secondary };

// A plain-text label (never read as markup) at `pixelSize` and `weight`; the secondary style is the
// palette's dimmer text colour. Wrapping labels take as many lines as their width needs.
QLabel* settingsTextLabel(const std::string& text, int pixelSize, QFont::Weight weight,
                          SettingsTextStyle style, bool wraps, QWidget* parent = nullptr);

// A card on the theme's card tint whose column of items has its own padding and spacing.
SettingsRowsContainer* makeSettingsCard(AppThemePreset theme, QMargins padding, int spacing,
                                        QWidget* parent = nullptr);

}  // namespace corvane
