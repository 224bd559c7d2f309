// The hero card at the top of every settings page: the page's artwork, its title and its subtitle.
#pragma once

#include <QWidget>
#include <string>

#include "platform/asset_catalog.h"
#include "viewkit/settings_hero_icon.h"
#include "viewkit/settings_page.h"

namespace corvane {

// One hero icon drawn in an icon set in a frame of the widget's size: the text face (28 px monospaced
// semibold, shrinking to fit down to 0.45), else the first asset of the set that the catalogue has
// (aspect-fit in its own colours in min(w, h) × h), else the symbol at min(0.84·h, 54) px. The catalogue
// is asked each time the icon is drawn.
class SettingsHeroIconArtworkView : public QWidget {
  public:
    SettingsHeroIconArtworkView(SettingsPageKind icon, HeroIconSetOption iconSet, double width, double height,
                                const AssetCatalog* assets, QWidget* parent = nullptr);

    void setIconSet(HeroIconSetOption iconSet);
    HeroIconSetOption iconSet() const { return iconSet_; }
    // What is drawn at the current size, decided now.
    SettingsHeroArtwork artwork() const;
    // The face's font size after shrinking it into the width (the `ascii` set).
    double fittedTextFaceSize() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    SettingsPageKind icon_;
    HeroIconSetOption iconSet_;
    const AssetCatalog* assets_;
};

// The card: the artwork at 140 × 64, the title at 28 px bold on one line (shrinking to 0.8), the subtitle
// in the body font and secondary colour on at most two lines (shrinking to 0.9), 8 apart, centred in a
// band exactly 124 high, padded 24 left and right and 20 above and below. No background of its own.
// When the context follows the hero icon set (a page the window built), the artwork follows the set
// chosen meanwhile.
class SettingsHeroCardView : public QWidget {
  public:
    static constexpr int kBandHeight = 124;
    static constexpr int kHorizontalPadding = 24;
    static constexpr int kVerticalPadding = 20;

    SettingsHeroCardView(const SettingsPageContext& context, SettingsPageKind icon, const std::string& title,
                         const std::string& subtitle, QWidget* parent = nullptr);
    ~SettingsHeroCardView() override;

    SettingsHeroIconArtworkView* artworkView() const { return artwork_; }
    QString title() const;
    QString subtitle() const;
    // The band the content is centred in.
    QRect band() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void layOut();

    SettingsHeroIconArtworkView* artwork_;
    QWidget* title_;
    QWidget* subtitle_;
    SettingsUnfollow unfollowHeroIconSet_;
};

// The hero card of a page (pages call this).
QWidget* makeSettingsHeroCard(const SettingsPageContext& context, SettingsPageKind icon,
                              const std::string& title, const std::string& subtitle,
                              QWidget* parent = nullptr);

}  // namespace corvane
