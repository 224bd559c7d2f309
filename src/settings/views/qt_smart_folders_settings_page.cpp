/*
 * Builds the smart folders settings page from two cards. The first holds the most-used switch and
 * its threshold stepper; the second holds folder toggle rows, base-address list editors and
 * dividers in the order smartFolderCardItems gives. Every row reads and writes one
 * SmartFoldersSettingsPageView owned by the page. The list editors keep a reference to that model
 * and rebuild their entry widgets from it after each add or remove. The page tells the model when
 * it appears and before it disappears, and setEnabledMap pushes outside changes into the model and
 * refreshes each folder row.
 */
#include "settings/views/qt_smart_folders_settings_page.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "settings/views/settings_card_texts.h"
#include "texts/catalogue.h"
#include "viewkit/qt_image.h"
#include "viewkit/settings_hero.h"
#include "viewkit/settings_page_frame.h"

namespace corvane {
namespace {

// Without a root, the model is built from the theme and hero icon set, with every other argument
// empty, false or 1.
SmartFoldersSettingsPageView modelFor(const SettingsPageContext& context) {
    if (context.root)
        return SmartFoldersSettingsPageView::fromRoot(*context.root, context.theme, context.heroIconSet);
    return SmartFoldersSettingsPageView({}, false, 1, {}, {}, context.theme, context.heroIconSet, {});
}

// A symbol drawn in the given text colour at `points` square.
QPixmap symbolPixmap(const std::string& symbol, int points, const QPalette& palette) {
    // The same point size goes into both the image reference and the requested pixmap size, so the
    // symbol is drawn at exactly its asked size.
    ImageRef image;
    image.assetName = symbol;
    image.isTemplate = true;
    image.pointWidth = points;
    image.pointHeight = points;
    return pixmapForImage(image, QSize(points, points), palette);
}

// The folder's label: its symbol and title (14 semibold) over its description (13, secondary).
QWidget* folderLabel(SmartFolderKind folder) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    // The 14-point symbol sits centred in a fixed 16×16 label, so titles line up whatever the
    // shape of each symbol.
    auto* icon = new QLabel(box);
    icon->setObjectName(QStringLiteral("smartFolderSymbol"));
    icon->setPixmap(symbolPixmap(std::string(systemImage(folder)), 14, box->palette()));
    icon->setFixedSize(16, 16);
    icon->setAlignment(Qt::AlignCenter);
    titleLine->addWidget(icon, 0, Qt::AlignVCenter);
    // Stretch 1 gives the title the rest of the line, while the symbol keeps its fixed width.
    titleLine->addWidget(
        settingsTextLabel(localizedTitle(folder), 14, QFont::DemiBold, SettingsTextStyle::primary, true, box),
        1);
    column->addLayout(titleLine);
    column->addWidget(settingsTextLabel(localizedDescription(folder), 13, QFont::Normal,
                                        SettingsTextStyle::secondary, true, box));
    return box;
}

}  // namespace

// ---- Folder row -------------------------------------------------------------------------------------

QtSmartFolderToggleRow::QtSmartFolderToggleRow(SmartFolderToggleRow row, QWidget* parent)
    : SettingsRow(localizedTitle(row.folder), folderLabel(row.folder), parent),
      row_(std::move(row)),
      switch_(new SettingsSwitch) {
    // Named by the folder's raw value, so each folder's row can be found by object name.
    setObjectName(QString::fromUtf8(rawValue(row_.folder)));
    addControl(switch_);
    // The switch is set from the model before the toggled connection exists.
    refresh();
    // After forwarding the change, refresh re-reads the model. If the setter refused or altered
    // the value, the switch snaps back to what the model holds. With no setter at all, it returns
    // to the getter's value, or to on.
    connect(switch_, &QAbstractButton::toggled, this, [this](bool on) {
        if (row_.isOn.set) row_.isOn.set(on);
        refresh();
    });
}

void QtSmartFolderToggleRow::refresh() {
    // A row with no getter shows as on.
    const bool on = row_.isOn.get ? row_.isOn.get() : true;
    // Nothing happens when the switch already agrees with the model. Otherwise the change is made
    // with signals blocked, so it is not echoed back into the setter.
    if (switch_->isChecked() == on) return;
    QSignalBlocker block(switch_);
    switch_->setChecked(on);
    switch_->update();
}

// ---- List editor ------------------------------------------------------------------------------------

QtBaseAddressListEditor::QtBaseAddressListEditor(SmartFoldersSettingsPageView& model, BaseAddressList list,
                                                 QWidget* parent)
    : QWidget(parent),
      model_(model),
      list_(list),
      texts_(baseAddressEditorTexts(list)),
      addButton_(new QToolButton(this)),
      entriesLayout_(nullptr) {
    setObjectName(list == BaseAddressList::ticketTracker ? QStringLiteral("ticketTrackerBaseURLsEditor")
                                                         : QStringLiteral("pullRequestBaseURLsEditor"));
    auto* column = new QVBoxLayout(this);
    // The side insets match the rows' horizontal inset, so the editor lines up with the rows
    // around it; there are 8 points below.
    column->setContentsMargins(SettingsRowFrame::horizontalInset, 0, SettingsRowFrame::horizontalInset, 8);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    auto* labels = new QVBoxLayout;
    labels->setSpacing(2);
    labels->addWidget(
        settingsTextLabel(texts_.title, 13, QFont::DemiBold, SettingsTextStyle::primary, true, this));
    labels->addWidget(
        settingsTextLabel(texts_.description, 12, QFont::Normal, SettingsTextStyle::secondary, true, this));
    header->addLayout(labels, 1);
    header->addSpacing(8);
    addButton_->setText(QString::fromStdString(texts_.add));
    addButton_->setAccessibleName(QString::fromStdString(texts_.add));
    addButton_->setIcon(QIcon(symbolPixmap("plus", 14, palette())));
    addButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addButton_->setAutoRaise(true);
    addButton_->setFocusPolicy(Qt::StrongFocus);
    header->addWidget(addButton_, 0, Qt::AlignVCenter);
    column->addLayout(header);

    entriesLayout_ = new QVBoxLayout;
    entriesLayout_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(entriesLayout_);
    // Must follow the creation of entriesLayout_, because rebuildEntries adds into it.
    rebuildEntries();

    // The new entry is empty and last in the model, so after the rebuild the last field is the one
    // that takes focus.
    connect(addButton_, &QToolButton::clicked, this, [this] {
        model_.appendEmptyEntry(list_);
        rebuildEntries();
        if (!fields_.empty()) fields_.back()->setFocus(Qt::OtherFocusReason);
    });
}

// Every rebuild discards the whole entries widget and makes a fresh one from the model's current
// list. The old widget is hidden at once and deleted later, which lets the clicked button's
// handler finish before its widget is freed.
void QtBaseAddressListEditor::rebuildEntries() {
    if (entries_ != nullptr) {
        entries_->hide();
        entries_->deleteLater();
    }
    // Cleared together with the old widget, so these lists only ever hold widgets of the current
    // entries_.
    fields_.clear();
    removeButtons_.clear();
    emptyText_ = nullptr;
    entries_ = new QWidget(this);
    auto* rows = new QVBoxLayout(entries_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    const auto& values = model_.entries(list_);
    // An empty list shows the empty text in place of any rows.
    if (values.empty()) {
        emptyText_ =
            settingsTextLabel(texts_.empty, 12, QFont::Normal, SettingsTextStyle::secondary, true, entries_);
        emptyText_->setObjectName(QStringLiteral("baseAddressesEmpty"));
        rows->addWidget(emptyText_);
    }
    // The removal icon is drawn once per rebuild, tinted red through the active text colour, and
    // shared by every row.
    QPalette removePalette = palette();
    removePalette.setColor(QPalette::Active, QPalette::Text, QColor(Qt::red));
    const QIcon removeIcon(symbolPixmap("minus.circle", 16, removePalette));
    for (std::size_t index = 0; index < values.size(); ++index) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* field = new QLineEdit(entries_);
        field->setPlaceholderText(QString::fromStdString(texts_.placeholder));
        field->setAccessibleName(QString::fromStdString(texts_.placeholder));
        // Each lambda below captures its index by value. That index stays right only until the
        // next rebuild, and every add and remove performs one.
        field->setText(QString::fromStdString(model_.entryText(list_, index)));
        // The user's edits are kept as typed, and the list is stored once the entry is done: Return, or
        // the keyboard leaving the field (to another control, another window, or the page going).
        connect(field, &QLineEdit::textEdited, this, [this, index](const QString& text) {
            model_.setEntryText(list_, index, text.toStdString());
        });
        connect(field, &QLineEdit::editingFinished, this, [this] { model_.entryDone(list_); });
        auto* remove = new QToolButton(entries_);
        remove->setIcon(removeIcon);
        remove->setAutoRaise(true);
        remove->setToolTip(QString::fromStdString(texts_.remove));
        remove->setAccessibleName(QString::fromStdString(texts_.remove));
        remove->setFocusPolicy(Qt::StrongFocus);
        connect(remove, &QToolButton::clicked, this, [this, index] {
            // Focus is checked before the removal, because the rebuild destroys whatever widget
            // held it.
            QWidget* focused = window()->focusWidget();
            const bool hadFocus = focused != nullptr && entries_->isAncestorOf(focused);
            model_.removeEntry(list_, index);
            rebuildEntries();
            // The pressed button is gone with its row: the keyboard goes on from the entry that took its
            // place, or from Add when none did, rather than falling to the top of the window.
            if (hadFocus) {
                // For example, removing index 1 of three entries leaves two, and the former third
                // entry, now at index 1, takes focus. Removing index 2 of three leaves no field at
                // 2, so Add gets the focus.
                if (index < fields_.size())
                    fields_[index]->setFocus(Qt::OtherFocusReason);
                else
                    addButton_->setFocus(Qt::OtherFocusReason);
            }
        });
        row->addWidget(field, 1);
        row->addWidget(remove);
        rows->addLayout(row);
        fields_.push_back(field);
        removeButtons_.push_back(remove);
    }
    entriesLayout_->addWidget(entries_);
}

// ---- Page -------------------------------------------------------------------------------------------

QtSmartFoldersSettingsPage::QtSmartFoldersSettingsPage(const SettingsPageContext& context, QWidget* parent)
    : SettingsPage(parent), model_(modelFor(context)) {
    // The page is built as it comes on screen.
    model_.pageAppeared();
    const AppThemePreset theme = model_.theme();
    auto* content = new QWidget;
    auto* cards = new QVBoxLayout(content);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(10);

    auto* mostUsed = new SettingsRowsContainer(theme, content);
    mostUsed->setObjectName(QStringLiteral("smartFolderMostUsedCard"));
    // Turning most-used on or off refreshes the threshold row, since its state depends on this
    // switch.
    mostUsedRow_ = new GeneralSettingRow(texts::settingsSmartFolderMostUsed(),
                                         texts::settingsSmartFolderMostUsedDescription(), theme,
                                         {[this] { return model_.mostUsedEnabled(); },
                                          [this](const bool& on) {
                                              model_.setMostUsedEnabled(on);
                                              refreshThreshold();
                                          }});
    thresholdRow_ =
        new GeneralStepperRow(texts::settingsSmartFolderMostUsedThreshold(),
                              texts::settingsSmartFolderMostUsedThresholdDescription(), theme,
                              {[this] { return model_.mostUsedThreshold(); },
                               [this](const std::int64_t& value) { model_.setMostUsedThreshold(value); }},
                              SmartFoldersSettingsPageView::kMostUsedThresholdMinimum,
                              SmartFoldersSettingsPageView::kMostUsedThresholdMaximum);
    // The effect is parented to the threshold row and installed on it. refreshThreshold is the
    // only place that sets its opacity.
    thresholdDimming_ = new QGraphicsOpacityEffect(thresholdRow_);
    thresholdRow_->setGraphicsEffect(thresholdDimming_);
    mostUsed->addRow(mostUsedRow_);
    mostUsed->addRow(makeSettingsRowDivider());
    mostUsed->addRow(thresholdRow_);
    // Called once the rows exist, so the threshold row's starting state matches the model.
    refreshThreshold();
    cards->addWidget(mostUsed);

    auto* folders = new SettingsRowsContainer(theme, content);
    folders->setObjectName(QStringLiteral("smartFolderCard"));
    folderCard_ = folders;
    for (const SmartFolderCardItem& item : smartFolderCardItems()) {
        switch (item.kind) {
            case SmartFolderCardItem::Kind::folderRow: {
                // Each folder row gets its own toggle-row value from the model. It is kept in
                // folderRows_ so setEnabledMap can refresh it.
                auto* row = new QtSmartFolderToggleRow(model_.toggleRow(item.folder));
                folderRows_.push_back(row);
                folders->addRow(row);
                break;
            }
            case SmartFolderCardItem::Kind::listEditor: {
                auto* editor = new QtBaseAddressListEditor(model_, item.list);
                (item.list == BaseAddressList::ticketTracker ? ticketEditor_ : pullRequestEditor_) = editor;
                folders->addRow(editor);
                break;
            }
            case SmartFolderCardItem::Kind::divider:
                folders->addRow(makeSettingsRowDivider());
                break;
        }
    }
    cards->addWidget(folders);

    QWidget* hero =
        makeSettingsHeroCard(context, SettingsPageKind::smartFolders, texts::settingsSmartFolders(),
                             texts::settingsSmartFoldersDescription());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsPageScaffold(hero, content, this));
}

// model_ is destroyed before ~QWidget deletes the children, so the fields must be silenced here,
// while the model still exists.
QtSmartFoldersSettingsPage::~QtSmartFoldersSettingsPage() {
    // The model goes before the child widgets: a field that loses the keyboard as the window closes
    // must not end its entry into it.
    for (QtBaseAddressListEditor* editor : {ticketEditor_, pullRequestEditor_})
        if (editor != nullptr)
            for (QLineEdit* field : editor->fields()) field->blockSignals(true);
}

// The counterpart of the pageAppeared call made in the constructor.
void QtSmartFoldersSettingsPage::pageWillDisappear() {
    model_.pageWillDisappear();
}

// The new map goes into the model first, and then each row re-reads it. Because refresh blocks
// signals, the rows do not write the values back.
void QtSmartFoldersSettingsPage::setEnabledMap(std::map<SmartFolderKind, bool> enabledMap) {
    model_.setEnabledMap(std::move(enabledMap));
    for (auto* row : folderRows_) row->refresh();
}

// Editability and opacity both come from the model, so disabling and dimming always change
// together.
void QtSmartFoldersSettingsPage::refreshThreshold() {
    const bool editable = model_.isMostUsedThresholdEditable();
    thresholdRow_->setEnabled(editable);
    thresholdDimming_->setOpacity(model_.mostUsedThresholdOpacity());
}

double QtSmartFoldersSettingsPage::thresholdOpacity() const {
    return thresholdDimming_->opacity();
}

QtBaseAddressListEditor* QtSmartFoldersSettingsPage::listEditor(BaseAddressList list) const {
    return list == BaseAddressList::ticketTracker ? ticketEditor_ : pullRequestEditor_;
}

}  // namespace corvane
