// The root view of the settings window: the sidebar of every page (exactly 254 wide) and the detail
// column showing the page of the view model's selection, both on the window background. The page switch
// looks the page's builder up in the registry each time the page kind changes; a kind without a builder
// gets a stand-in page of its hero card. Main thread only.
#pragma once

#include <QListWidget>
#include <QWidget>
#include <memory>
#include <optional>

#include "settings/settings_window.h"
#include "settings/views/settings_page.h"

namespace corvane {

// The sidebar's list: the divider row takes neither clicks nor the keyboard.
class SettingsSidebarList : public QListWidget {
  public:
    explicit SettingsSidebarList(QWidget* parent = nullptr);
    static constexpr int kWidth = 254;

  protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
};

// The page shown for a kind without a builder: the scaffold with the page's hero card, nothing else.
class SettingsStandInPage : public SettingsPage {
  public:
    explicit SettingsStandInPage(const SettingsPageContext& context, QWidget* parent = nullptr);
};

class SettingsRootContentView : public QWidget {
  public:
    SettingsRootContentView(SettingsRootSource source, const SettingsPageRegistry& registry,
                            const AssetCatalog* assets, QWidget* parent = nullptr);
    // The shown page leaves (its leaving step runs once) before the view goes.
    ~SettingsRootContentView() override;

    SettingsSidebarList* sidebar() const { return sidebar_; }
    QWidget* detail() const { return detail_; }
    SettingsPage* currentPage() const { return page_; }
    std::optional<SettingsPageKind> currentPageKind() const { return pageKind_; }
    // The view stops following the view model and its page leaves now; used before the view goes.
    void retire();

  private:
    void fillSidebar();
    void syncSidebar();
    void showPageForSelection();
    SettingsPageContext contextForNewPage();
    void dismissPage();

    SettingsRootSource source_;
    const SettingsPageRegistry& registry_;
    const AssetCatalog* assets_;
    std::shared_ptr<SettingsViewModel> viewModel_;
    SettingsSidebarList* sidebar_;
    QWidget* detail_;
    SettingsPage* page_ = nullptr;
    std::optional<SettingsPageKind> pageKind_;
    bool firstPageBuilt_ = false;
    bool syncing_ = false;
    std::uint64_t selectionObserver_ = 0;
    std::uint64_t sidebarObserver_ = 0;
};

}  // namespace corvane
