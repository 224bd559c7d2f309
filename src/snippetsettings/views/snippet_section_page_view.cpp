#include "snippetsettings/views/snippet_section_page_view.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>

#include "viewkit/settings_rows.h"

#include "snippetsettings/views/snippet_detail_card_view.h"
#include "snippetsettings/views/snippet_editor_cards.h"
#include "snippetsettings/views/snippet_list_card_view.h"
#include "snippetsettings/views/snippet_view_parts.h"
#include "texts/catalogue.h"
#include "viewkit/segmented_keys.h"
#include "viewkit/settings_hero.h"

namespace corvane {
namespace {

QString pageText(const std::string& text) {
    return QString::fromStdString(text);
}

SnippetPageModel::Ports qtPorts(FileDialogs* dialogs) {
    return SnippetPageModel::Ports{
        .post =
            [](std::function<void()> block) {
                QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(block),
                                          Qt::QueuedConnection);
            },
        .dialogs = dialogs,
        .locale = std::string(),
        .background =
            [](std::function<void()> block) { QThreadPool::globalInstance()->start(std::move(block)); }};
}

constexpr int kGroupPickerMaximumWidth = 260;

QIcon destructiveIcon() {
    QPixmap pixmap = snippetSymbol("minus.circle").pixmap(16, 16);
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), QColor(0xD7, 0x3A, 0x49));
    painter.end();
    return QIcon(pixmap);
}

// Room for a two-line message on two lines: the box's own width would wrap it into many short ones.
void widenAlertText(QMessageBox& box) {
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"})
        if (auto* label = box.findChild<QLabel*>(QLatin1String(name))) label->setMinimumWidth(360);
}

// A modal dialog swallowed the mouse's leaving: the button would keep its hovered, raised look.
void forgetHover(QWidget* widget) {
    if (widget == nullptr) return;
    widget->setAttribute(Qt::WA_UnderMouse, false);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
    widget->update();
}

struct AlertTexts {
    std::string title;
    std::string message;
    bool confirmation;  // a destructive button and a cancel button; else one OK button
};

}  // namespace

SnippetSectionPageView::SnippetSectionPageView(const SettingsPageContext& context,
                                               std::shared_ptr<ShortcutRecording> recorder,
                                               FileDialogs* dialogs, QWidget* parent)
    : SettingsPage(parent),
      context_(context),
      model_(
          SnippetPageModel::make(context.viewModel, context.theme, std::move(recorder), qtPorts(dialogs))) {
    setObjectName(QStringLiteral("snippetSectionPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area itself shows no focus: as a Tab stop it would be an invisible one.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll_);

    auto* column = new QWidget;
    column->setAutoFillBackground(false);
    column_ = new QVBoxLayout(column);
    column_->setSpacing(10);
    column_->setContentsMargins(12, 0, 12, 12);

    backRow_ = new QWidget(column);
    auto* backLayout = new QHBoxLayout(backRow_);
    backLayout->setContentsMargins(10, 0, 0, 0);
    back_ = new QToolButton(backRow_);
    back_->setObjectName(QStringLiteral("backButton"));
    back_->setIcon(snippetSymbol("chevron.left"));
    back_->setIconSize(QSize(13, 13));
    back_->setFixedSize(30, 30);
    back_->setFocusPolicy(Qt::StrongFocus);
    back_->setAccessibleName(pageText(texts::actionCancel()));
    back_->setStyleSheet(
        QStringLiteral("QToolButton { border: 1px solid palette(mid); border-radius: 15px; }"
                       "QToolButton:focus { border: 2px solid palette(highlight); }"));
    backLayout->addWidget(back_);
    backLayout->addStretch(1);
    column_->addWidget(backRow_);
    connect(back_, &QToolButton::clicked, this, [this] { model_->returnToList(); });

    content_ = new QWidget(column);
    column_->addWidget(content_);
    column_->addStretch(1);
    scroll_->setWidget(column);
    // The page scrolls up and down only: the column is never wider than what the window shows.
    scroll_->viewport()->installEventFilter(this);

    std::weak_ptr<SnippetPageModel> weak = model_;
    observer_ = model_->observe([this] { refresh(); });
    model_->pageDidAppear();
    refresh();
}

SnippetSectionPageView::~SnippetSectionPageView() {
    // A page dropped without the leaving step still saves what was typed.
    if (!disappeared_) pageWillDisappear();
    model_->removeObserver(observer_);
    for (auto& [kind, box] : alerts_) {
        if (box) box->disconnect(this);
    }
}

void SnippetSectionPageView::pageWillDisappear() {
    if (disappeared_) return;
    disappeared_ = true;
    if (detail_) {
        if (auto commit = detail_->takeDisappearCommit()) model_->scheduleDisappearCommit(std::move(commit));
    }
    model_->pageWillDisappear();
}

void SnippetSectionPageView::hideEvent(QHideEvent* event) {
    model_->recorder->stop();
    SettingsPage::hideEvent(event);
}

bool SnippetSectionPageView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize && scroll_->widget())
        scroll_->widget()->setMaximumWidth(scroll_->viewport()->width());
    return SettingsPage::eventFilter(watched, event);
}

QMessageBox* SnippetSectionPageView::alert(SnippetPageAlert kind) const {
    auto it = alerts_.find(kind);
    return it == alerts_.end() ? nullptr : it->second;
}

SnippetSectionPageView::Shown SnippetSectionPageView::shownNow() const {
    Shown shown;
    shown.page = model_->selectedPage();
    if (auto snippet = model_->viewModel->selectedSnippet()) {
        shown.kind = Shown::Kind::detail;
        shown.snippet = snippet->id;
        return shown;
    }
    switch (model_->editorMode()) {
        case EditorMode::list:
            shown.kind = Shown::Kind::list;
            break;
        case EditorMode::createSnippet:
            shown.kind = Shown::Kind::createSnippet;
            break;
        case EditorMode::createGroup:
            shown.kind = Shown::Kind::createGroup;
            break;
        case EditorMode::renameGroup:
            shown.kind = Shown::Kind::renameGroup;
            break;
    }
    return shown;
}

void SnippetSectionPageView::refresh() {
    if (disappeared_) return;
    // A change published while this runs (a commit from a card being retired) redraws once more after.
    if (refreshing_) {
        refreshAgain_ = true;
        return;
    }
    refreshing_ = true;
    do {
        refreshAgain_ = false;
        const Shown shown = shownNow();
        backRow_->setVisible(model_->showsBackButton());
        if (shown_ != shown) {
            rebuild(shown);
        } else if (shown.kind == Shown::Kind::detail) {
            if (auto snippet = model_->viewModel->selectedSnippet()) updateDetail(*snippet);
        } else if (shown.kind == Shown::Kind::list) {
            updateList();
        }
        syncAlerts();
    } while (refreshAgain_);
    refreshing_ = false;
}

void SnippetSectionPageView::retireContent() {
    if (detail_) {
        if (auto commit = detail_->takeDisappearCommit()) model_->scheduleDisappearCommit(std::move(commit));
    }
    hero_ = nullptr;
    list_ = nullptr;
    detail_ = nullptr;
    groupCard_ = nullptr;
    newSnippetCard_ = nullptr;
    selectionIcon_ = nullptr;
    selectionTitle_ = nullptr;
    selectionSubtitle_ = nullptr;
    addSnippet_ = nullptr;
    selectionSymbol_.clear();
    mySnippetsButton_ = nullptr;
    packsButton_ = nullptr;
    groupsCard_ = nullptr;
    groupPicker_ = nullptr;
    pickerItems_.clear();
    groupMenuButton_ = nullptr;
    transferMenuButton_ = nullptr;
    importProgress_ = nullptr;
    noGroupsNote_ = nullptr;
    packsCard_ = nullptr;
    packSearch_ = nullptr;
    packFilterAll_ = nullptr;
    packFilterEnabled_ = nullptr;
    packRowsLayout_ = nullptr;
    packRowsBox_ = nullptr;
    listedPacks_.clear();
    packRows_.clear();
    packDividers_ = 0;
    packsEmpty_ = nullptr;
    // Later, not now: the input that led here may come from a widget inside.
    content_->hide();
    content_->deleteLater();
    auto* fresh = new QWidget;
    column_->replaceWidget(content_, fresh);
    content_ = fresh;
}

void SnippetSectionPageView::rebuild(const Shown& shown) {
    retireContent();
    shown_ = shown;
    auto* layout = new QVBoxLayout(content_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    switch (shown.kind) {
        case Shown::Kind::detail:
            if (auto snippet = model_->viewModel->selectedSnippet()) buildDetail(layout, *snippet);
            // The keyboard follows into what was opened (a row's Return, a click).
            if (detail_) {
                // A read-only (pack) snippet has no field to type in: Back is where the keyboard goes.
                QWidget* first = detail_->titleField()->isEnabled()
                                     ? static_cast<QWidget*>(detail_->titleField())
                                     : static_cast<QWidget*>(back_);
                first->setFocus();
            }
            break;
        case Shown::Kind::list:
            buildList(layout);
            // Back from a card, or a snippet just created: the keyboard is in the list again.
            if (list_) list_->setFocus();
            break;
        case Shown::Kind::createSnippet: {
            std::weak_ptr<SnippetPageModel> weak = model_;
            newSnippetCard_ = new NewSnippetPageCardView(
                model_->theme,
                NewSnippetPageCardView::Fields{.title = model_->snippetTitleInput(),
                                               .text = model_->snippetTextInput(),
                                               .onTitleChanged =
                                                   [weak](const std::string& t) {
                                                       if (auto m = weak.lock()) m->setSnippetTitleInput(t);
                                                   },
                                               .onTextChanged =
                                                   [weak](const std::string& t) {
                                                       if (auto m = weak.lock()) m->setSnippetTextInput(t);
                                                   },
                                               .onCancel =
                                                   [weak] {
                                                       if (auto m = weak.lock()) m->returnToList();
                                                   },
                                               .onCreate =
                                                   [weak] {
                                                       if (auto m = weak.lock()) m->submitNewSnippet();
                                                   }},
                content_);
            layout->addWidget(newSnippetCard_);
            newSnippetCard_->titleField()->setFocus();
            break;
        }
        case Shown::Kind::createGroup:
        case Shown::Kind::renameGroup: {
            const bool rename = shown.kind == Shown::Kind::renameGroup;
            std::weak_ptr<SnippetPageModel> weak = model_;
            groupCard_ = new GroupNamePageCardView(
                model_->theme,
                GroupNamePageCardView::Fields{
                    .title = rename ? texts::manageRenameGroupTitle() : texts::alertNewGroupTitle(),
                    .subtitle = rename ? texts::manageRenameGroupMessage() : texts::alertNewGroupMessage(),
                    .submitTitle = rename ? texts::manageRenameGroup() : texts::actionCreateGroup(),
                    .text = model_->groupNameInput(),
                    .onTextChanged =
                        [weak](const std::string& t) {
                            if (auto m = weak.lock()) m->setGroupNameInput(t);
                        },
                    .onCancel =
                        [weak] {
                            if (auto m = weak.lock()) m->returnToList();
                        },
                    .onSubmit =
                        [weak, rename] {
                            if (auto m = weak.lock()) rename ? m->submitGroupRename() : m->submitNewGroup();
                        }},
                content_);
            layout->addWidget(groupCard_);
            groupCard_->nameField()->setFocus();
            break;
        }
    }
    content_->show();
}

void SnippetSectionPageView::buildList(QVBoxLayout* layout) {
    hero_ = makeSettingsHeroCard(context_, SettingsHeroIcon::snippets, texts::settingsRootSnippets(),
                                 texts::settingsSnippetsDescription(), content_);
    layout->addWidget(hero_);
    buildPagePicker(layout);
    if (model_->selectedPage() == SnippetSettingsPage::packs) {
        buildPacksCard(layout);
        updatePacks();
        return;
    }
    buildGroupsCard(layout);

    auto* selectionRow = new SnippetCard(model_->theme, false, content_);
    selectionRow->setObjectName(QStringLiteral("selectionRow"));
    auto* row = new QHBoxLayout(selectionRow);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    selectionIcon_ = new QLabel(selectionRow);
    selectionIcon_->setFixedWidth(26);
    selectionIcon_->setAlignment(Qt::AlignCenter);
    row->addWidget(selectionIcon_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    selectionTitle_ = snippetElidedLabel("", 13, QFont::DemiBold, false, selectionRow);
    selectionSubtitle_ = snippetLabel("", 12, QFont::Normal, true, selectionRow);
    selectionSubtitle_->setWordWrap(true);
    texts->addWidget(selectionTitle_);
    texts->addWidget(selectionSubtitle_);
    row->addLayout(texts, 1);
    addSnippet_ = new QPushButton(pageText(texts::settingsAddSnippet()), selectionRow);
    addSnippet_->setObjectName(QStringLiteral("addSnippetButton"));
    addSnippet_->setAutoDefault(false);
    row->addWidget(addSnippet_);
    connect(addSnippet_, &QPushButton::clicked, this, [this] { model_->startNewSnippet(); });
    layout->addWidget(selectionRow);

    auto* listFrame = new SnippetCard(model_->theme, true, content_);
    auto* frameLayout = new QVBoxLayout(listFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    std::weak_ptr<SnippetPageModel> weak = model_;
    list_ = new SnippetListCardView(
        model_->theme, true,
        [weak](const Uuid& id) {
            if (auto m = weak.lock()) m->selectSnippet(id);
        },
        [weak](std::int64_t from, std::int64_t to) {
            if (auto m = weak.lock()) m->moveSnippet(from, to);
        },
        listFrame);
    frameLayout->addWidget(list_);
    layout->addWidget(listFrame);
    updateList();
}

void SnippetSectionPageView::updateList() {
    updatePacks();
    updateGroupsCard();
    if (!list_) return;
    const auto& vm = *model_->viewModel;
    const std::string symbol = model_->selectedGroup() ? "folder.fill" : "tray.full";
    if (symbol != selectionSymbol_) {
        selectionSymbol_ = symbol;
        selectionIcon_->setObjectName(pageText("symbol:" + symbol));
        selectionIcon_->setPixmap(snippetSymbol(symbol).pixmap(18, 18));
    }
    selectionTitle_->setText(pageText(vm.selectionTitle()));
    selectionTitle_->setToolTip(pageText(vm.selectionTitle()));
    selectionSubtitle_->setText(pageText(vm.selectionSubtitle()));
    list_->setAccessibleName(pageText(vm.selectionTitle()));
    list_->setSnippets(vm.snippetsForCurrentScope());
}

namespace {

// Two or more exclusive checkable buttons side by side, as one segmented control `width` wide.
QButtonGroup* segmentedControl(const std::vector<std::string>& titles, int width, QWidget* parent,
                               QHBoxLayout*& layout, std::vector<QAbstractButton*>& buttons) {
    auto* box = new QWidget(parent);
    box->setFixedWidth(width);
    layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* group = new QButtonGroup(box);
    group->setExclusive(true);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto* button = new QPushButton(pageText(titles[i]), box);
        button->setCheckable(true);
        button->setAutoDefault(false);
        group->addButton(button, static_cast<int>(i));
        layout->addWidget(button, 1);
        buttons.push_back(button);
    }
    enableSegmentedKeys(group);
    return group;
}

QWidget* segmentedBox(const std::vector<QAbstractButton*>& buttons) {
    return buttons.front()->parentWidget();
}

}  // namespace

QAbstractButton* SnippetSectionPageView::pageButton(SnippetSettingsPage page) const {
    return page == SnippetSettingsPage::packs ? packsButton_ : mySnippetsButton_;
}

QAbstractButton* SnippetSectionPageView::packFilterButton(SnippetPackFilter filter) const {
    return filter == SnippetPackFilter::enabled ? packFilterEnabled_ : packFilterAll_;
}

void SnippetSectionPageView::buildPagePicker(QVBoxLayout* layout) {
    auto* row = new QWidget(content_);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 2, 0, 2);
    rowLayout->addStretch(1);
    QHBoxLayout* inner = nullptr;
    std::vector<QAbstractButton*> buttons;
    QButtonGroup* group = segmentedControl({texts::settingsMySnippets(), texts::settingsSnippetPacksTitle()},
                                           340, row, inner, buttons);
    rowLayout->addWidget(segmentedBox(buttons));
    rowLayout->addStretch(1);
    mySnippetsButton_ = buttons[0];
    packsButton_ = buttons[1];
    pageButton(model_->selectedPage())->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, [this, group](int id) {
        // The other page is built anew, picker included: a keyboard user stays on the picker.
        const auto buttons = group->buttons();
        const bool hadFocus =
            std::any_of(buttons.begin(), buttons.end(), [](QAbstractButton* b) { return b->hasFocus(); });
        model_->setSelectedPage(id == 1 ? SnippetSettingsPage::packs : SnippetSettingsPage::mySnippets);
        if (hadFocus && mySnippetsButton_) pageButton(model_->selectedPage())->setFocus(Qt::TabFocusReason);
    });
    layout->addWidget(row);
}

void SnippetSectionPageView::buildGroupsCard(QVBoxLayout* layout) {
    auto* card = new SnippetCard(model_->theme, false, content_);
    card->setObjectName(QStringLiteral("groupsCard"));
    groupsCard_ = card;
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    auto* label = new QWidget(card);
    auto* labelLayout = new QHBoxLayout(label);
    labelLayout->setContentsMargins(0, 0, 0, 0);
    labelLayout->setSpacing(4);
    labelLayout->addWidget(snippetSymbolLabel("folder", 12, 14, label));
    labelLayout->addWidget(
        snippetLabel(texts::settingsSnippetsGroupsTitle(), 12, QFont::DemiBold, true, label));
    row->addWidget(label);

    groupPicker_ = new QComboBox(card);
    groupPicker_->setObjectName(QStringLiteral("groupPicker"));
    groupPicker_->setMinimumWidth(180);
    // Follows its items both ways (narrower again once a long name is gone); the items themselves are
    // elided, so it never grows past the room the card has.
    groupPicker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    groupPicker_->setMaximumWidth(kGroupPickerMaximumWidth);
    groupPicker_->setAccessibleName(pageText(texts::settingsSnippetsGroupsTitle()));
    connect(groupPicker_, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= static_cast<int>(pickerItems_.size())) return;
        model_->setSelectedScope(pickerItems_[static_cast<std::size_t>(index)].scope);
    });
    row->addWidget(groupPicker_);

    auto menuButton = [&](const std::string& symbol, const std::string& tip) {
        auto* button = new QToolButton(card);
        button->setIcon(snippetSymbol(symbol));
        button->setIconSize(QSize(15, 15));
        button->setAutoRaise(true);
        button->setToolTip(pageText(tip));
        button->setAccessibleName(pageText(tip));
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

    noGroupsNote_ = snippetLabel(texts::menuNoGroups(), 12, QFont::Normal, true, card);
    row->addWidget(noGroupsNote_);

    transferMenuButton_ = menuButton("arrow.up.arrow.down.circle", texts::settingsSnippetsTransferTitle());
    transferMenuButton_->setObjectName(QStringLiteral("transferMenuButton"));
    QMenu* transfer = transferMenuButton_->menu();
    // The dialogs run after the menu has closed.
    std::weak_ptr<SnippetPageModel> weak = model_;
    QPointer<QToolButton> transferButton = transferMenuButton_;
    transfer->addAction(pageText(texts::actionImportLibrary()), this, [weak, transferButton] {
        QTimer::singleShot(0, [weak, transferButton] {
            if (auto m = weak.lock()) m->importLibraryFromPanel();
            forgetHover(transferButton);
        });
    });
    transfer->addAction(pageText(texts::actionExportLibrary()), this, [weak, transferButton] {
        QTimer::singleShot(0, [weak, transferButton] {
            if (auto m = weak.lock()) m->exportLibraryToPanel();
            forgetHover(transferButton);
        });
    });
    // An import reading its archive shows a busy bar in place of the menu that started it.
    auto* progress = new QProgressBar(card);
    progress->setObjectName(QStringLiteral("importProgress"));
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(80);
    progress->setAccessibleName(pageText(texts::actionImportLibrary()));
    importProgress_ = progress;
    row->addWidget(importProgress_);
    row->addWidget(transferMenuButton_);
    layout->addWidget(card);
}

void SnippetSectionPageView::fillGroupMenu(QMenu& menu) {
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
                menu.addAction(pageText(texts::menuNewGroup()), this,
                               later([](SnippetPageModel& m) { m.startNewGroup(); }));
                break;
            case GroupMenuEntryKind::importGroup:
                menu.addAction(pageText(texts::actionImportGroup()), this,
                               later([](SnippetPageModel& m) { m.importGroupFromPanel(); }));
                break;
            case GroupMenuEntryKind::renameGroup:
                menu.addAction(
                    pageText(texts::manageRenameGroup()), this,
                    later([group = *entry.group](SnippetPageModel& m) { m.startRenameGroup(group); }));
                break;
            case GroupMenuEntryKind::exportGroup:
                menu.addAction(
                    pageText(texts::actionExportGroup()), this,
                    later([group = *entry.group](SnippetPageModel& m) { m.exportGroupToPanel(group); }));
                break;
            case GroupMenuEntryKind::deleteGroup: {
                QAction* action = menu.addAction(pageText(texts::actionDelete()), this,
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

void SnippetSectionPageView::updateGroupsCard() {
    if (!groupPicker_) return;
    auto items = model_->groupPickerItems();
    if (items != pickerItems_) {
        pickerItems_ = std::move(items);
        const QSignalBlocker block(groupPicker_);
        groupPicker_->clear();
        const int textWidth = kGroupPickerMaximumWidth - 48;  // what the arrow and the frame leave
        for (const auto& item : pickerItems_) {
            const QString title = pageText(item.title);
            groupPicker_->addItem(elidedToWidth(title, groupPicker_->font(), textWidth));
            groupPicker_->setItemData(groupPicker_->count() - 1, title, Qt::ToolTipRole);
        }
    }
    int current = -1;  // a selected pack group shows no item
    for (std::size_t i = 0; i < pickerItems_.size(); ++i)
        if (pickerItems_[i].scope == model_->selectedScope()) current = static_cast<int>(i);
    const QSignalBlocker block(groupPicker_);
    groupPicker_->setCurrentIndex(current);
    groupPicker_->setToolTip(current >= 0 ? pageText(pickerItems_[static_cast<std::size_t>(current)].title)
                                          : QString());
    noGroupsNote_->setVisible(model_->viewModel->userGroups().empty());
    importProgress_->setVisible(model_->isImporting());
    transferMenuButton_->setVisible(!model_->isImporting());
}

void SnippetSectionPageView::buildPacksCard(QVBoxLayout* layout) {
    auto* card = new SnippetCard(model_->theme, false, content_);
    card->setObjectName(QStringLiteral("packsCard"));
    packsCard_ = card;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(14, 12, 14, 12);
    header->setSpacing(12);
    header->addWidget(snippetSymbolLabel("shippingbox", 18, 26, card));
    auto* headerTexts = new QVBoxLayout;
    headerTexts->setSpacing(3);
    headerTexts->addWidget(
        snippetLabel(texts::settingsSnippetPacksTitle(), 13, QFont::DemiBold, false, card));
    QLabel* description =
        snippetLabel(texts::settingsSnippetPacksDescription(), 12, QFont::Normal, true, card);
    description->setWordWrap(true);
    headerTexts->addWidget(description);
    header->addLayout(headerTexts, 1);
    column->addLayout(header);
    column->addWidget(makeSettingsRowDivider(card));

    auto* search = new QHBoxLayout;
    search->setContentsMargins(14, 10, 14, 10);
    search->setSpacing(10);
    packSearch_ = new QLineEdit(card);
    packSearch_->setObjectName(QStringLiteral("packSearch"));
    packSearch_->setPlaceholderText(pageText(texts::settingsSnippetPacksSearch()));
    packSearch_->setAccessibleName(packSearch_->placeholderText());
    packSearch_->setText(pageText(model_->packSearchText()));
    packSearch_->setClearButtonEnabled(true);
    connect(packSearch_, &QLineEdit::textChanged, this,
            [this](const QString& text) { model_->setPackSearchText(text.toStdString()); });
    search->addWidget(packSearch_, 1);
    QHBoxLayout* inner = nullptr;
    std::vector<QAbstractButton*> buttons;
    QButtonGroup* filter = segmentedControl(
        {texts::settingsSnippetPacksAll(), texts::settingsSnippetPacksEnabled()}, 170, card, inner, buttons);
    packFilterAll_ = buttons[0];
    packFilterEnabled_ = buttons[1];
    packFilterButton(model_->packFilter())->setChecked(true);
    connect(filter, &QButtonGroup::idClicked, this, [this](int id) {
        model_->setPackFilter(id == 1 ? SnippetPackFilter::enabled : SnippetPackFilter::all);
    });
    search->addWidget(segmentedBox(buttons));
    column->addLayout(search);
    column->addWidget(makeSettingsRowDivider(card));

    packRowsLayout_ = new QVBoxLayout;
    packRowsLayout_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(packRowsLayout_);
    layout->addWidget(card);
}

void SnippetSectionPageView::updatePacks() {
    if (!packsCard_) return;
    const auto listed = model_->listedPacks();
    if (packRowsBox_ && listed == listedPacks_) {
        for (auto* row : packRows_) row->refresh();
        return;
    }
    listedPacks_ = listed;
    packRows_.clear();
    packDividers_ = 0;
    packsEmpty_ = nullptr;
    if (packRowsBox_) {
        // The switch that changed the list may be inside: it goes after its click has been handled.
        packRowsBox_->hide();
        packRowsBox_->deleteLater();
    }
    packRowsBox_ = new QWidget(packsCard_);
    auto* rows = new QVBoxLayout(packRowsBox_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    std::weak_ptr<SnippetPageModel> weak = model_;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const SnippetPack pack = listed[i];
        auto* row = new GeneralSettingRow(localizedTitle(pack), localizedDescription(pack), model_->theme,
                                          SettingBinding<bool>{[weak, pack] {
                                                                   auto m = weak.lock();
                                                                   return m && m->isPackEnabled(pack);
                                                               },
                                                               [weak, pack](const bool& on) {
                                                                   if (auto m = weak.lock())
                                                                       m->setPackEnabled(pack, on);
                                                               }},
                                          std::string(), packRowsBox_);
        row->setObjectName(pageText("packRow:" + std::string(rawValue(pack))));
        rows->addWidget(row);
        packRows_.push_back(row);
        if (i + 1 < listed.size()) {
            rows->addWidget(makeSettingsRowDivider(packRowsBox_));
            ++packDividers_;
        }
    }
    if (listed.empty()) {
        packsEmpty_ =
            snippetLabel(texts::settingsSnippetPacksNoResults(), 12, QFont::Normal, true, packRowsBox_);
        packsEmpty_->setAlignment(Qt::AlignCenter);
        packsEmpty_->setMinimumHeight(70);
        rows->addWidget(packsEmpty_);
    }
    packRowsLayout_->addWidget(packRowsBox_);
}

void SnippetSectionPageView::buildDetail(QVBoxLayout* layout, const Snippet& snippet) {
    auto card = std::make_unique<SnippetDetailCardModel>(
        snippet, model_->defaultShortcutFor(snippet.id), model_->recorder->isRecording(),
        model_->isReadOnly(), model_->detailCallbacks(snippet));
    detail_ = new SnippetDetailCardView(model_->theme, std::move(card), content_);
    layout->addWidget(detail_);
}

void SnippetSectionPageView::updateDetail(const Snippet& snippet) {
    if (!detail_) return;
    detail_->update(snippet, model_->defaultShortcutFor(snippet.id), model_->recorder->isRecording(),
                    model_->isReadOnly());
}

void SnippetSectionPageView::syncAlerts() {
    const std::pair<SnippetPageAlert, bool> wanted[] = {
        {SnippetPageAlert::deleteGroup, model_->showDeleteGroupConfirm()},
        {SnippetPageAlert::transfer, model_->transferAlert().has_value()},
        {SnippetPageAlert::groupError, model_->showGroupOperationError()},
        {SnippetPageAlert::snippetError, model_->showSnippetOperationError()},
        {SnippetPageAlert::saveFailed, model_->showSaveFailedAlert()},
        {SnippetPageAlert::deleteSnippet, model_->showDeleteConfirm() && detail_ != nullptr},
    };
    for (const auto& [kind, shown] : wanted) {
        if (shown && !alert(kind)) openAlert(kind);
    }
}

void SnippetSectionPageView::openAlert(SnippetPageAlert kind) {
    AlertTexts texts{};
    switch (kind) {
        case SnippetPageAlert::deleteGroup:
            texts = {texts::confirmDeleteGroupTitle(), texts::confirmDeleteGroupMessage(), true};
            break;
        case SnippetPageAlert::transfer:
            texts = {model_->transferAlert()->title, model_->transferAlert()->message, false};
            break;
        case SnippetPageAlert::groupError:
            texts = {texts::errorCreateGroupTitle(), texts::errorCreateGroupMessage(), false};
            break;
        case SnippetPageAlert::snippetError:
            texts = {texts::errorCreateSnippetTitle(), texts::errorCreateSnippetMessage(), false};
            break;
        case SnippetPageAlert::saveFailed:
            texts = {texts::errorSaveSnippetsTitle(), texts::errorSaveSnippetsMessage(), false};
            break;
        case SnippetPageAlert::deleteSnippet:
            texts = {texts::confirmDeleteItemTitle(), texts::confirmDeleteItemMessage(), true};
            break;
    }
    auto* box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("snippetPageAlert"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setTextFormat(Qt::PlainText);
    box->setText(pageText(texts.title));
    box->setInformativeText(pageText(texts.message));
    widenAlertText(*box);
    QAbstractButton* destructive = nullptr;
    if (texts.confirmation) {
        box->setIcon(QMessageBox::Warning);
        destructive = box->addButton(pageText(texts::actionDelete()), QMessageBox::DestructiveRole);
        QAbstractButton* cancel = box->addButton(pageText(texts::actionCancel()), QMessageBox::RejectRole);
        box->setEscapeButton(cancel);
        box->setDefaultButton(static_cast<QPushButton*>(cancel));
    } else {
        QPushButton* ok = box->addButton(pageText(texts::actionOk()), QMessageBox::AcceptRole);
        box->setDefaultButton(ok);
        box->setEscapeButton(ok);
    }
    alerts_[kind] = box;
    QPointer<QMessageBox> guard(box);
    connect(box, &QMessageBox::finished, this, [this, kind, guard, destructive] {
        const bool confirmed = destructive != nullptr && guard && guard->clickedButton() == destructive;
        alerts_.erase(kind);
        model_->closeAlert(kind, confirmed);
    });
    box->open();
}

}  // namespace corvane
