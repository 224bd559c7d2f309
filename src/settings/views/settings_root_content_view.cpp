#include "settings/views/settings_root_content_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "settings/settings_sidebar.h"
#include "viewkit/qt_image.h"
#include "viewkit/settings_hero.h"
#include "viewkit/settings_page_frame.h"

namespace corvane {
namespace {

// Each list item stores this index, and the delegate and the row-change handler look the entry up
// by it.
constexpr int kEntryRole = Qt::UserRole + 1;  // the row's index in settingsSidebarRows()

const std::optional<SettingsSidebarItem>& rowItem(int row) {
    // at() throws std::out_of_range for an index past the row table.
    return settingsSidebarRows().at(static_cast<std::size_t>(row));
}

int rowOf(const SettingsSidebarItem& item) {
    const auto& rows = settingsSidebarRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] && rows[i]->item == item.item) return int(i);
    return -1;
}

// Entry titles are computed each time a row is drawn.
class SidebarTitleDelegate : public QStyledItemDelegate {
  public:
    SidebarTitleDelegate(std::shared_ptr<SettingsViewModel> viewModel, QObject* parent)
        : QStyledItemDelegate(parent), viewModel_(std::move(viewModel)) {}

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const int row = index.data(kEntryRole).toInt();
        const auto& item = rowItem(row);
        // A divider row has no entry, so it keeps the default styling.
        if (!item) return;
        // The title is recomputed with the view model's current groups on each paint, so group
        // names stay current without refilling the list; without a view model an empty group list
        // is used.
        option->text = QString::fromStdString(
            sidebarItemTitle(*item, viewModel_ ? viewModel_->groups.get() : std::vector<SnippetGroup>{}));
        option->textElideMode = Qt::ElideRight;
    }

  private:
    std::shared_ptr<SettingsViewModel> viewModel_;
};

// The divider: a 1 px line in the separator colour, 4 above and below, 10 at the sides.
QWidget* makeDivider() {
    auto* holder = new QWidget;
    // Clicks pass through the divider to the list underneath.
    holder->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(10, 4, 10, 4);
    auto* line = new QFrame(holder);
    line->setFrameShape(QFrame::NoFrame);
    // The 9-high divider row that fillSidebar sets is these 4 + 1 + 4 pixels.
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Mid));
    line->setPalette(palette);
    layout->addWidget(line);
    return holder;
}

}  // namespace

SettingsSidebarList::SettingsSidebarList(QWidget* parent) : QListWidget(parent) {
    setFixedWidth(kWidth);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Entries and dividers differ in height (30 against 9), so the items cannot share one size.
    setUniformItemSizes(false);
    setIconSize(QSize(16, 16));
    setSpacing(0);
    // Both backgrounds are left unfilled so the window background shows through.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAccessibleName(QStringLiteral("Settings pages"));
}

QModelIndex SettingsSidebarList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // The divider is never the current row: moving onto it goes on to the entry beyond.
    QModelIndex next = QListWidget::moveCursor(action, modifiers);
    const QModelIndex current = currentIndex();
    // Example: with the current row at 3 and a divider at 4, Down yields 4, which is not
    // selectable, so the step is +1 and row 5 is returned; if no row lay beyond, the cursor stays
    // on row 3.
    while (next.isValid() && !(next.flags() & Qt::ItemIsSelectable)) {
        // The direction comes from where Qt's move landed relative to the current row.
        const int step = next.row() < current.row() ? -1 : 1;
        const QModelIndex beyond = model()->index(next.row() + step, 0);
        if (!beyond.isValid()) return current;
        next = beyond;
    }
    return next;
}

SettingsStandInPage::SettingsStandInPage(const SettingsPageContext& context, QWidget* parent)
    : SettingsPage(parent) {
    // Without a view model the page uses a default selection and an empty title and subtitle.
    const SettingsSelection selection =
        context.viewModel ? context.viewModel->selection.get() : SettingsSelection{};
    const std::string title = context.viewModel ? context.viewModel->selectionTitle() : std::string();
    const std::string subtitle = context.viewModel ? context.viewModel->selectionSubtitle() : std::string();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Nothing goes below the hero card: the scaffold gets nullptr as its content.
    layout->addWidget(new SettingsPageScaffold(makeSettingsHeroCard(context, selection.page, title, subtitle),
                                               nullptr, this));
}

SettingsRootContentView::SettingsRootContentView(SettingsRootSource source,
                                                 const SettingsPageRegistry& registry,
                                                 const AssetCatalog* assets, QWidget* parent)
    : QWidget(parent),
      source_(std::move(source)),
      registry_(registry),
      assets_(assets),
      viewModel_(source_.content.viewModel),
      sidebar_(new SettingsSidebarList(this)),
      detail_(new QWidget(this)) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sidebar_, 0);
    layout->addWidget(detail_, 1);
    auto* detailLayout = new QVBoxLayout(detail_);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);

    fillSidebar();
    connect(sidebar_, &QListWidget::currentRowChanged, this, [this](int row) {
        // syncing_ is set while syncSidebar moves the highlight, so a highlight that follows the
        // view model is not sent back to it as a new choice.
        if (syncing_ || row < 0 || !viewModel_) return;
        const auto& item = rowItem(sidebar_->item(row)->data(kEntryRole).toInt());
        if (!item) return;  // no entry: ignored, the highlighted one stays
        viewModel_->selectSidebarItem(*item);
    });
    if (viewModel_) {
        // The observer ids are kept so retire() can unregister exactly these two.
        selectionObserver_ =
            viewModel_->selection.observe([this](const SettingsSelection&) { showPageForSelection(); });
        sidebarObserver_ =
            viewModel_->selectedSidebar.observe([this](const SettingsSidebarItem&) { syncSidebar(); });
    }
    // The first highlight and the first page come from the view model's current values.
    syncSidebar();
    showPageForSelection();
    // Focus given to the view goes to the sidebar, so the keyboard can move between pages at once.
    setFocusProxy(sidebar_);
}

SettingsRootContentView::~SettingsRootContentView() {
    retire();
}

void SettingsRootContentView::retire() {
    // Resetting viewModel_ makes a second retire(), such as the one from the destructor after an
    // explicit call, skip the observer removal; dismissPage then finds no page, so the leaving
    // step runs once.
    if (viewModel_) {
        viewModel_->selection.removeObserver(selectionObserver_);
        viewModel_->selectedSidebar.removeObserver(sidebarObserver_);
        viewModel_.reset();
    }
    dismissPage();
}

void SettingsRootContentView::fillSidebar() {
    const auto& rows = settingsSidebarRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto* row = new QListWidgetItem(sidebar_);
        row->setData(kEntryRole, int(i));
        if (!rows[i]) {
            row->setFlags(Qt::NoItemFlags);
            // Divider rows carry no flags, so they cannot be selected, and moveCursor steps past
            // them because they lack ItemIsSelectable.
            row->setSizeHint(QSize(SettingsSidebarList::kWidth, 9));
            // The empty accessible text keeps screen readers silent on the divider.
            row->setData(Qt::AccessibleTextRole, QString());
            sidebar_->setItemWidget(row, makeDivider());
            continue;
        }
        // Built with no groups; the delegate replaces this text with the current title when the
        // row is painted.
        const std::string title = sidebarItemTitle(*rows[i], {});
        row->setText(QString::fromStdString(title));
        row->setData(Qt::AccessibleTextRole, QString::fromStdString(title));
        row->setIcon(iconForImage(ImageRef{std::string(rows[i]->systemImage()), nullptr, true, 16, 16},
                                  sidebar_->palette()));
        row->setSizeHint(QSize(SettingsSidebarList::kWidth, 30));
    }
    // The delegate is parented to the sidebar, which therefore owns it.
    sidebar_->setItemDelegate(new SidebarTitleDelegate(viewModel_, sidebar_));
}

void SettingsRootContentView::syncSidebar() {
    if (!viewModel_) return;
    const int row = rowOf(viewModel_->selectedSidebar.get());
    // If there is no matching row or the highlight is already there, nothing happens, and
    // setCurrentRow is not called again.
    if (row < 0 || row == sidebar_->currentRow()) return;
    syncing_ = true;
    sidebar_->setCurrentRow(row);
    syncing_ = false;
}

SettingsPageContext SettingsRootContentView::contextForNewPage() {
    // The first page shows the values read when the window was shown; every later one reads them again,
    // so a page built again shows what the user changed on it meanwhile.
    if (firstPageBuilt_ && source_.readAgain) source_.content = source_.readAgain();
    firstPageBuilt_ = true;
    // The content is copied into a new shared root, so each page keeps its own snapshot even after
    // a later page reads again.
    return settingsPageContext(viewModel_, std::make_shared<const SettingsRootContent>(source_.content),
                               assets_);
}

void SettingsRootContentView::dismissPage() {
    if (page_ == nullptr) return;
    SettingsPage* leaving = page_;
    // page_ and pageKind_ are cleared before the leaving step, so a page switch started from
    // pageWillDisappear finds no page and does not dismiss this one a second time.
    page_ = nullptr;
    pageKind_.reset();
    leaving->pageWillDisappear();
    // The page is hidden at once, even though deletion waits for the event loop.
    leaving->hide();
    // Later, since the page may be the one whose own control asked for another page.
    leaving->deleteLater();
}

void SettingsRootContentView::showPageForSelection() {
    if (!viewModel_) return;
    const SettingsPageKind kind = settingsPageKind(viewModel_->selection.get());
    // The root page and every group page are one snippet page that keeps its state.
    if (page_ != nullptr && pageKind_ == kind) return;
    dismissPage();
    const SettingsPageContext context = contextForNewPage();
    SettingsPage* page = nullptr;
    if (const SettingsPageBuilder* builder = registry_.builder(kind)) page = (*builder)(context);
    if (page == nullptr) page = new SettingsStandInPage(context);
    page_ = page;
    pageKind_ = kind;
    // Adding the page to the detail layout reparents it to detail_.
    detail_->layout()->addWidget(page);
    page->show();
}

}  // namespace corvane
