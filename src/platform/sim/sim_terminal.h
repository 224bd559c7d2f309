// A terminal for tests: every command handed over is recorded with the way it was to be run.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal.h"

namespace corvane {

class SimTerminal : public Terminal {
  public:
    struct Request {
        std::string command;
        bool runNow = false;
        bool operator==(const Request&) const = default;
    };

    bool runCommand(const std::string& command) override { return record({command, true}); }
    bool typeCommand(const std::string& command) override { return record({command, false}); }

    // Whether a terminal "starts" (true at first); requests are recorded either way.
    void setAvailable(bool available) { available_ = available; }
    const std::vector<Request>& requests() const { return requests_; }

  private:
    bool record(Request request) {
        requests_.push_back(std::move(request));
        return available_;
    }
    bool available_ = true;
    std::vector<Request> requests_;
};

}  // namespace corvane
