#include "snippetsettings/views/snippet_groups_card_view.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <unordered_map>

#include "texts/catalogue.h"

namespace corvane {
namespace {

constexpr int kGroupPickerMaximumWidth = 260;
constexpr int kGroupPickerMinimumWidth = 180;
// What the arrow and the frame leave of the picker's width for a title.
constexpr int kGroupPickerFrameWidth = 48;
constexpr int kGroupPickerTextWidth = kGroupPickerMaximumWidth - kGroupPickerFrameWidth;

QIcon destructiveIcon() {
    QPixmap pixmap = snippetSymbol("minus.circle").pixmap(16, 16);
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), QColor(0xD7, 0x3A, 0x49));
    painter.end();
    return QIcon(pixmap);
}

// A modal dialog swallowed the mouse's leaving: the button would keep its hovered, raised look.
void forgetHover(QWidget* widget) {
    if (widget == nullptr) return;
    widget->setAttribute(Qt::WA_UnderMouse, false);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
    widget->update();
}

}  // namespace

// The picker's rows over the card's items: a title is elided only when its row is drawn, so a library of
// tens of thousands of groups is listed without a widget item, or a measurement, for every name.
class SnippetGroupsCardView::PickerRows final : public QAbstractListModel {
  public:
    PickerRows(const std::vector<GroupPickerItem>& items, QComboBox* picker)
        : QAbstractListModel(picker), items_(items), picker_(picker) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(items_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const QString title = QString::fromStdString(items_[static_cast<std::size_t>(index.row())].title);
        if (role == Qt::DisplayRole) return elidedToWidth(title, picker_->font(), kGroupPickerTextWidth);
        if (role == Qt::ToolTipRole) return title;
        return {};
    }
    // The items changed as a whole.
    void reset() {
        beginResetModel();
        endResetModel();
    }

  private:
    const std::vector<GroupPickerItem>& items_;
    QComboBox* picker_;
};

SnippetGroupsCardView::SnippetGroupsCardView(std::shared_ptr<SnippetPageModel> model, QWidget* parent)
    : SnippetCard(model->theme, false, parent), model_(std::move(model)) {
    setObjectName(QStringLiteral("groupsCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    auto* label = new QWidget(this);
    auto* labelLayout = new QHBoxLayout(label);
    labelLayout->setContentsMargins(0, 0, 0, 0);
    labelLayout->setSpacing(4);
    labelLayout->addWidget(snippetSymbolLabel("folder", 12, 14, label));
    labelLayout->addWidget(
        snippetLabel(texts::settingsSnippetsGroupsTitle(), 12, QFont::DemiBold, true, label));
    row->addWidget(label);

    groupPicker_ = new QComboBox(this);
    groupPicker_->setObjectName(QStringLiteral("groupPicker"));
    // Its width follows its titles both ways (narrower again once a long name is gone), measured by the
    // card when they change rather than by the picker at every layout; the titles are elided, so it
    // never grows past the room the card has.
    groupPicker_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    pickerRows_ = new PickerRows(pickerItems_, groupPicker_);
    groupPicker_->setModel(pickerRows_);
    // Rows of one height: the open list lays out only the rows it shows.
    if (auto* list = qobject_cast<QListView*>(groupPicker_->view())) list->setUniformItemSizes(true);
    fitPickerWidth();
    groupPicker_->setAccessibleName(QString::fromStdString(texts::settingsSnippetsGroupsTitle()));
    connect(groupPicker_, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= static_cast<int>(pickerItems_.size())) return;
        model_->setSelectedScope(pickerItems_[static_cast<std::size_t>(index)].scope);
    });
    row->addWidget(groupPicker_);

    auto menuButton = [&](const std::string& symbol, const std::string& tip) {
        auto* button = new QToolButton(this);
        button->setIcon(snippetSymbol(symbol));
        button->setIconSize(QSize(15, 15));
        button->setAutoRaise(true);
        button->setToolTip(QString::fromStdString(tip));
        button->setAccessibleName(QString::fromStdString(tip));
        button->setFocusPolicy(Qt::StrongFocus);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMenu(new QMenu(button));
        return button;
    };
    groupMenuButton_ = menuButton("ellipsis.circle", texts::settingsSnippetsGroupsDescription());
    groupMenuButton_->setObjectName(QStringLiteral("groupMenuButton"));
    QMenu* groupMenu = groupMenuButton_->menu();
    connect(groupMenu, &QMenu::aboutToShow, this, [this, groupMenu] { fillGroupMenu(*groupMenu); });
    row->addWidget(groupMenuButton_);
    row->addStretch(1);

    noGroupsNote_ = snippetLabel(texts::menuNoGroups(), 12, QFont::Normal, true, this);
    row->addWidget(noGroupsNote_);

    transferMenuButton_ = menuButton("arrow.up.arrow.down.circle", texts::settingsSnippetsTransferTitle());
    transferMenuButton_->setObjectName(QStringLiteral("transferMenuButton"));
    QMenu* transfer = transferMenuButton_->menu();
    // The dialogs run after the menu has closed.
    std::weak_ptr<SnippetPageModel> weak = model_;
    QPointer<QToolButton> transferButton = transferMenuButton_;
    transfer->addAction(QString::fromStdString(texts::actionImportLibrary()), this, [weak, transferButton] {
        QTimer::singleShot(0, [weak, transferButton] {
            if (auto m = weak.lock()) m->importLibraryFromPanel();
            forgetHover(transferButton);
        });
    });
    transfer->addAction(QString::fromStdString(texts::actionExportLibrary()), this, [weak, transferButton] {
        QTimer::singleShot(0, [weak, transferButton] {
            if (auto m = weak.lock()) m->exportLibraryToPanel();
            forgetHover(transferButton);
        });
    });
    // An import reading its archive shows a busy bar in place of the menu that started it.
    auto* progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("importProgress"));
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(80);
    progress->setAccessibleName(QString::fromStdString(texts::actionImportLibrary()));
    importProgress_ = progress;
    row->addWidget(importProgress_);
    row->addWidget(transferMenuButton_);
}

void SnippetGroupsCardView::fillGroupMenu(QMenu& menu) {
    menu.clear();
    std::weak_ptr<SnippetPageModel> weak = model_;
    QPointer<QToolButton> groupButton = groupMenuButton_;
    auto later = [weak, groupButton](std::function<void(SnippetPageModel&)> action) {
        return [weak, groupButton, action = std::move(action)] {
            QTimer::singleShot(0, [weak, groupButton, action] {
                if (auto m = weak.lock()) action(*m);
                forgetHover(groupButton);
            });
        };
    };
    for (const GroupMenuEntry& entry : model_->groupMenu()) {
        switch (entry.kind) {
            case GroupMenuEntryKind::divider:
                menu.addSeparator();
                break;
            case GroupMenuEntryKind::newGroup:
                menu.addAction(QString::fromStdString(texts::menuNewGroup()), this,
                               later([](SnippetPageModel& m) { m.startNewGroup(); }));
                break;
            case GroupMenuEntryKind::importGroup:
                menu.addAction(QString::fromStdString(texts::actionImportGroup()), this,
                               later([](SnippetPageModel& m) { m.importGroupFromPanel(); }));
                break;
            case GroupMenuEntryKind::renameGroup:
                menu.addAction(
                    QString::fromStdString(texts::manageRenameGroup()), this,
                    later([group = *entry.group](SnippetPageModel& m) { m.startRenameGroup(group); }));
                break;
            case GroupMenuEntryKind::exportGroup:
                menu.addAction(
                    QString::fromStdString(texts::actionExportGroup()), this,
                    later([group = *entry.group](SnippetPageModel& m) { m.exportGroupToPanel(group); }));
                break;
            case GroupMenuEntryKind::deleteGroup: {
                QAction* action = menu.addAction(QString::fromStdString(texts::actionDelete()), this,
                                                 later([](SnippetPageModel& m) { m.requestDeleteGroup(); }));
                action->setObjectName(QStringLiteral("destructive"));
                // Menus have no red text of their own: a red symbol marks the entry that destroys.
                action->setIcon(destructiveIcon());
                action->setProperty("destructive", true);
                break;
            }
        }
    }
}

void SnippetGroupsCardView::refresh() {
    auto items = model_->groupPickerItems();
    if (items != pickerItems_) {
        const QSignalBlocker block(groupPicker_);
        pickerItems_ = std::move(items);
        pickerRows_->reset();
        fitPickerWidth();
    }
    int current = -1;  // a selected pack group shows no item
    for (std::size_t i = 0; i < pickerItems_.size(); ++i)
        if (pickerItems_[i].scope == model_->selectedScope()) current = static_cast<int>(i);
    const QSignalBlocker block(groupPicker_);
    groupPicker_->setCurrentIndex(current);
    groupPicker_->setToolTip(
        current >= 0 ? QString::fromStdString(pickerItems_[static_cast<std::size_t>(current)].title)
                     : QString());
    // The root list's item is always there.
    noGroupsNote_->setVisible(pickerItems_.size() <= 1);
    importProgress_->setVisible(model_->isImporting());
    transferMenuButton_->setVisible(!model_->isImporting());
}

void SnippetGroupsCardView::fitPickerWidth() {
    // Measuring every title through the text layout costs seconds' worth of a frame for tens of thousands
    // of groups. Each title's width is estimated from the advances of its characters (kept per
    // character), and only the titles of the widest estimates are measured whole.
    const QFontMetrics metrics(groupPicker_->font());
    std::unordered_map<char32_t, int> advances;
    std::vector<std::pair<int, std::size_t>> estimates;  // estimated width, item
    estimates.reserve(pickerItems_.size());
    for (std::size_t i = 0; i < pickerItems_.size(); ++i) {
        int estimate = 0;
        for (const char32_t c : QString::fromStdString(pickerItems_[i].title).toUcs4()) {
            auto [at, added] = advances.try_emplace(c, 0);
            if (added) at->second = metrics.horizontalAdvance(QString::fromUcs4(&c, 1));
            estimate += at->second;
        }
        estimates.emplace_back(estimate, i);
    }
    // Kerning and shaping move a title's width by a few pixels at most: the titles of the widest
    // estimates are measured whole, and the widest of those is taken.
    constexpr std::size_t kMeasured = 64;
    const auto measured =
        estimates.begin() + static_cast<std::ptrdiff_t>(std::min(kMeasured, estimates.size()));
    std::partial_sort(estimates.begin(), measured, estimates.end(), std::greater<>());
    int widest = 0;
    for (auto it = estimates.begin(); it != measured; ++it)
        widest = std::max(widest,
                          metrics.horizontalAdvance(QString::fromStdString(pickerItems_[it->second].title)));
    groupPicker_->setFixedWidth(std::clamp(std::min(widest, kGroupPickerTextWidth) + kGroupPickerFrameWidth,
                                           kGroupPickerMinimumWidth, kGroupPickerMaximumWidth));
}

}  // namespace corvane
