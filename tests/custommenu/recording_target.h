// A receiver of menu actions that records what each sender carried.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/menu.h"

namespace corvane::testing_custommenu {

// The defaulted equality lets tests compare whole recorded actions against expected ones.
struct ReceivedAction {
    MenuAction action;
    std::string title;
    std::optional<std::string> representedObject;
    int tag = 0;
    ControlState state = ControlState::off;
    bool operator==(const ReceivedAction&) const = default;
};

struct RecordingTarget : MenuActionTarget {
    std::vector<ReceivedAction> received;
    // Stores the sender's title, represented string, tag and state as they are at the call, so
    // later changes to the item do not alter the record.
    void performMenuAction(MenuAction action, const MenuItem& sender) override {
        received.push_back(
            {action, sender.title(), sender.representedString(), sender.tag(), sender.state()});
    }
};

}  // namespace corvane::testing_custommenu
