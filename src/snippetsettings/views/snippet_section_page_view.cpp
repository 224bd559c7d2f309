#include "snippetsettings/views/snippet_section_page_view.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>

#include "settings/views/settings_hero.h"
#include "snippetsettings/views/snippet_detail_card_view.h"
#include "snippetsettings/views/snippet_editor_cards.h"
#include "snippetsettings/views/snippet_list_card_view.h"
#include "snippetsettings/views/snippet_view_parts.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

SnippetPageModel::Ports qtPorts(FileDialogs* dialogs) {
    return SnippetPageModel::Ports{[](std::function<void()> block) {
                                       QMetaObject::invokeMethod(QCoreApplication::instance(),
                                                                 std::move(block), Qt::QueuedConnection);
                                   },
                                   dialogs, std::string()};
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
    back_->setAccessibleName(qt(texts::actionCancel()));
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
            break;
        case Shown::Kind::list:
            buildList(layout);
            break;
        case Shown::Kind::createSnippet: {
            std::weak_ptr<SnippetPageModel> weak = model_;
            newSnippetCard_ = new NewSnippetPageCardView(
                model_->theme,
                NewSnippetPageCardView::Fields{model_->snippetTitleInput(), model_->snippetTextInput(),
                                               [weak](const std::string& t) {
                                                   if (auto m = weak.lock()) m->setSnippetTitleInput(t);
                                               },
                                               [weak](const std::string& t) {
                                                   if (auto m = weak.lock()) m->setSnippetTextInput(t);
                                               },
                                               [weak] {
                                                   if (auto m = weak.lock()) m->returnToList();
                                               },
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
                    rename ? texts::manageRenameGroupTitle() : texts::alertNewGroupTitle(),
                    rename ? texts::manageRenameGroupMessage() : texts::alertNewGroupMessage(),
                    rename ? texts::manageRenameGroup() : texts::actionCreateGroup(),
                    model_->groupNameInput(),
                    [weak](const std::string& t) {
                        if (auto m = weak.lock()) m->setGroupNameInput(t);
                    },
                    [weak] {
                        if (auto m = weak.lock()) m->returnToList();
                    },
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
    selectionTitle_ = snippetLabel("", 13, QFont::DemiBold, false, selectionRow);
    selectionSubtitle_ = snippetLabel("", 12, QFont::Normal, true, selectionRow);
    selectionSubtitle_->setWordWrap(true);
    texts->addWidget(selectionTitle_);
    texts->addWidget(selectionSubtitle_);
    row->addLayout(texts, 1);
    addSnippet_ = new QPushButton(qt(texts::settingsAddSnippet()), selectionRow);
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
    if (!list_) return;
    const auto& vm = *model_->viewModel;
    const std::string symbol = model_->selectedGroup() ? "folder.fill" : "tray.full";
    if (symbol != selectionSymbol_) {
        selectionSymbol_ = symbol;
        selectionIcon_->setObjectName(qt("symbol:" + symbol));
        selectionIcon_->setPixmap(snippetSymbol(symbol).pixmap(18, 18));
    }
    selectionTitle_->setText(qt(vm.selectionTitle()));
    selectionSubtitle_->setText(qt(vm.selectionSubtitle()));
    list_->setSnippets(vm.snippetsForCurrentScope());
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
    box->setText(qt(texts.title));
    box->setInformativeText(qt(texts.message));
    QAbstractButton* destructive = nullptr;
    if (texts.confirmation) {
        box->setIcon(QMessageBox::Warning);
        destructive = box->addButton(qt(texts::actionDelete()), QMessageBox::DestructiveRole);
        QAbstractButton* cancel = box->addButton(qt(texts::actionCancel()), QMessageBox::RejectRole);
        box->setEscapeButton(cancel);
        box->setDefaultButton(static_cast<QPushButton*>(cancel));
    } else {
        QPushButton* ok = box->addButton(qt(texts::actionOk()), QMessageBox::AcceptRole);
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
