#include "platform/desktop/process_activity.h"

#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace corvane {
namespace {

// The state letter of /proc/.../stat ('R' running or ready to run, 'S' asleep, 'T' stopped, ...): the
// field after the program's name, which may itself hold spaces and parentheses.
char threadState(const std::string& folder) {
    std::FILE* file = std::fopen((folder + "/stat").c_str(), "re");
    if (file == nullptr) return 0;
    char line[1024] = {0};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    const char* close = read ? std::strrchr(line, ')') : nullptr;
    return close != nullptr && close[1] == ' ' ? close[2] : 0;
}

// The second field of /proc/.../schedstat: "<time on a processor> <time waiting on a run queue> <time
// slices>", in nanoseconds.
std::chrono::nanoseconds runQueueWait(const std::string& folder) {
    std::FILE* file = std::fopen((folder + "/schedstat").c_str(), "re");
    if (file == nullptr) return std::chrono::nanoseconds{0};
    unsigned long long running = 0, waiting = 0;
    const bool read = std::fscanf(file, "%llu %llu", &running, &waiting) == 2;
    std::fclose(file);
    return std::chrono::nanoseconds(read ? waiting : 0);
}

}  // namespace

ProcessActivity processActivity(const std::vector<pid_t>& processes) {
    ProcessActivity activity;
    for (const pid_t pid : processes) {
        const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
        DIR* folder = ::opendir(tasks.c_str());
        if (folder == nullptr) continue;
        while (const dirent* entry = ::readdir(folder)) {
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
            const std::string thread = tasks + "/" + entry->d_name;
            if (threadState(thread) == 'R') activity.runnable = true;
            activity.processorWait += runQueueWait(thread);
        }
        ::closedir(folder);
    }
    return activity;
}

}  // namespace corvane
