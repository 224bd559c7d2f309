// The source of a clip is the application, as the desktop names it, not the title of its window: a
// copy made while a window titled like a document is in front.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "corvane_session.h"
#include "helper_window.h"
#include "platform/desktop/ewmh_workspace.h"

namespace corvane {
namespace {

using testing::CorvaneSession;

TEST(SourceAppEndToEnd, AClipFromAWindowTitledLikeADocumentCarriesTheApplicationsName) {
    CorvaneSession session;
    // The session's data home: its applications folder is where desktop entries of the user's go.
    const std::filesystem::path applications = session.dataFolder().parent_path() / "applications";
    std::filesystem::create_directories(applications);
    std::ofstream(applications / "org.example.quill.desktop")
        << "[Desktop Entry]\nType=Application\nName=Quill Editor\nStartupWMClass=QuillEditor\n";

    testing::HelperWindowOptions quill("Secret Document - Editor", "text");
    quill.windowClass = "QuillEditor";
    testing::HelperWindow window(quill);
    ASSERT_GT(window.pid(), 0);
    EwmhWorkspace workspace;
    ASSERT_TRUE(testing::waitUntil([&] {
        auto front = workspace.frontmostApplication();
        return front && front->processIdentifier == window.pid();
    }));
    ASSERT_TRUE(session.start());

    // start() returned once the launch was done: this copy counts.
    ASSERT_TRUE(testing::copyWithXclip("quoted from the document"));
    ASSERT_TRUE(session.waitForHistoryText("quoted from the document"));
    const std::optional<JsonValue> entry = session.entryWithText("quoted from the document");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->value("sourceAppName", std::string()), "Quill Editor");
    EXPECT_EQ(entry->value("sourceAppBundleIdentifier", std::string()), "QuillEditor");
    EXPECT_EQ(session.terminate(), 0);
    const auto text = readWholeFile(session.historyFile());
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->find("Secret Document"), std::string::npos);
}

}  // namespace
}  // namespace corvane
