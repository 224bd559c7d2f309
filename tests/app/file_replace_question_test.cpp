// The question asked when a save would write over an existing file: it names the file and its folder,
// offers Replace first and Cancel, and reads the answer; anything but a button cancels the save.
#include <gtest/gtest.h>

#include "app/file_replace_question.h"
#include "platform/sim/sim_alerts.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

TEST(FileReplaceQuestion, NamesTheFileAndMapsEachAnswer) {
    struct Case {
        const char* name;
        int alertAnswer;
        ReplaceAnswer expected;
    };
    const Case cases[] = {
        {"Replace", kAlertFirstButtonReturn, ReplaceAnswer::replace},
        {"Cancel", kAlertFirstButtonReturn + 1, ReplaceAnswer::chooseAnother},
        {"dismissed (Escape, closed, quitting)", kAlertDismissed, ReplaceAnswer::cancel},
    };
    const std::filesystem::path file = "/home/ada/Pictures/Little stack.png";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimAlerts alerts;
        alerts.enqueueAnswer(c.alertAnswer);
        EXPECT_EQ(replaceQuestionThrough(alerts)(file), c.expected);
        ASSERT_EQ(alerts.requests().size(), 1u);
        const AlertRequest& request = alerts.requests().front();
        EXPECT_EQ(request.style, AlertStyle::warning);
        EXPECT_EQ(request.messageText, texts::fileReplaceTitle("Little stack.png"));
        EXPECT_NE(request.messageText.find("Little stack.png"), std::string::npos);
        EXPECT_EQ(request.messageText.find("/home/ada"), std::string::npos) << "the name alone";
        EXPECT_EQ(request.informativeText, texts::fileReplaceMessage("/home/ada/Pictures"));
        EXPECT_NE(request.informativeText.find("/home/ada/Pictures"), std::string::npos);
        EXPECT_EQ(request.buttons, (std::vector<std::string>{texts::actionReplace(), texts::actionCancel()}));
    }
}

}  // namespace
}  // namespace corvane
