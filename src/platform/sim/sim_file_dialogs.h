// File dialogs for tests: each answer is scripted ahead, and every request is kept.
#pragma once

#include <deque>
#include <vector>

#include "platform/file_dialogs.h"

namespace corvane {

class SimFileDialogs : public FileDialogs {
  public:
    std::optional<std::filesystem::path> chooseJsonFileToOpen() override {
        ++openCount;
        return next();
    }
    std::optional<std::filesystem::path> chooseJsonFileToSave(const std::string& proposedName) override {
        proposedNames.push_back(proposedName);
        return next();
    }
    std::optional<std::filesystem::path> choosePngFileToSave(const std::string& proposedName) override {
        proposedPngNames.push_back(proposedName);
        return next();
    }
    // The next answer: a path, or nothing for Cancel. Without a scripted answer the dialog is cancelled.
    void answer(std::optional<std::filesystem::path> path) { answers_.push_back(std::move(path)); }

    int openCount = 0;
    std::vector<std::string> proposedNames;
    std::vector<std::string> proposedPngNames;

  private:
    std::optional<std::filesystem::path> next() {
        if (answers_.empty()) return std::nullopt;
        auto answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    std::deque<std::optional<std::filesystem::path>> answers_;
};

}  // namespace corvane
