/*
 * Builds the two Appearance combo-box rows, one for the hero icon set and one for the tray icon.
 * Each item stores its enum value cast to int, so a choice is turned back into the enum and passed
 * to the binding's setter. The row then refreshes, and selectOption selects the item for the
 * getter's value again. That way a refused choice returns the picker to the stored value, and
 * selecting from code emits no signals.
 */
#include "settings/views/icon_choice_rows.h"

#include <QComboBox>

#include "settings/appearance_option_titles.h"
#include "viewkit/qt_image.h"

namespace corvane {
namespace {

template <class Option>
void selectOption(QComboBox* picker, Option option) {
    // A value with no item gives -1, which clears the selection. An unchanged index returns early
    // without touching the picker.
    const int index = picker->findData(static_cast<int>(option));
    if (picker->currentIndex() == index) return;
    QSignalBlocker block(picker);
    picker->setCurrentIndex(index);
}

}  // namespace

GeneralHeroIconSetRow::GeneralHeroIconSetRow(const std::string& title, const std::string& description,
                                             SettingBinding<HeroIconSetOption> selectedSet, QWidget* parent)
    : SettingsRow(title, description, parent), selectedSet_(std::move(selectedSet)), picker_(new QComboBox) {
    // Items follow the order of kAllHeroIconSetOptions.
    for (HeroIconSetOption set : kAllHeroIconSetOptions)
        picker_->addItem(QString::fromStdString(corvane::title(set)), static_cast<int>(set));
    picker_->setFixedWidth(180);
    picker_->setFocusPolicy(Qt::StrongFocus);
    addControl(picker_);
    refresh();
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        // The int stored with the item is cast back to the enum it was made from.
        const auto set = static_cast<HeroIconSetOption>(picker_->itemData(index).toInt());
        if (selectedSet_.set) selectedSet_.set(set);
        refresh();
    });
}

void GeneralHeroIconSetRow::refresh() {
    if (selectedSet_.get) selectOption(picker_, selectedSet_.get());
}

GeneralMenuIconRow::GeneralMenuIconRow(const std::string& title, const std::string& description,
                                       AppThemePreset, MenuBarIconSetOption iconSet,
                                       SettingBinding<MenuBarIconOption> icon, QWidget* parent)
    : SettingsRow(title, description, parent), icon_(std::move(icon)), picker_(new QComboBox) {
    picker_->setIconSize(QSize(16, 16));
    for (MenuBarIconOption option : kAllMenuBarIconOptions) {
        ImageRef image;
        // The icon set's own asset is preferred; otherwise the fallback symbol is used and marked
        // as a template. With neither, only the size below is set.
        if (auto asset = imageName(option, iconSet)) {
            image.assetName = *asset;
        } else if (auto symbol = fallbackSymbol(option)) {
            image.assetName = *symbol;
            image.isTemplate = true;
        }
        // 16 x 16 matches the picker's icon size set above.
        image.pointWidth = image.pointHeight = 16;
        picker_->addItem(iconForImage(image), QString::fromStdString(corvane::title(option)),
                         static_cast<int>(option));
    }
    picker_->setFixedWidth(230);
    picker_->setFocusPolicy(Qt::StrongFocus);
    addControl(picker_);
    refresh();
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        const auto option = static_cast<MenuBarIconOption>(picker_->itemData(index).toInt());
        if (icon_.set) icon_.set(option);
        // Reading the getter back returns the picker to the stored icon if the setter refused the
        // choice.
        refresh();
    });
}

void GeneralMenuIconRow::refresh() {
    if (icon_.get) selectOption(picker_, icon_.get());
}

}  // namespace corvane
