/*
 * Implements the snippet settings page: a scroll area holding a back row and a content widget
 * whose cards are rebuilt when what the model shows changes kind, and updated in place otherwise.
 * The constructor makes a SnippetPageModel with Qt or main-loop ports, observes it and calls
 * refresh; refresh derives a Shown value (page, kind, snippet) from the model, rebuilds through
 * retireContent and one build method when it differs from the last one, else updates the detail
 * card or the list, and then opens any alert the model asks for. Alerts are window-modal message
 * boxes kept by kind in alerts_ and reported back to the model when they finish.
 * pageWillDisappear, also run by the destructor, hands a detail card's pending commit to the model
 * before the model's own leaving step; from then on refresh does nothing.
 */
#include "snippetsettings/views/snippet_section_page_view.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "viewkit/settings_rows.h"

#include "snippetsettings/views/snippet_detail_card_view.h"
#include "snippetsettings/views/snippet_editor_cards.h"
#include "snippetsettings/views/snippet_groups_card_view.h"
#include "snippetsettings/views/snippet_list_card_view.h"
#include "snippetsettings/views/snippet_packs_card_view.h"
#include "snippetsettings/views/snippet_view_parts.h"
#include "texts/catalogue.h"
#include "viewkit/segmented_keys.h"
#include "viewkit/settings_hero.h"

namespace corvane {
namespace {

QString pageText(const std::string& text) {
    return QString::fromStdString(text);
}

// Without both a main loop and an import queue, results are posted to Qt's event queue and there
// is no background port or library preparation; the locale is always left empty here.
SnippetPageModel::Ports qtPorts(const SnippetSectionPageView::Transfers& transfers) {
    SnippetPageModel::Ports ports{.post =
                                      [](std::function<void()> block) {
                                          // Queued: the block runs on a later turn of the event
                                          // loop of the application object's thread, never inside
                                          // the caller.
                                          QMetaObject::invokeMethod(QCoreApplication::instance(),
                                                                    std::move(block), Qt::QueuedConnection);
                                      },
                                  .dialogs = transfers.dialogs,
                                  .locale = std::string(),
                                  .background = nullptr,
                                  .prepareForLibrary = nullptr};
    // The application's own loop and queue: the queue is joined before the loop goes, so a result can
    // always be posted, and one that arrives after the loop stopped is dropped with it.
    if (MainLoop* loop = transfers.mainLoop; loop && transfers.importQueue) {
        ports.post = [loop](std::function<void()> block) { loop->post(std::move(block)); };
        ports.background = [queue = transfers.importQueue](std::function<void()> block) {
            queue->async(std::move(block));
        };
        ports.prepareForLibrary = transfers.prepareForLibrary;
    }
    return ports;
}

// Room for a two-line message on two lines: the box's own width would wrap it into many short ones.
void widenAlertText(QMessageBox& box) {
    // The labels are found by QMessageBox's internal object names; a name not found is skipped and
    // that label keeps its default width.
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"})
        if (auto* label = box.findChild<QLabel*>(QLatin1String(name))) label->setMinimumWidth(360);
}

// The texts openAlert picks for one kind of alert.
struct AlertTexts {
    std::string title;
    std::string message;
    bool confirmation;  // a destructive button and a cancel button; else one OK button
};

}  // namespace

SnippetSectionPageView::SnippetSectionPageView(const SettingsPageContext& context,
                                               std::shared_ptr<ShortcutRecording> recorder,
                                               Transfers transfers, QWidget* parent)
    : SettingsPage(parent),
      context_(context),
      model_(
          SnippetPageModel::make(context.viewModel, context.theme, std::move(recorder), qtPorts(transfers))) {
    setObjectName(QStringLiteral("snippetSectionPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The column is resized to the viewport, so its layout stretch fills the visible height.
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
    // The back button is announced with the Cancel text.
    back_->setAccessibleName(pageText(texts::actionCancel()));
    back_->setStyleSheet(
        QStringLiteral("QToolButton { border: 1px solid palette(mid); border-radius: 15px; }"
                       "QToolButton:focus { border: 2px solid palette(highlight); }"));
    backLayout->addWidget(back_);
    backLayout->addStretch(1);
    column_->addWidget(backRow_);
    // Back only asks the model; the cards change when the model notifies and refresh runs.
    connect(back_, &QToolButton::clicked, this, [this] { model_->returnToList(); });

    content_ = new QWidget(column);
    column_->addWidget(content_);
    // The stretch below the content keeps the cards at the top when they are shorter than the
    // viewport.
    column_->addStretch(1);
    scroll_->setWidget(column);
    // The page scrolls up and down only: the column is never wider than what the window shows.
    scroll_->viewport()->installEventFilter(this);

    std::weak_ptr<SnippetPageModel> weak = model_;
    // Every published model change redraws the page; the observer is removed in the destructor.
    observer_ = model_->observe([this] { refresh(); });
    // The model is told the page appeared before the first refresh builds the content.
    model_->pageDidAppear();
    refresh();
}

SnippetSectionPageView::~SnippetSectionPageView() {
    // A page dropped without the leaving step still saves what was typed.
    if (!disappeared_) pageWillDisappear();
    model_->removeObserver(observer_);
    // Boxes still open are disconnected, so a box finishing later calls no handler of this page.
    for (auto& [kind, box] : alerts_) {
        if (box) box->disconnect(this);
    }
}

void SnippetSectionPageView::pageWillDisappear() {
    // Explicit leaving and the destructor both lead here; only the first call acts.
    if (disappeared_) return;
    disappeared_ = true;
    if (parts_.detail) {
        // Taken from the card before the model's leaving step, so the pending edit is scheduled
        // ahead of it.
        if (auto commit = parts_.detail->takeDisappearCommit())
            model_->scheduleDisappearCommit(std::move(commit));
    }
    model_->pageWillDisappear();
}

void SnippetSectionPageView::hideEvent(QHideEvent* event) {
    // Hiding the page ends any shortcut recording in progress.
    model_->recorder->stop();
    SettingsPage::hideEvent(event);
}

bool SnippetSectionPageView::eventFilter(QObject* watched, QEvent* event) {
    // Each viewport resize caps the column at the viewport's width: a 600 px viewport gives a
    // column at most 600 px wide, so long text wraps instead of widening the page.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize && scroll_->widget())
        scroll_->widget()->setMaximumWidth(scroll_->viewport()->width());
    return SettingsPage::eventFilter(watched, event);
}

QMessageBox* SnippetSectionPageView::alert(SnippetPageAlert kind) const {
    auto it = alerts_.find(kind);
    // Null when no box of that kind is open.
    return it == alerts_.end() ? nullptr : it->second;
}

SnippetSectionPageView::Shown SnippetSectionPageView::shownNow() const {
    Shown shown;
    shown.page = model_->selectedPage();
    // A selected snippet wins over the editor mode; its id is kept so choosing another snippet
    // compares unequal and rebuilds.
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
    // After leaving, model changes no longer touch the widgets.
    if (disappeared_) return;
    // A change published while this runs (a commit from a card being retired) redraws once more after.
    if (refreshing_) {
        refreshAgain_ = true;
        return;
    }
    refreshing_ = true;
    // Passes repeat until one completes without a nested refresh being requested.
    do {
        refreshAgain_ = false;
        const Shown shown = shownNow();
        backRow_->setVisible(model_->showsBackButton());
        // A different page, kind or snippet rebuilds the content from scratch.
        if (shown_ != shown) {
            rebuild(shown);
        } else if (shown.kind == Shown::Kind::detail) {
            if (auto snippet = model_->viewModel->selectedSnippet()) updateDetail(*snippet);
        } else if (shown.kind == Shown::Kind::list) {
            updateList();
        }
        // Checked on every pass, so an alert asked for during a rebuild is opened in the same
        // refresh.
        syncAlerts();
    } while (refreshAgain_);
    refreshing_ = false;
}

void SnippetSectionPageView::retireContent() {
    // The detail card is about to go, so its pending edit is handed to the model first; a change
    // published then only sets refreshAgain_.
    if (parts_.detail) {
        if (auto commit = parts_.detail->takeDisappearCommit())
            model_->scheduleDisappearCommit(std::move(commit));
    }
    // Cleared parts make every accessor return null until the next build.
    parts_ = Parts{};
    // Later, not now: the input that led here may come from a widget inside.
    content_->hide();
    content_->deleteLater();
    // The fresh widget gets its parent from replaceWidget, which places it in the column where the
    // old content was.
    auto* fresh = new QWidget;
    // The layout hands back the old content's item, which is ours to delete.
    delete column_->replaceWidget(content_, fresh);
    content_ = fresh;
}

void SnippetSectionPageView::rebuild(const Shown& shown) {
    retireContent();
    // Recorded before building, so a nested pass triggered by the retire step finds shown_ equal
    // and only updates.
    shown_ = shown;
    auto* layout = new QVBoxLayout(content_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    switch (shown.kind) {
        case Shown::Kind::detail:
            // If the snippet is gone by now, no detail card is built and the focus step below is
            // skipped.
            if (auto snippet = model_->viewModel->selectedSnippet()) buildDetail(layout, *snippet);
            // The keyboard follows into what was opened (a row's Return, a click).
            if (parts_.detail) {
                // A read-only (pack) snippet has no field to type in: Back is where the keyboard goes.
                QWidget* first = parts_.detail->titleField()->isEnabled()
                                     ? static_cast<QWidget*>(parts_.detail->titleField())
                                     : static_cast<QWidget*>(back_);
                first->setFocus();
            }
            break;
        case Shown::Kind::list:
            buildList(layout);
            // Back from a card, or a snippet just created: the keyboard is in the list again.
            if (parts_.list) parts_.list->setFocus();
            break;
        case Shown::Kind::createSnippet: {
            std::weak_ptr<SnippetPageModel> weak = model_;
            // The card starts from the inputs the model holds and writes each edit back, so they
            // survive a rebuild.
            parts_.newSnippetCard = new NewSnippetPageCardView(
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
            layout->addWidget(parts_.newSnippetCard);
            parts_.newSnippetCard->titleField()->setFocus();
            break;
        }
        case Shown::Kind::createGroup:
        case Shown::Kind::renameGroup: {
            // One card serves both kinds; rename only chooses its texts and which submit is
            // called.
            const bool rename = shown.kind == Shown::Kind::renameGroup;
            std::weak_ptr<SnippetPageModel> weak = model_;
            parts_.groupCard = new GroupNamePageCardView(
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
            layout->addWidget(parts_.groupCard);
            parts_.groupCard->nameField()->setFocus();
            break;
        }
    }
    // The fresh content widget was added after the page was shown, so it stays hidden until shown
    // here.
    content_->show();
}

void SnippetSectionPageView::buildList(QVBoxLayout* layout) {
    parts_.hero = makeSettingsHeroCard(context_, SettingsPageKind::root, texts::settingsRootSnippets(),
                                       texts::settingsSnippetsDescription(), content_);
    layout->addWidget(parts_.hero);
    buildPagePicker(layout);
    // The packs page stops after the packs card; the rest builds the my-snippets page.
    if (model_->selectedPage() == SnippetSettingsPage::packs) {
        parts_.packsCard = new SnippetPacksCardView(model_, content_);
        layout->addWidget(parts_.packsCard);
        // Fills the pack rows now, as the card is built empty.
        parts_.packsCard->refresh();
        return;
    }
    parts_.groupsCard = new SnippetGroupsCardView(model_, content_);
    layout->addWidget(parts_.groupsCard);

    auto* selectionRow = new SnippetCard(model_->theme, false, content_);
    selectionRow->setObjectName(QStringLiteral("selectionRow"));
    auto* row = new QHBoxLayout(selectionRow);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    parts_.selectionIcon = new QLabel(selectionRow);
    parts_.selectionIcon->setFixedWidth(26);
    parts_.selectionIcon->setAlignment(Qt::AlignCenter);
    row->addWidget(parts_.selectionIcon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    parts_.selectionTitle = snippetElidedLabel("", 13, QFont::DemiBold, false, selectionRow);
    parts_.selectionSubtitle = snippetLabel("", 12, QFont::Normal, true, selectionRow);
    parts_.selectionSubtitle->setWordWrap(true);
    texts->addWidget(parts_.selectionTitle);
    texts->addWidget(parts_.selectionSubtitle);
    row->addLayout(texts, 1);
    parts_.addSnippet = new QPushButton(pageText(texts::settingsAddSnippet()), selectionRow);
    parts_.addSnippet->setObjectName(QStringLiteral("addSnippetButton"));
    parts_.addSnippet->setAutoDefault(false);
    row->addWidget(parts_.addSnippet);
    // The model switches to the new-snippet editor; refresh then builds that card.
    connect(parts_.addSnippet, &QPushButton::clicked, this, [this] { model_->startNewSnippet(); });
    layout->addWidget(selectionRow);

    auto* listFrame = new SnippetCard(model_->theme, true, content_);
    auto* frameLayout = new QVBoxLayout(listFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    std::weak_ptr<SnippetPageModel> weak = model_;
    parts_.list = new SnippetListCardView(
        model_->theme, true,
        [weak](const Uuid& id) {
            if (auto m = weak.lock()) m->selectSnippet(id);
        },
        [weak](std::int64_t from, std::int64_t to) {
            if (auto m = weak.lock()) m->moveSnippet(from, to);
        },
        listFrame);
    frameLayout->addWidget(parts_.list);
    layout->addWidget(listFrame);
    // Fills the selection row and list from the current model state.
    updateList();
}

void SnippetSectionPageView::updateList() {
    if (parts_.packsCard) parts_.packsCard->refresh();
    if (parts_.groupsCard) parts_.groupsCard->refresh();
    // On the packs page there is no list, so only the card refreshes run.
    if (!parts_.list) return;
    const auto& vm = *model_->viewModel;
    // A folder symbol when a group is selected, otherwise the tray symbol.
    const std::string symbol = model_->selectedGroup() ? "folder.fill" : "tray.full";
    // The pixmap is redrawn only when the symbol changes.
    if (symbol != parts_.selectionSymbol) {
        parts_.selectionSymbol = symbol;
        parts_.selectionIcon->setObjectName(pageText("symbol:" + symbol));
        parts_.selectionIcon->setPixmap(snippetSymbol(symbol).pixmap(18, 18));
    }
    parts_.selectionTitle->setText(pageText(vm.selectionTitle()));
    parts_.selectionTitle->setToolTip(pageText(vm.selectionTitle()));
    parts_.selectionSubtitle->setText(pageText(vm.selectionSubtitle()));
    parts_.list->setAccessibleName(pageText(vm.selectionTitle()));
    parts_.list->setSnippets(vm.snippetsForCurrentScope());
}

QAbstractButton* SnippetSectionPageView::pageButton(SnippetSettingsPage page) const {
    // Any page other than packs maps to the My Snippets button.
    return page == SnippetSettingsPage::packs ? parts_.packsButton : parts_.mySnippetsButton;
}

// These accessors return null, zero or an empty list while the card they read from is not built.
QComboBox* SnippetSectionPageView::groupPicker() const {
    return parts_.groupsCard ? parts_.groupsCard->groupPicker() : nullptr;
}

QToolButton* SnippetSectionPageView::groupMenuButton() const {
    return parts_.groupsCard ? parts_.groupsCard->groupMenuButton() : nullptr;
}

QToolButton* SnippetSectionPageView::transferMenuButton() const {
    return parts_.groupsCard ? parts_.groupsCard->transferMenuButton() : nullptr;
}

QWidget* SnippetSectionPageView::importProgress() const {
    return parts_.groupsCard ? parts_.groupsCard->importProgress() : nullptr;
}

QLabel* SnippetSectionPageView::noGroupsNote() const {
    return parts_.groupsCard ? parts_.groupsCard->noGroupsNote() : nullptr;
}

QWidget* SnippetSectionPageView::groupsCard() const {
    return parts_.groupsCard;
}

QWidget* SnippetSectionPageView::packsCard() const {
    return parts_.packsCard;
}

QLineEdit* SnippetSectionPageView::packSearchField() const {
    return parts_.packsCard ? parts_.packsCard->searchField() : nullptr;
}

QAbstractButton* SnippetSectionPageView::packFilterButton(SnippetPackFilter filter) const {
    return parts_.packsCard ? parts_.packsCard->filterButton(filter) : nullptr;
}

const std::vector<GeneralSettingRow*>& SnippetSectionPageView::packRows() const {
    // A static empty vector, so a reference can be returned when no packs card exists.
    static const std::vector<GeneralSettingRow*> none;
    return parts_.packsCard ? parts_.packsCard->rows() : none;
}

int SnippetSectionPageView::packDividerCount() const {
    return parts_.packsCard ? parts_.packsCard->dividerCount() : 0;
}

QLabel* SnippetSectionPageView::packsEmptyText() const {
    return parts_.packsCard ? parts_.packsCard->emptyText() : nullptr;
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
    parts_.mySnippetsButton = buttons[0];
    parts_.packsButton = buttons[1];
    pageButton(model_->selectedPage())->setChecked(true);
    // Changing the page rebuilds the list, picker included, so focus is read before the change and
    // given to the new picker's button after.
    connect(group, &QButtonGroup::idClicked, this, [this, group](int id) {
        // The other page is built anew, picker included: a keyboard user stays on the picker.
        const auto buttons = group->buttons();
        const bool hadFocus =
            std::any_of(buttons.begin(), buttons.end(), [](QAbstractButton* b) { return b->hasFocus(); });
        model_->setSelectedPage(id == 1 ? SnippetSettingsPage::packs : SnippetSettingsPage::mySnippets);
        // The button is focused only when the page now shown has a picker.
        if (hadFocus && parts_.mySnippetsButton)
            pageButton(model_->selectedPage())->setFocus(Qt::TabFocusReason);
    });
    layout->addWidget(row);
}

void SnippetSectionPageView::fillGroupMenu(QMenu& menu) {
    if (parts_.groupsCard) parts_.groupsCard->fillGroupMenu(menu);
}

void SnippetSectionPageView::buildDetail(QVBoxLayout* layout, const Snippet& snippet) {
    // The card gets the snippet, its default shortcut, whether recording is on, the read-only flag
    // and the model's callbacks.
    auto card = std::make_unique<SnippetDetailCardModel>(
        snippet, model_->defaultShortcutFor(snippet.id), model_->recorder->isRecording(),
        model_->isReadOnly(), model_->detailCallbacks(snippet));
    parts_.detail = new SnippetDetailCardView(model_->theme, std::move(card), content_);
    layout->addWidget(parts_.detail);
}

void SnippetSectionPageView::updateDetail(const Snippet& snippet) {
    if (!parts_.detail) return;
    // Pushes the same values the card was built with into the existing card.
    parts_.detail->update(snippet, model_->defaultShortcutFor(snippet.id), model_->recorder->isRecording(),
                          model_->isReadOnly());
}

void SnippetSectionPageView::syncAlerts() {
    // Only opens: a box stays up until it finishes, even if the model stops asking for it;
    // deleteSnippet waits for a detail card to exist.
    const std::pair<SnippetPageAlert, bool> wanted[] = {
        {SnippetPageAlert::deleteGroup, model_->showDeleteGroupConfirm()},
        {SnippetPageAlert::transfer, model_->transferAlert().has_value()},
        {SnippetPageAlert::groupError, model_->showGroupOperationError()},
        {SnippetPageAlert::snippetError, model_->showSnippetOperationError()},
        {SnippetPageAlert::saveFailed, model_->showSaveFailedAlert()},
        {SnippetPageAlert::deleteSnippet, model_->showDeleteConfirm() && parts_.detail != nullptr},
    };
    for (const auto& [kind, shown] : wanted) {
        // A kind already open is skipped, so each kind has at most one box.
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
            // syncAlerts opens this kind only when transferAlert has a value.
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
    // The box deletes itself when closed; the finished handler drops its entry from alerts_.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // Model texts are shown as written, never read as rich text.
    box->setTextFormat(Qt::PlainText);
    box->setText(pageText(texts.title));
    box->setInformativeText(pageText(texts.message));
    widenAlertText(*box);
    QAbstractButton* destructive = nullptr;
    if (texts.confirmation) {
        box->setIcon(QMessageBox::Warning);
        destructive = box->addButton(pageText(texts::actionDelete()), QMessageBox::DestructiveRole);
        QAbstractButton* cancel = box->addButton(pageText(texts::actionCancel()), QMessageBox::RejectRole);
        // Return and Escape both cancel, so deleting takes an explicit click on Delete.
        box->setEscapeButton(cancel);
        box->setDefaultButton(static_cast<QPushButton*>(cancel));
    } else {
        QPushButton* ok = box->addButton(pageText(texts::actionOk()), QMessageBox::AcceptRole);
        box->setDefaultButton(ok);
        box->setEscapeButton(ok);
    }
    alerts_[kind] = box;
    // clickedButton is read only while the box still exists.
    QPointer<QMessageBox> guard(box);
    connect(box, &QMessageBox::finished, this, [this, kind, guard, destructive] {
        const bool confirmed = destructive != nullptr && guard && guard->clickedButton() == destructive;
        // Erased before the model is told, so a refresh caused by closeAlert can open a new box of
        // the same kind.
        alerts_.erase(kind);
        model_->closeAlert(kind, confirmed);
    });
    // open() returns at once; the answer arrives through finished.
    box->open();
}

}  // namespace corvane
