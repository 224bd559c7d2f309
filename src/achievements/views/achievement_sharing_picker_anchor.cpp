#include "achievements/views/achievement_sharing_picker_anchor.h"

#include <QCoreApplication>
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
        save->setEnabled(bool(actions_.saveImage));
        connect(save, &QAction::triggered, this, [this, asset = item.assetName] {
            const QByteArray png = badgePng(asset);
            if (png.isEmpty()) return;
            // On a later turn, once the menu is gone: the dialog runs a loop of its own, during which
            // this view may close; the save then holds nothing of it but a weak hold on its window.
            QTimer::singleShot(0, this,
                               [save = actions_.saveImage, proposed = coordinator_.definition.name,
                                bytes = Bytes(png.begin(), png.end()), window = QPointer<QWidget>(window())] {
                                   const auto run = save;
                                   const auto name = proposed;
                                   const auto data = bytes;
                                   // A window that stays on top (the celebration) would hide the dialog
                                   // behind it: it steps aside while the dialog is open.
                                   const QPointer<QWidget> aside = window;
                                   const bool stepsAside =
                                       aside && aside->isVisible() &&
                                       aside->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                                   if (stepsAside) aside->hide();
                                   run(name, data);
                                   if (stepsAside && aside && !QCoreApplication::closingDown()) {
                                       aside->show();
                                       aside->raise();
                                       aside->activateWindow();
                                   }
                               });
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
