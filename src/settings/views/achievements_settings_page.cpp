/*
 * Builds the achievements settings page and keeps it in step with its AchievementsPageModel: a
 * header bar and count, a statistics grid, and one grid of AchievementBadgeCard buttons per tier.
 * refresh pulls each value from the model and sets a widget only where it differs. The model's
 * change callback runs refresh, and so does the first showEvent after recording the show. A card
 * opens one window-modal dialog through openDetails, and refreshDetail swaps its view for a new
 * one when the values move. Both grids derive from CardGridLayout, whose heightForWidth runs the
 * same placing as setGeometry without applying it.
 */
#include "settings/views/achievements_settings_page.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

#include "achievements/achievement_detail_model.h"
#include "achievements/views/achievement_detail_view.h"
#include "achievements/views/achievement_view_support.h"
#include "texts/catalogue.h"
#include "viewkit/settings_hero.h"

namespace corvane {

namespace {

// Works on a copy of the widget's palette and sets it back, so only this widget's text colour
// changes.
void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// The colour is taken by value, so the caller's colour keeps its alpha.
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// A grid of cards that widens sideways and is as tall as its width makes it: the item list both grids
// keep, and the placing each does its own way.
class CardGridLayout : public QLayout {
  public:
    // Margins are zero because place uses the whole rect it is given, not a contents rect.
    explicit CardGridLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
    // The layout owns its items; each one is taken out and deleted here.
    ~CardGridLayout() override {
        while (QLayoutItem* item = takeAt(0)) delete item;
    }
    void addItem(QLayoutItem* item) override { items_.push_back(item); }
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override {
        // An out-of-range index gives null, which is how QLayout finds the end of the items.
        return index >= 0 && index < count() ? items_[std::size_t(index)] : nullptr;
    }
    // Removes the item and hands it to the caller, who then owns it.
    QLayoutItem* takeAt(int index) override {
        if (index < 0 || index >= count()) return nullptr;
        QLayoutItem* item = items_[std::size_t(index)];
        items_.erase(items_.begin() + index);
        return item;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    // Measures by running the real placing at zero height without applying it, so the measured and
    // the placed heights cannot disagree.
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    // The base call records the rect before the items are placed in it.
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        place(rect, true);
    }

  protected:
    // Lays the items out in `rect` when `apply`; the height they take either way.
    virtual int place(const QRect& rect, bool apply) const = 0;

    // Kept in insertion order, which is the reading order of the grid.
    std::vector<QLayoutItem*> items_;
};

// Columns of at least the minimum width, as many as fit, items in reading order and rows 12 apart.
class AdaptiveGridLayout : public CardGridLayout {
  public:
    AdaptiveGridLayout(AchievementGridColumns columns, int rowSpacing, QWidget* parent)
        : CardGridLayout(parent), columns_(columns), rowSpacing_(rowSpacing) {}
    // One column wide, and as tall as the tallest item's minimum.
    QSize minimumSize() const override {
        int height = 0;
        for (auto* item : items_) height = std::max(height, item->minimumSize().height());
        return QSize(int(columns_.minimumWidth), height);
    }
    QSize sizeHint() const override {
        // Two columns and the gap between them; with minimumWidth 240 and spacing 12, the hint is
        // 492 wide.
        const int width = int(columns_.minimumWidth * 2 + columns_.spacing);
        return QSize(width, heightForWidth(width));
    }

  private:
    // Takes the items `columns` at a time. Each row is as tall as its tallest item at the column
    // width, and each item's x is its index in the row times (columnWidth + spacing). Example:
    // rows of 80, 90 and 80 with rowSpacing 12 give 80 + 12 + 90 + 12 + 80 = 274.
    int place(const QRect& rect, bool apply) const override {
        const int columns = columns_.count(rect.width());
        const double columnWidth = columns_.columnWidth(rect.width());
        int y = rect.y();
        int total = 0;
        for (std::size_t start = 0; start < items_.size(); start += std::size_t(columns)) {
            int rowHeight = 0;
            // The last row may hold fewer items than there are columns.
            for (std::size_t i = start; i < std::min(items_.size(), start + std::size_t(columns)); ++i) {
                auto* item = items_[i];
                const int h = item->hasHeightForWidth() ? item->heightForWidth(int(columnWidth))
                                                        : item->sizeHint().height();
                rowHeight = std::max(rowHeight, h);
            }
            if (apply) {
                for (std::size_t i = start; i < std::min(items_.size(), start + std::size_t(columns)); ++i) {
                    const double x = rect.x() + double(i - start) * (columnWidth + columns_.spacing);
                    items_[i]->setGeometry(QRect(int(x), y, int(columnWidth), rowHeight));
                }
            }
            // y moves past the spacing after every row, but total only counts spacing between
            // rows.
            y += rowHeight + rowSpacing_;
            total += rowHeight + (start == 0 ? 0 : rowSpacing_);
        }
        return total;
    }

    AchievementGridColumns columns_;
    int rowSpacing_;
};

// The six statistics in as many columns as show every card's value whole, rows and columns 10 apart,
// the cards of a row equally wide and as tall as the tallest.
class StatisticsGridLayout : public CardGridLayout {
  public:
    StatisticsGridLayout(StatisticGridColumns columns, QWidget* parent)
        : CardGridLayout(parent), columns_(columns) {}
    // The height is that of the layout at width zero, whatever number of columns that gives.
    QSize minimumSize() const override { return QSize(int(columns_.minimumWidth), heightForWidth(0)); }
    QSize sizeHint() const override {
        const int width = int(columns_.minimumWidth * StatisticGridColumns::kCards +
                              columns_.spacing * (StatisticGridColumns::kCards - 1));
        return QSize(width, heightForWidth(width));
    }

  private:
    // What the widest card needs to show its value whole: its symbol, value and padding.
    int widestCard() const {
        // Items without a widget are skipped; the result is 0 for an empty grid.
        int widest = 0;
        for (auto* item : items_)
            if (QWidget* card = item->widget()) widest = std::max(widest, card->minimumSizeHint().width());
        return widest;
    }
    int place(const QRect& rect, bool apply) const override {
        const int columns = columns_.count(rect.width(), widestCard());
        // With a width of 700, 3 columns and spacing 10.0, this gives (700 − 20) / 3 ≈ 226.7.
        const double columnWidth = (rect.width() - columns_.spacing * (columns - 1)) / columns;
        const int spacing = int(columns_.spacing);
        int y = rect.y();
        for (std::size_t start = 0; start < items_.size(); start += std::size_t(columns)) {
            const std::size_t end = std::min(items_.size(), start + std::size_t(columns));
            int rowHeight = 0;
            for (std::size_t i = start; i < end; ++i) {
                auto* item = items_[i];
                const int h = item->hasHeightForWidth() ? item->heightForWidth(int(columnWidth))
                                                        : item->sizeHint().height();
                // A row is never shorter than any of its items' minimum height, 82 for a
                // StatisticCard.
                rowHeight = std::max({rowHeight, h, item->minimumSize().height()});
            }
            if (apply)
                for (std::size_t i = start; i < end; ++i) {
                    const double x = rect.x() + double(i - start) * (columnWidth + columns_.spacing);
                    const double right = x + columnWidth;
                    // The width is taken from the truncated edges rather than the truncated column
                    // width. With the numbers above the widths are 226, 227 and 227, and the last
                    // card ends exactly at 700, leaving no gap.
                    items_[i]->setGeometry(QRect(int(x), y, int(right) - int(x), rowHeight));
                }
            y += rowHeight + spacing;
        }
        // This is y after the last row minus its trailing spacing, so two rows of 82 with spacing
        // 10 give 174. An empty grid gives 0.
        return items_.empty() ? 0 : y - spacing - rect.y();
    }

    StatisticGridColumns columns_;
};

// One usage figure: its symbol and value over its label, on a faint accent-coloured card.
class StatisticCard : public QWidget {
  public:
    StatisticCard(const AchievementsPageModel::Statistic& statistic, QWidget* parent) : QWidget(parent) {
        // The 82 here is the floor that StatisticsGridLayout keeps for each row.
        setMinimumSize(100, 82);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        const QColor accent = palette().color(QPalette::Highlight);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(8);
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* symbol = new QLabel(this);
        symbol->setFixedWidth(24);
        symbol->setPixmap(tintedSymbol(statistic.symbol, 16, accent, devicePixelRatioF()));
        // Kept so that refresh can set a new value text without rebuilding the card.
        value = plainLabel(statistic.value, this);
        value->setFont(sizedFont(font(), 18, QFont::Bold));
        row->addWidget(symbol);
        row->addWidget(value);
        row->addStretch(1);
        column->addLayout(row);
        auto* label = plainLabel(statistic.label, this);
        label->setFont(sizedFont(font(), 12, QFont::Medium));
        label->setWordWrap(true);
        // Caps the label at two lines of text plus 2 pixels.
        label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
        setTextColor(label, secondaryTextColor(palette()));
        column->addWidget(label);
        column->addStretch(1);
    }
    QLabel* value = nullptr;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = palette().color(QPalette::Highlight);
        QPainterPath shape;
        // The rect is inset by half a pixel so the 1-pixel outline falls on whole pixels and is
        // not clipped.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter.fillPath(shape, withAlpha(accent, 0.055));
        painter.setPen(QPen(withAlpha(accent, 0.1), 1));
        painter.drawPath(shape);
    }
};

// A one-line text that ends in "…" when its column is too narrow for it, rather than being clipped;
// the whole text stays its accessible name and, while cut, its tool tip.
class ElidedLineLabel : public QLabel {
  public:
    ElidedLineLabel(const std::string& text, QWidget* parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setText(QString::fromStdString(text));
        // An Ignored horizontal policy lets the layout make the label narrower than its text.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    // Zero width, so the name never forces its card wider.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QString shownText() const {
        // Elides to the current contents width, so the result changes with each resize.
        return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        // An empty string clears the tool tip once the whole text fits again.
        setToolTip(shownText() == text() ? QString() : text());
    }
    // Drawn here instead of by QLabel, so text() keeps the whole text while only the elided form
    // is painted.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
    }
};

}  // namespace

// The 58 × 58 badge of a card, with the lock over its bottom trailing corner while locked.
class AchievementBadgeCard::Badge : public QWidget {
  public:
    Badge(std::string assetName, QWidget* parent) : QWidget(parent), assetName_(std::move(assetName)) {
        setFixedSize(58, 58);
        // Clicks pass through to the card underneath, so the whole card stays one button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setUnlocked(bool unlocked) {
        // The first call always renders, because the image starts out null.
        if (unlocked == unlocked_ && !image_.isNull()) return;
        unlocked_ = unlocked;
        // The badge is rendered at the widget's size and pixel ratio, with 1.0 when unlocked and
        // 0.15 when locked.
        image_ = renderBadge(assetName_, size(), unlocked ? 1.0 : 0.15, devicePixelRatioF());
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!image_.isNull()) {
            QPainterPath clip;
            clip.addRoundedRect(QRectF(rect()), 12, 12);
            painter.save();
            painter.setClipPath(clip);
            // A locked badge is also drawn at 0.58 opacity, on top of its render.
            painter.setOpacity(unlocked_ ? 1.0 : 0.58);
            painter.drawImage(rect(), image_);
            painter.restore();
        }
        if (!unlocked_) {
            // A 22 × 22 circle in the bottom-right corner; the 0.75 inset keeps the 1.5-wide pen
            // inside it.
            const QRectF lock(width() - 22, height() - 22, 22, 22);
            painter.setPen(QPen(withAlpha(Qt::white, 0.9), 1.5));
            painter.setBrush(palette().color(QPalette::Base));
            painter.drawEllipse(lock.adjusted(0.75, 0.75, -0.75, -0.75));
            const QPixmap symbol =
                tintedSymbol("lock.fill", 10, secondaryTextColor(palette()), devicePixelRatioF());
            // The 10-pixel symbol is centred by moving back 5 from the circle's centre.
            painter.drawPixmap(QPointF(lock.center().x() - 5, lock.center().y() - 5), symbol);
        }
    }

  private:
    std::string assetName_;
    bool unlocked_ = false;
    QImage image_;
};

AchievementBadgeCard::AchievementBadgeCard(const CorvaneAchievementDefinition& definition,
                                           std::function<void()> open, QWidget* parent)
    : QAbstractButton(parent), definition_(definition), open_(std::move(open)) {
    // The object name is "achievementCard." followed by the definition's id, so each card can be
    // found by name.
    setObjectName(QString::fromStdString("achievementCard." + definition.id));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QString::fromStdString(definition.name));
    setAccessibleDescription(QString::fromStdString(texts::achievementOpenDetails()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Clicks go through open(), the same path as keys and accessible presses.
    connect(this, &QAbstractButton::clicked, this, [this] { this->open(); });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(13, 13, 13, 13);
    row->setSpacing(12);
    row->setAlignment(Qt::AlignTop);
    badge_ = new Badge(badgeAssetName(definition.id), this);
    row->addWidget(badge_, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    name_ = new ElidedLineLabel(definition.name, this);
    name_->setFont(sizedFont(font(), 14, QFont::DemiBold));
    column->addWidget(name_);
    auto* summary = plainLabel(definition.summary, this);
    summary->setFont(sizedFont(font(), 11, QFont::Normal));
    summary->setWordWrap(true);
    summary->setMaximumHeight(summary->fontMetrics().lineSpacing() * 2 + 2);
    setTextColor(summary, secondaryTextColor(palette()));
    column->addWidget(summary);
    bar_ = new QProgressBar(this);
    // A range of 0–1000 gives the bar a step for every tenth of a percent.
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(5);
    QPalette barPalette = bar_->palette();
    // The bar's Highlight role is tinted with the tier colour, so its chunk shows the tier.
    barPalette.setColor(QPalette::Highlight, toQColor(tierColor(definition.tier)));
    bar_->setPalette(barPalette);
    column->addWidget(bar_);
    progress_ = plainLabel("", this);
    progress_->setFont(sizedFont(font(), 10, QFont::Normal));
    setTextColor(progress_, tertiaryTextColor(palette()));
    column->addWidget(progress_);
    row->addLayout(column, 1);
}

void AchievementBadgeCard::setCard(const AchievementsPageModel::Card& card) {
    // Rounds half up, so a fraction of 0.4567 becomes 456.7 + 0.5, which truncates to 457.
    const int value = static_cast<int>(card.progress.fraction * 1000 + 0.5);
    if (bar_->value() != value) bar_->setValue(value);
    const QString text = QString::fromStdString(card.progress.text);
    if (progress_->text() != text) progress_->setText(text);
    // Also repaints while the badge is not visible, as before the page is first shown.
    if (card.isUnlocked != unlocked_ || !badge_->isVisible()) {
        unlocked_ = card.isUnlocked;
        update();
    }
    // Called every time; the badge skips re-rendering when nothing changed.
    badge_->setUnlocked(card.isUnlocked);
}

QString AchievementBadgeCard::progressText() const {
    return progress_->text();
}
double AchievementBadgeCard::progressFraction() const {
    // Reads back the rounded value, so 457 gives 0.457 and not the model's exact fraction.
    return bar_->value() / 1000.0;
}

void AchievementBadgeCard::open() {
    if (open_) open_();
}

void AchievementBadgeCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    // The base colour is opaque when unlocked and at 70% when locked.
    painter.fillPath(shape, withAlpha(palette().color(QPalette::Base), unlocked_ ? 1.0 : 0.7));
    const QColor outline = unlocked_ ? toQColor(tierColor(definition_.tier), 0.35)
                                     : withAlpha(palette().color(QPalette::WindowText), 0.12);
    painter.setPen(QPen(outline, hasFocus() ? 2 : 1));
    // With focus, the 2-wide pen keeps its width but takes the highlight colour instead of the
    // outline.
    if (hasFocus()) painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawPath(shape);
}

void AchievementBadgeCard::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        // Space, Return and Enter open the details on the press itself and are accepted, so the
        // button's own key handling never sees them.
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            if (open_) open_();
            return;
        default:
            QAbstractButton::keyPressEvent(event);
    }
}

AchievementsSettingsPageView::AchievementsSettingsPageView(const SettingsPageContext& context,
                                                           CorvaneAchievementStore& store, MainLoop& loop,
                                                           AchievementShareActions shareActions,
                                                           std::string localeID, QWidget* parent,
                                                           bool translucentWindows)
    : SettingsPage(parent),
      model_(std::make_unique<AchievementsPageModel>(store, loop, localeID)),
      heroIconSet_(context.heroIconSet),
      shareActions_(std::move(shareActions)),
      localeID_(std::move(localeID)),
      translucentWindows_(translucentWindows) {
    setObjectName(QStringLiteral("achievementsSettingsPage"));
    // The window's own colour, whatever the theme.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so the grids reflow through heightForWidth.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An always-on vertical bar keeps the viewport width the same whether or not the content
    // overflows.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // No Tab stop of its own that a screen reader could only call a pane: Tab goes from card to card,
    // and the area scrolls each into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(scroll);
    // Created without a parent; setWidget below gives it to the scroll area.
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(18);

    // Header, one row: the artwork; the title over the subtitle and the unlocked bar; space; the count.
    auto* header = new QHBoxLayout;
    header->setSpacing(16);
    headerArtwork_ = new SettingsHeroIconArtworkView(SettingsPageKind::achievements, context.heroIconSet, 96,
                                                     78, context.assets, content);
    headerArtwork_->setFixedSize(96, 78);
    header->addWidget(headerArtwork_, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(5);
    titleLabel_ = plainLabel(texts::achievementsTitle(), content);
    titleLabel_->setFont(sizedFont(font(), 24, QFont::Bold));
    titles->addWidget(titleLabel_);
    auto* subtitle = plainLabel(texts::achievementsSubtitle(), content);
    subtitle->setWordWrap(true);
    setTextColor(subtitle, secondaryTextColor(palette()));
    titles->addWidget(subtitle);
    headerBar_ = new QProgressBar(content);
    headerBar_->setMaximumWidth(360);
    headerBar_->setTextVisible(false);
    headerBar_->setFixedHeight(6);
    // The bar counts achievements: its value is the unlocked count, out of the model's total.
    headerBar_->setRange(0, model_->total());
    titles->addWidget(headerBar_);
    header->addLayout(titles, 1);
    header->addStretch(1);
    countLabel_ = plainLabel("", content);
    countLabel_->setObjectName(QStringLiteral("achievementsCount"));
    countLabel_->setFont(sizedFont(font(), 19, QFont::Bold));
    setTextColor(countLabel_, secondaryTextColor(palette()));
    header->addWidget(countLabel_, 0, Qt::AlignVCenter);
    stack->addLayout(header);

    // Statistics: six cards in six flexible columns.
    auto* statistics = new QVBoxLayout;
    statistics->setSpacing(10);
    auto* statisticsTitle = plainLabel(texts::statisticsTitle(), content);
    statisticsTitle->setFont(sizedFont(font(), 14, QFont::DemiBold));
    statistics->addWidget(statisticsTitle);
    auto* statGrid = new QWidget(content);
    statGrid->setObjectName(QStringLiteral("achievementStatistics"));
    auto* statLayout = new StatisticsGridLayout(model_->statisticColumns(), statGrid);
    for (const auto& statistic : model_->statistics()) {
        auto* card = new StatisticCard(statistic, statGrid);
        statLayout->addWidget(card);
        // Kept in the order of model_->statistics(), which refresh relies on when it matches
        // values by index.
        statisticValues_.push_back(card->value);
    }
    statistics->addWidget(statGrid);
    stack->addLayout(statistics);

    // The three tiers, each a grid of cards in table order.
    for (auto tier : kAllAchievementTiers) {
        auto* section = new QVBoxLayout;
        section->setSpacing(10);
        auto* title = new QHBoxLayout;
        title->setSpacing(6);
        const QColor tint = toQColor(tierColor(tier));
        auto* symbol = new QLabel(content);
        symbol->setPixmap(tintedSymbol(std::string(tierSymbol(tier)), 16, tint, devicePixelRatioF()));
        auto* name = plainLabel(localizedName(tier), content);
        name->setFont(sizedFont(font(), 14, QFont::DemiBold));
        setTextColor(name, tint);
        title->addWidget(symbol);
        title->addWidget(name);
        title->addStretch(1);
        section->addLayout(title);
        auto* grid = new QWidget(content);
        auto* gridLayout = new AdaptiveGridLayout(model_->columns(), 12, grid);
        // Each card keeps a reference to its definition, so the definitions must outlive the page.
        for (const auto* definition : AchievementsPageModel::definitions(tier)) {
            auto* card = new AchievementBadgeCard(
                *definition, [this, definition] { openDetails(*definition); }, grid);
            gridLayout->addWidget(card);
            cards_.push_back(card);
        }
        section->addWidget(grid);
        stack->addLayout(section);
    }
    stack->addStretch(1);
    scroll->setWidget(content);

    refresh();
    // refreshCount counts only the refreshes run by the change callback; the initial one above is
    // not counted.
    refreshCount_ = 0;
    model_->setOnChange([this] {
        refresh();
        ++refreshCount_;
    });
}

AchievementsSettingsPageView::~AchievementsSettingsPageView() {
    // The dialog goes with the page; its close must not reach a model being destroyed.
    if (dialog_) {
        dialog_->disconnect(this);
        // The dialog is deleted through the QPointer's raw pointer; after the disconnect, its
        // destroyed signal no longer reaches this page's model.
        delete dialog_.data();
    }
}

void AchievementsSettingsPageView::showEvent(QShowEvent* event) {
    SettingsPage::showEvent(event);
    // The window builds the page for each showing; the record is made once per build.
    if (recordedShow_) return;
    recordedShow_ = true;
    model_->pageDidShow();
    // Refreshes after the record, so the page shows the model's values as they stand after it.
    refresh();
}

void AchievementsSettingsPageView::refresh() {
    const int unlocked = model_->unlockedCount();
    if (headerBar_->value() != unlocked) headerBar_->setValue(unlocked);
    const QString count = QString::fromStdString(model_->countText());
    if (countLabel_->text() != count) countLabel_->setText(count);
    const auto statistics = model_->statistics();
    // Pairs values by index and stops at the shorter of the two lists.
    for (std::size_t i = 0; i < statistics.size() && i < statisticValues_.size(); ++i) {
        const QString value = QString::fromStdString(statistics[i].value);
        if (statisticValues_[i]->text() != value) statisticValues_[i]->setText(value);
    }
    for (auto* card : cards_) card->setCard(model_->card(card->definition()));
    // Last, so an open detail dialog follows the same snapshot as the cards.
    refreshDetail();
}

AchievementDetailView* AchievementsSettingsPageView::makeDetailView(
    const AchievementsPageModel::DetailRequest& request, QDialog* dialog) {
    // The close callback may outlive the page, so it checks this guard before touching the model
    // or the dialog.
    QPointer<AchievementsSettingsPageView> page(this);
    return new AchievementDetailView(
        AchievementDetailModel(request.definition, request.currentValue, request.unlockedAt, false,
                               localeID_),
        [page] {
            if (!page) return;
            page->model_->clearSelection();
            // Closing the dialog also ends in its finished handler, which clears the selection
            // again.
            if (page->dialog_) page->dialog_->close();
        },
        shareActions_, dialog);
}

void AchievementsSettingsPageView::refreshDetail() {
    AchievementDetailView* shown = detailView();
    if (!shown) return;
    const auto request = model_->detailRequest(shown->model().definition());
    // Rebuilds only when the current value or the unlock time differs from what the shown view was
    // built with.
    if (request.currentValue == shown->model().currentValue() &&
        request.unlockedAt == shown->model().unlockedAt())
        return;
    // The view is built from its values, as the page's cards are refreshed from theirs: a new one takes
    // the old one's place. The old one goes on a later turn (its share menu may be what is running).
    const bool hadFocus = shown->isAncestorOf(QApplication::focusWidget()) || shown->hasFocus();
    AchievementDetailView* view = makeDetailView(request, dialog_);
    // The layout hands back the old view's item, which is ours to delete.
    delete dialog_->layout()->replaceWidget(shown, view);
    shown->hide();
    // Unparenting removes the old view from the dialog's children, so detailView finds only the
    // new one.
    shown->setParent(nullptr);
    shown->deleteLater();
    view->show();
    if (hadFocus) view->setFocus(Qt::OtherFocusReason);
}

AchievementDetailView* AchievementsSettingsPageView::detailView() const {
    if (!dialog_) return nullptr;
    // Searches only direct children and takes the first one that is an AchievementDetailView.
    for (QWidget* child : dialog_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* view = dynamic_cast<AchievementDetailView*>(child)) return view;
    return nullptr;
}

void AchievementsSettingsPageView::openDetails(const CorvaneAchievementDefinition& definition) {
    // Only one dialog at a time; a card pressed while one is open does nothing.
    if (dialog_) return;
    // The selection is made before the request is built from the model.
    model_->select(definition);
    const auto request = model_->detailRequest(definition);
    // Parented to the page, so it goes with it; frameless, so its corners are drawn by the detail
    // view.
    auto* dialog = new QDialog(this, Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setObjectName(QStringLiteral("achievementDetailDialog"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(QString::fromStdString(definition.name));
    // Closing deletes the dialog, which nulls dialog_ and lets the next openDetails proceed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFixedSize(kDialogWidth, kDialogHeight);
    // Rounded corners show through a translucent window where a compositor runs (a mask otherwise).
    if (translucentWindows_) dialog->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeDetailView(request, dialog));
    // Every other way of closing the dialog clears the selection too.
    connect(dialog, &QDialog::finished, this, [this] { model_->clearSelection(); });
    connect(dialog, &QObject::destroyed, this, [this] { model_->clearSelection(); });
    dialog_ = dialog;
    QWidget* host = window();
    const QPoint centre = host->mapToGlobal(host->rect().center());
    // Centres the dialog on the window: a centre at (800, 500) puts its top-left at (540, 215).
    dialog->move(centre - QPoint(kDialogWidth / 2, kDialogHeight / 2));
    dialog->show();
}

}  // namespace corvane
