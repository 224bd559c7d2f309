// The scroll bar style of tall panels: each look of a bar is drawn once, strip by strip, and kept; what
// it shows is what drawing the bar strip by strip at every paint shows, the first time, from what it
// kept, and for every new look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include "viewkit/banded_fill.h"
#include "views_test_support.h"

namespace corvane {
namespace {

using testing::app;

struct Bar : QScrollBar {
    Bar() : QScrollBar(Qt::Vertical) {
        setStyle(bandedScrollBarStyle());
        setRange(0, 1000);
        setPageStep(300);
        resize(14, 717);
    }

    QImage drawn() {
        QImage image = background();
        render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    // The application style drawing the bar in strips of kPaintBandRows, as at every paint before.
    QImage drawnStripByStrip() {
        QImage image = background();
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_All;
        option.activeSubControls = QStyle::SC_None;
        QPainter painter(&image);
        for (int top = 0; top < height(); top += kPaintBandRows) {
            painter.save();
            painter.setClipRect(QRect(0, top, width(), kPaintBandRows));
            QApplication::style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
            painter.restore();
        }
        return image;
    }

    QImage background() const {
        QImage image(size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(236, 236, 236));
        return image;
    }
};

TEST(BandedScrollBar, AKeptLookShowsWhatDrawingItAgainShows) {
    app();
    Bar bar;
    struct Step {
        const char* what;
        int value;
        bool enabled;
    };
    const Step steps[] = {
        {"at the top, drawn and kept", 0, true},
        {"at the top again, from what was kept", 0, true},
        {"scrolled half way", 500, true},
        {"at the end", 1000, true},
        {"back at the top", 0, true},
        {"disabled", 0, false},
    };
    for (const Step& step : steps) {
        bar.setValue(step.value);
        bar.setEnabled(step.enabled);
        EXPECT_TRUE(bar.drawn() == bar.drawnStripByStrip()) << step.what;
    }
}

}  // namespace
}  // namespace corvane
