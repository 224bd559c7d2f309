// The question asked when a save would write over an existing file: it names the file and its folder,
// offers Replace first and Cancel, the default and escape button, and reads the answer; an alert ended
// without an answer cancels the save.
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
        {"ended without an answer (quitting)", kAlertDismissed, ReplaceAnswer::cancel},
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
        // Return and Escape both press Cancel: back to the save dialog, nothing written over.
        EXPECT_EQ(request.defaultButton, 1u);
        EXPECT_EQ(request.cancelButton, std::optional<std::size_t>(1));
    }
}

}  // namespace
}  // namespace corvane
