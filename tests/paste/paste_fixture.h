// A paste engine over the simulated ports, with the pasteboard poll's bookkeeping recorded.
#pragma once

#include <gtest/gtest.h>

#include <set>

#include "paste/paste_engine.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_accessibility.h"
#include "platform/sim/sim_key_events.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_serial_queue.h"
#include "platform/sim/sim_user_defaults.h"
#include "platform/sim/sim_workspace.h"
#include "scripted_edit_before_paste.h"

namespace corvane::testing {

// Each (type, text) pair becomes one payload on a single item, appended in the order given, so a
// repeated type yields two separate entries rather than one.
inline PasteboardItem itemOf(std::initializer_list<std::pair<const char*, std::string>> pairs) {
    PasteboardItem item;
    for (const auto& [type, text] : pairs) item.payloadByType.emplace_back(type, bytesFromString(text));
    return item;
}

inline PasteboardItem textItem(const std::string& text) {
    return itemOf({{PasteboardType::String, text}});
}

// The pasteboard's plain string, or "<empty>".
inline std::string contentOf(SimPasteboard& pasteboard) {
    // A pasteboard with no items reads "<empty>", while items that carry no plain string read "<no
    // text>", so a failing assertion shows which of the two happened.
    if (pasteboard.items().empty()) return "<empty>";
    return pasteboard.string().value_or("<no text>");
}

class PasteFixture : public ::testing::Test {
  protected:
    static constexpr std::int32_t kOwnPid = 4242;
    static constexpr std::int32_t kEditorPid = 777;

    // notifications needs loop, and achievements needs defaults, notifications and loop; the
    // member declarations below put each of these before the members built from them.
    PasteFixture() : notifications(loop), achievements(defaults, notifications, loop) {
        workspace.setCurrentProcessIdentifier(kOwnPid);
        // Every test starts from a pasteboard holding the string "original", which contentOf reads
        // back as "original".
        pasteboard.simulateCopyString("original");
        // The window in front fetches what a chord pastes at once, as applications do.
        keyEvents.setOnPosted([this](StandardChord) { pasteboard.simulateDataRequestServed(); });
    }

    PasteEngine::Hooks hooks() {
        return PasteEngine::Hooks{
            .adoptPasteboardChangeCount = [this](std::int64_t count) { adopted.push_back(count); },
            .beforeOwnWrite = nullptr,
            .markPasteboardChangeIgnored = [this](std::int64_t count) { ignored.insert(count); },
            // Read at once, or on `ownerQueue` when the test plays a slow owner (the read ends when it
            // drains the queue).
            .readClipboardToKeep =
                [this](PasteEngine::Hooks::ContentReadHandler then) {
                    // Synchronous path: the handler receives the read before readClipboardToKeep
                    // returns.
                    if (!readToKeepOnQueue) return then(contentReadOf(pasteboard));
                    // Slow-owner path: the read happens only when the test drains ownerQueue, and
                    // its delivery is then posted to loop, so the engine sees it only after the
                    // loop also runs. The read is held by a shared pointer and moved into the
                    // handler from the posted task.
                    ownerQueue.async([this, then] {
                        auto read = std::make_shared<PasteboardContentRead>(contentReadOf(pasteboard));
                        loop.post([read, then] { then(std::move(*read)); });
                    });
                },
            .writeClipToPasteboard =
                [this](const std::vector<PasteboardItem>& items, const std::string& text) {
                    // Without items, only the plain text is written.
                    if (items.empty()) {
                        return pasteboard.writeString(text);
                    }
                    // The caller's items are copied and left unchanged; a non-empty text becomes
                    // one extra String payload on the first item only. For example, one item
                    // carrying an image plus the text "hi" is written as the image payload
                    // followed by String "hi".
                    auto written = items;
                    if (!text.empty())
                        written.front().payloadByType.emplace_back(PasteboardType::String,
                                                                   bytesFromString(text));
                    return pasteboard.writeItems(written);
                },
            .lastFocusedApplication = [this] { return rememberedApp; },
            .lastFocusedElement = [this] { return rememberedElement; },
            .showPastePermissionAlert = [this] { ++alertsShown; },
            .incrementUsage = [this](const Uuid& id) { usageIncrements.push_back(id); },
            .suspendHotKeys = [this](bool suspended) { hotKeySuspensions.push_back(suspended); },
        };
    }

    // The remembered application runs with its window `windowId` and is in front after activation.
    void rememberRunningEditor(std::uint64_t windowId = 31) {
        // The editor's process id, kEditorPid (777), differs from kOwnPid (4242), which the
        // workspace reports as the current process.
        rememberedApp = RunningApplication{kEditorPid, "Editor", "editor", windowId};
        workspace.setRunningApplications({*rememberedApp});
    }

    SimMainLoop loop;
    SimSerialQueue ownerQueue{loop, "owner"};
    bool readToKeepOnQueue = false;
    SimPasteboard pasteboard{10};
    SimWorkspace workspace;
    SimAccessibility accessibility;
    SimKeyEvents keyEvents;
    SimUserDefaults defaults;
    LoopNotificationCenter notifications;
    CorvaneAchievementStore achievements;
    ScriptedEditBeforePaste editor;

    std::optional<RunningApplication> rememberedApp;
    std::optional<AccessibilityElement> rememberedElement;
    std::vector<std::int64_t> adopted;
    std::set<std::int64_t> ignored;
    int alertsShown = 0;
    std::vector<Uuid> usageIncrements;
    std::vector<bool> hotKeySuspensions;

    // The engine is declared last, so every port and recording field it refers to exists before it
    // does; hooks() runs during this initialisation, and its lambdas capture this.
    PasteEngine engine{
        PasteEngine::Ports{loop, pasteboard, workspace, accessibility, keyEvents, editor, achievements},
        hooks()};
};

}  // namespace corvane::testing
