// Starting a program the application does not wait for: an argument vector (no shell ever reads the
// arguments), a session of its own so it outlives us, and a reaper so it never lingers as a zombie.
#pragma once

#include <string>
#include <vector>

namespace corvane {

// Starts arguments[0] (looked up in $PATH unless it holds a slash) with the rest as its arguments.
// False when it could not be started; `failure` then learns why (the system's error text).
bool startDetachedProcess(const std::vector<std::string>& arguments, std::string* failure = nullptr);

}  // namespace corvane
