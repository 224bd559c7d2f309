/*
 * Builds the about settings page as a vertical stack of cards, placed with a hero card inside a
 * page scaffold. The page's state lives in one AboutSettingsPageView, built once in the
 * constructor from the context and the bundle. The update rows read and write that model through
 * lambdas that capture `this`, so the switch and the button act on the same model the page exposes
 * through `model()`. The anonymous helpers choose how the model is built and lay out a single
 * recipe.
 */
#include "settings/views/qt_about_settings_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "settings/views/settings_card_texts.h"
#include "texts/catalogue.h"
#include "viewkit/settings_hero.h"
#include "viewkit/settings_page_frame.h"

namespace corvane {
namespace {

// Two weights shared by every label below: titles use DemiBold and body text uses Normal.
constexpr auto kSemibold = QFont::DemiBold;
constexpr auto kRegular = QFont::Normal;

// With a root in the context, the model is taken from it. Otherwise it is built from the theme,
// the hero icon set and the bundle alone, with two false flags and two null pointers.
AboutSettingsPageView aboutModelFor(const SettingsPageContext& context, const BundleInfo& bundle) {
    if (context.root)
        return AboutSettingsPageView::fromRoot(*context.root, context.theme, context.heroIconSet, bundle);
    return AboutSettingsPageView(false, false, context.theme, context.heroIconSet, nullptr, nullptr, bundle);
}

// A recipe: its title over its details, 2 apart.
QWidget* recipe(const std::string& title, const std::string& details, QWidget* parent) {
    // The box is parented at once, so the caller's card owns it even before it is added as a row.
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(settingsTextLabel(title, 13, kSemibold, SettingsTextStyle::primary, true, box));
    column->addWidget(settingsTextLabel(details, 12, kRegular, SettingsTextStyle::secondary, true, box));
    return box;
}

}  // namespace

// The cards are added in a fixed order: version, the optional updates card, what-is, then recipes.
// Afterwards the hero and the content go into a scaffold, which is the only widget in the page's
// margin-free layout.
QtAboutSettingsPage::QtAboutSettingsPage(const SettingsPageContext& context, const BundleInfo& bundle,
                                         QWidget* parent)
    : SettingsPage(parent), model_(aboutModelFor(context, bundle)) {
    // Read once, so every card below is styled from this single theme value.
    const AppThemePreset theme = model_.theme();
    auto* content = new QWidget;
    auto* cards = new QVBoxLayout(content);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(10);

    // The name and the version: the label column, a spacer of at least 12, the version text.
    versionCard_ = makeSettingsCard(theme, QMargins(14, 8, 14, 8), 0, content);
    versionCard_->setObjectName(QStringLiteral("aboutVersionCard"));
    versionCard_->setMinimumHeight(50);
    auto* versionRow = new QHBoxLayout;
    versionRow->setSpacing(12);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(settingsTextLabel(texts::appName(), 14, kSemibold, SettingsTextStyle::primary, false));
    names->addWidget(
        settingsTextLabel(texts::aboutVersionLabel(), 13, kRegular, SettingsTextStyle::secondary, false));
    versionRow->addLayout(names);
    // The stretch takes all the spare width and pushes the version text to the right edge. In a
    // narrow window, only the row's 12 spacing stays between the names and the version.
    versionRow->addStretch(1);
    versionText_ =
        settingsTextLabel(model_.appVersionText(), 13, kRegular, SettingsTextStyle::secondary, false);
    versionText_->setObjectName(QStringLiteral("aboutVersionText"));
    // Selectable by mouse only, so the version can be copied but the label does not take keyboard
    // focus.
    versionText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    versionRow->addWidget(versionText_, 0, Qt::AlignVCenter);
    // The cast assumes makeSettingsCard gives the card a QVBoxLayout. The row is nested as a
    // layout inside it rather than wrapped in a widget.
    static_cast<QVBoxLayout*>(versionCard_->layout())->addLayout(versionRow);
    cards->addWidget(versionCard_);

    // When this is false, no updates card is added and both row pointers keep their null initial
    // values.
    if (model_.canConfigureAutoUpdates()) {
        auto* updates = new SettingsRowsContainer(theme, content);
        updates->setObjectName(QStringLiteral("aboutUpdateCard"));
        // The getter and setter go straight to the model, so the switch always shows what the
        // model holds.
        autoUpdateRow_ = new GeneralSettingRow(texts::settingsUpdatesAuto(),
                                               texts::settingsUpdatesAutoDescription(), theme,
                                               {[this] { return model_.autoUpdateEnabled(); },
                                                [this](const bool& on) { model_.setAutoUpdateEnabled(on); }});
        // The button's action only asks the model to check now; the page keeps no result of the
        // check.
        checkNowRow_ = new GeneralActionRow(
            texts::settingsUpdatesCheckNow(), texts::settingsUpdatesCheckNowDescription(), theme,
            texts::settingsUpdatesCheckNowButton(), [this] { model_.checkForUpdatesNow(); });
        updates->addRow(autoUpdateRow_);
        updates->addRow(makeSettingsRowDivider());
        updates->addRow(checkNowRow_);
        cards->addWidget(updates);
    }

    // The what-is and recipes cards use the same 14/12 margins, with 6 and 8 between rows
    // respectively.
    auto* whatIs = makeSettingsCard(theme, QMargins(14, 12, 14, 12), 6, content);
    whatIs->setObjectName(QStringLiteral("aboutWhatIsCard"));
    whatIs->addRow(
        settingsTextLabel(texts::aboutWhatIsTitle(), 13, kSemibold, SettingsTextStyle::secondary, true));
    whatIs->addRow(
        settingsTextLabel(texts::aboutWhatIsBody(), 13, kRegular, SettingsTextStyle::primary, true));
    cards->addWidget(whatIs);

    auto* recipes = makeSettingsCard(theme, QMargins(14, 12, 14, 12), 8, content);
    recipes->setObjectName(QStringLiteral("aboutRecipesCard"));
    recipes->addRow(
        settingsTextLabel(texts::aboutRecipesTitle(), 13, kSemibold, SettingsTextStyle::secondary, true));
    // Each recipe widget is parented to the recipes card as it is built, then added as a row.
    recipes->addRow(recipe(texts::aboutRecipeRicottaTitle(), texts::aboutRecipeRicottaDetails(), recipes));
    recipes->addRow(recipe(texts::aboutRecipeMushroomTitle(), texts::aboutRecipeMushroomDetails(), recipes));
    recipes->addRow(recipe(texts::aboutRecipePumpkinTitle(), texts::aboutRecipePumpkinDetails(), recipes));
    cards->addWidget(recipes);

    // The hero is made from the whole context rather than from the model, so it is built the same
    // way with or without a root.
    QWidget* hero = makeSettingsHeroCard(context, SettingsPageKind::about, texts::settingsAbout(),
                                         texts::aboutDescription());
    // The page's own layout holds only the scaffold and has no margins, so the scaffold fills the
    // page.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsPageScaffold(hero, content, this));
}

}  // namespace corvane
