/*
 * Builds the snippet packs card: a header with icon, title and wrapped description, then a search
 * field and a two-button All/Enabled filter, then a box of one switch row per listed pack. The
 * search field and filter write straight into the shared page model, and the constructor first
 * reads the model's current search text and filter so the card shows the state already held.
 * refresh compares the model's listed packs with the list it last built: if they match it only
 * asks each row to re-read its switch, otherwise it retires the whole row box and builds a new
 * one.
 */
#include "snippetsettings/views/snippet_packs_card_view.h"

#include <QButtonGroup>
#include <QHBoxLayout>

#include "snippets/snippet_pack.h"
#include "texts/catalogue.h"
#include "viewkit/settings_rows.h"

namespace corvane {
// Any filter other than enabled maps to the All button.
QAbstractButton* SnippetPacksCardView::filterButton(SnippetPackFilter filter) const {
    return filter == SnippetPackFilter::enabled ? filterEnabled_ : filterAll_;
}

SnippetPacksCardView::SnippetPacksCardView(std::shared_ptr<SnippetPageModel> model, QWidget* parent)
    : SnippetCard(model->theme, false, parent), model_(std::move(model)) {
    setObjectName(QStringLiteral("packsCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(14, 12, 14, 12);
    header->setSpacing(12);
    header->addWidget(snippetSymbolLabel("shippingbox", 18, 26, this));
    auto* headerTexts = new QVBoxLayout;
    headerTexts->setSpacing(3);
    headerTexts->addWidget(
        snippetLabel(texts::settingsSnippetPacksTitle(), 13, QFont::DemiBold, false, this));
    QLabel* description =
        snippetLabel(texts::settingsSnippetPacksDescription(), 12, QFont::Normal, true, this);
    description->setWordWrap(true);
    headerTexts->addWidget(description);
    header->addLayout(headerTexts, 1);
    column->addLayout(header);
    column->addWidget(makeSettingsRowDivider(this));

    auto* search = new QHBoxLayout;
    search->setContentsMargins(14, 10, 14, 10);
    search->setSpacing(10);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("packSearch"));
    search_->setPlaceholderText(QString::fromStdString(texts::settingsSnippetPacksSearch()));
    search_->setAccessibleName(search_->placeholderText());
    search_->setText(QString::fromStdString(model_->packSearchText()));
    search_->setClearButtonEnabled(true);
    // Each keystroke goes to the model at once; the rows change only when refresh is next called.
    connect(search_, &QLineEdit::textChanged, this,
            [this](const QString& text) { model_->setPackSearchText(text.toStdString()); });
    search->addWidget(search_, 1);
    QHBoxLayout* inner = nullptr;
    std::vector<QAbstractButton*> buttons;
    QButtonGroup* filter = segmentedControl(
        {texts::settingsSnippetPacksAll(), texts::settingsSnippetPacksEnabled()}, 170, this, inner, buttons);
    // segmentedControl fills buttons in the order of the texts given, so index 0 is All and index
    // 1 is Enabled; the click handler below maps id 1 to enabled and any other id to all.
    filterAll_ = buttons[0];
    filterEnabled_ = buttons[1];
    // Shows the filter the model already holds.
    filterButton(model_->packFilter())->setChecked(true);
    connect(filter, &QButtonGroup::idClicked, this, [this](int id) {
        model_->setPackFilter(id == 1 ? SnippetPackFilter::enabled : SnippetPackFilter::all);
    });
    search->addWidget(segmentedBox(buttons));
    column->addLayout(search);
    column->addWidget(makeSettingsRowDivider(this));

    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(rowsLayout_);
}

void SnippetPacksCardView::refresh() {
    const auto listed = model_->listedPacks();
    // rowsBox_ is null on the first call, so the first call always builds; afterwards the same
    // packs in the same order keep their row widgets and only re-read their state.
    if (rowsBox_ && listed == listed_) {
        for (auto* row : rows_) row->refresh();
        return;
    }
    listed_ = listed;
    // The old rows belong to the old box: clearing these first keeps rows() and emptyText() from
    // pointing into widgets about to be deleted.
    rows_.clear();
    dividers_ = 0;
    empty_ = nullptr;
    if (rowsBox_) {
        // The switch that changed the list may be inside: it goes after its click has been handled.
        rowsBox_->hide();
        rowsBox_->deleteLater();
    }
    rowsBox_ = new QWidget(this);
    auto* rows = new QVBoxLayout(rowsBox_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Rows hold the model only weakly: if the model is gone, a switch reads as off and a toggle
    // writes nothing.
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
                                          std::string(), rowsBox_);
        row->setObjectName(QString::fromStdString("packRow:" + std::string(rawValue(pack))));
        rows->addWidget(row);
        rows_.push_back(row);
        // A divider goes only between rows, so n packs give n − 1 dividers: three packs give two,
        // one pack gives none.
        if (i + 1 < listed.size()) {
            rows->addWidget(makeSettingsRowDivider(rowsBox_));
            ++dividers_;
        }
    }
    // With no pack listed, the no-results line stands in the box instead of rows, and the divider
    // count stays 0.
    if (listed.empty()) {
        empty_ = snippetLabel(texts::settingsSnippetPacksNoResults(), 12, QFont::Normal, true, rowsBox_);
        empty_->setAlignment(Qt::AlignCenter);
        empty_->setMinimumHeight(70);
        rows->addWidget(empty_);
    }
    // The new box is appended after the hidden old one, which is deleted later, so only one box is
    // visible in rowsLayout_.
    rowsLayout_->addWidget(rowsBox_);
}

}  // namespace corvane
