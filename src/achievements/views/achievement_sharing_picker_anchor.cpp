#include "achievements/views/achievement_sharing_picker_anchor.h"

#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QTimer>

#include "achievements/views/achievement_view_support.h"
#include "texts/catalogue.h"

namespace corvane {

AchievementSharingPickerAnchor::AchievementSharingPickerAnchor(const AchievementDetailModel& model,
                                                               AchievementShareActions actions,
                                                               QWidget* parent)
    : QWidget(parent), model_(model), actions_(std::move(actions)), coordinator_(model.definition()) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

AchievementSharingPickerAnchor::~AchievementSharingPickerAnchor() {
    if (coordinator_.sharingPicker) coordinator_.sharingPicker->deleteLater();
}

std::vector<AchievementShareItem> AchievementSharingPickerAnchor::shareItems() const {
    return model_.shareItems(!renderBadge(model_.badgeAssetName(), QSize(8, 8), 1.0).isNull());
}

void AchievementSharingPickerAnchor::update(bool& isPresented) {
    coordinator_.definition = model_.definition();
    if (!isPresented || coordinator_.isPresenting) return;
    coordinator_.isPresenting = true;
    // Never inside the press itself: the menu opens on the next turn, and only if this anchor (and so
    // the view holding `isPresented`) still exists.
    QTimer::singleShot(0, this, [this, flag = &isPresented] { present(flag); });
}

void AchievementSharingPickerAnchor::present(bool* isPresented) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto items = shareItems();
    // The text first, then what the badge offers.
    for (const auto& item : items) {
        if (item.kind != AchievementShareItem::Kind::text) continue;
        QAction* copy = menu->addAction(QString::fromStdString(texts::achievementShareCopyText()));
        copy->setEnabled(bool(actions_.copyText));
        connect(copy, &QAction::triggered, this, [this, text = item.text] { actions_.copyText(text); });
    }
    for (const auto& item : items) {
        if (item.kind != AchievementShareItem::Kind::image) continue;
        QAction* copy = menu->addAction(QString::fromStdString(texts::achievementShareCopyImage()));
        copy->setEnabled(bool(actions_.copyImage));
        connect(copy, &QAction::triggered, this, [this, asset = item.assetName] {
            const QByteArray png = badgePng(asset);
            if (!png.isEmpty()) actions_.copyImage(Bytes(png.begin(), png.end()));
        });
        QAction* save = menu->addAction(QString::fromStdString(texts::achievementShareSaveImage()));
        connect(save, &QAction::triggered, this, [this, asset = item.assetName] {
            const std::string proposed = coordinator_.definition.name + ".png";
            std::string path;
            if (actions_.chooseSavePath) {
                path = actions_.chooseSavePath(window(), proposed);
            } else {
                path = QFileDialog::getSaveFileName(window(), QString(), QString::fromStdString(proposed),
                                                    QStringLiteral("PNG (*.png)"))
                           .toStdString();
            }
            if (path.empty()) return;
            const QByteArray png = badgePng(asset);
            QFile file(QString::fromStdString(path));
            if (!png.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(png);
        });
    }
    if (coordinator_.sharingPicker) coordinator_.sharingPicker->close();
    coordinator_.sharingPicker = menu;
    // Below the Share button the anchor sits behind.
    QWidget* host = parentWidget() ? parentWidget() : this;
    menu->popup(host->mapToGlobal(QPoint(0, host->height())));
    *isPresented = false;
    coordinator_.isPresenting = false;
}

}  // namespace corvane
