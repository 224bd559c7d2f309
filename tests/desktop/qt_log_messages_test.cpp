// Qt's own lines, and those it writes for the image libraries it reads with, reach the log in its format.
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <string>
#include <vector>

#include "base/log.h"
#include "platform/desktop/qt_log_messages.h"
#include "qt_app_fixture.h"

namespace corvane {
namespace {

class QtLogMessages : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureQApplication();
        previous_ = qInstallMessageHandler(logQtMessage);
        setLogSink([this](LogStream, std::string_view line) { lines_.emplace_back(line); });
    }
    void TearDown() override {
        setLogSink(nullptr);
        qInstallMessageHandler(previous_);
    }
    std::vector<std::string> lines_;
    QtMessageHandler previous_ = nullptr;
};

TEST_F(QtLogMessages, EachKindOfMessageTakesItsLevel) {
    const QLoggingCategory imageIO("qt.gui.imageio");
    qCritical("the critical one");
    qWarning("the warning");
    qCInfo(imageIO, "libpng warning: iCCP: known incorrect sRGB profile");
    // Debug lines show only when CORVANE_DEBUG names the area.
    qDebug("the debug line");
    EXPECT_EQ(
        lines_,
        (std::vector<std::string>{
            "[Corvane Qt] error: the critical one\n", "[Corvane Qt] notice: the warning\n",
            "[Corvane Qt] notice: qt.gui.imageio: libpng warning: iCCP: known incorrect sRGB profile\n"}));
}

}  // namespace
}  // namespace corvane
