// The corvane executable itself: one instance per user, and a clean, saving exit on SIGTERM, SIGINT,
// SIGHUP and SIGQUIT.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/json_fields.h"
#include "lock_holder.h"
#include "platform/desktop/instance_lock.h"
#include "wait_until.h"

extern char** environ;

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::waitUntil;

// A private runtime, config and data home for the processes a test starts, and the same runtime, data and
// temporary folders in this process so InstanceLock looks where they lock, never at the lock of a Corvane
// the user runs beside the tests.
class PrivateHomes {
  public:
    PrivateHomes() {
        std::string pattern = (fs::temp_directory_path() / "corvane-exe-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        for (const char* sub : {"runtime", "config", "data", "tmp"}) fs::create_directory(root_ / sub);
        fs::permissions(root_ / "runtime", fs::perms::owner_all);
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) oldRuntime_ = old;
        if (const char* old = std::getenv("XDG_DATA_HOME")) oldData_ = old;
        if (const char* old = std::getenv("TMPDIR")) oldTmp_ = old;
        setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    }
    ~PrivateHomes() {
        for (const auto& [name, old] : {std::pair{"XDG_RUNTIME_DIR", oldRuntime_},
                                        std::pair{"XDG_DATA_HOME", oldData_}, std::pair{"TMPDIR", oldTmp_}}) {
            if (old) {
                setenv(name, old->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
        std::error_code error;
        fs::remove_all(root_, error);
    }

    // Nothing left for a launch to record: the launch-at-login offer and the update preference's move.
    static constexpr const char* kOfferMadeDefaults =
        R"({"launchAtLoginPromptShown": {"type": "bool", "value": true},
            "updates.legacyAutoUpdatePreferenceMigrated": {"type": "bool", "value": true}})";

    const fs::path& root() const { return root_; }
    fs::path defaultsFile() const { return root_ / "config" / "corvane" / "defaults.json"; }

    // This process's environment with the private folders in place of the user's. A `session` of its
    // own has its own runtime and temporary folders (as a second login sharing the home has), the same
    // config and data homes.
    std::vector<std::string> environment(const std::string& session = "") const {
        std::vector<std::string> result;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            std::string variable = *entry;
            if (variable.rfind("XDG_RUNTIME_DIR=", 0) == 0 || variable.rfind("XDG_CONFIG_HOME=", 0) == 0 ||
                variable.rfind("XDG_DATA_HOME=", 0) == 0 || variable.rfind("TMPDIR=", 0) == 0) {
                continue;
            }
            result.push_back(variable);
        }
        const fs::path sessionRoot = session.empty() ? root_ : root_ / session;
        for (const char* sub : {"runtime", "tmp"}) fs::create_directories(sessionRoot / sub);
        fs::permissions(sessionRoot / "runtime", fs::perms::owner_all);
        result.push_back("XDG_RUNTIME_DIR=" + (sessionRoot / "runtime").string());
        result.push_back("XDG_CONFIG_HOME=" + (root_ / "config").string());
        result.push_back("XDG_DATA_HOME=" + (root_ / "data").string());
        result.push_back("TMPDIR=" + (sessionRoot / "tmp").string());
        return result;
    }

  private:
    fs::path root_;
    std::optional<std::string> oldRuntime_;
    std::optional<std::string> oldData_;
    std::optional<std::string> oldTmp_;
};

// One started corvane process, its standard error kept in a file; killed if the test leaves it running.
class CorvaneProcess {
  public:
    // `session`: see PrivateHomes::environment.
    CorvaneProcess(const PrivateHomes& homes, const std::string& name, const std::string& session = "")
        : stderrPath_(homes.root() / (name + ".err")) {
        std::vector<std::string> environment = homes.environment(session);
        std::vector<char*> envp;
        for (std::string& variable : environment) envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::string binary = CORVANE_BINARY;
        char* argv[] = {binary.data(), nullptr};

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CorvaneProcess() {
        if (running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && !status_; }

    // The exit status once it exits within `timeout` (-1 when killed by a signal); nothing while it runs.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout) {
        waitUntil([&] { return hasExited(); }, timeout);
        return status_;
    }

    // Whether it wrote the line that ends its launch.
    bool hasLaunched() const {
        return standardError().find("[Corvane App] notice: launched, watching the clipboard\n") !=
               std::string::npos;
    }

    std::string standardError() const { return readWholeFile(stderrPath_).value_or(""); }

  private:
    bool hasExited() {
        if (status_) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }

    fs::path stderrPath_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Waits until the process holds the single-instance lock; false when it exited first.
bool waitUntilHoldsLock(CorvaneProcess& process, std::chrono::milliseconds timeout) {
    return waitUntil([&] { return InstanceLock::holderPid() == process.pid() || process.waitForExit(0ms); },
                     timeout) &&
           InstanceLock::holderPid() == process.pid();
}

TEST(ExecutableTest, ASecondInstanceLeavesAtOnceAndTheFirstKeepsRunning) {
    PrivateHomes homes;
    // The one-time launch steps ran already, so the first instance writes nothing at launch.
    fs::create_directory(homes.root() / "config" / "corvane");
    ASSERT_TRUE(writeFileAtomically(homes.defaultsFile(), PrivateHomes::kOfferMadeDefaults));
    CorvaneProcess first(homes, "first");
    ASSERT_GT(first.pid(), 0);
    ASSERT_TRUE(waitUntilHoldsLock(first, 30s)) << first.standardError();
    ASSERT_TRUE(waitUntil([&] { return first.hasLaunched(); })) << first.standardError();

    CorvaneProcess second(homes, "second");
    ASSERT_GT(second.pid(), 0);
    std::optional<int> secondStatus = second.waitForExit(30s);
    ASSERT_TRUE(secondStatus.has_value()) << "the second instance is still running";
    EXPECT_EQ(*secondStatus, 0);
    EXPECT_NE(second.standardError().find("[Corvane App] notice: another instance is running (pid " +
                                          std::to_string(first.pid()) + ")"),
              std::string::npos)
        << second.standardError();

    // The second is gone, so whatever it did to the first is done.
    EXPECT_FALSE(first.waitForExit(0ms).has_value());
    EXPECT_EQ(InstanceLock::holderPid(), first.pid());
    // The second instance touched nothing of the first's: the defaults are as they were.
    EXPECT_EQ(readWholeFile(homes.defaultsFile()), std::string(PrivateHomes::kOfferMadeDefaults));
}

// A process that is no Corvane at all holds the lock and wrote no pid into it: the launch still ends at
// once, as a second instance's does, and touches none of the files.
TEST(ExecutableTest, ALockHeldByAnotherProcessEndsTheLaunchWithoutTouchingAnything) {
    PrivateHomes homes;
    fs::create_directory(homes.root() / "config" / "corvane");
    ASSERT_TRUE(writeFileAtomically(homes.defaultsFile(), PrivateHomes::kOfferMadeDefaults));
    const fs::path lockFile = homes.root() / "runtime" / "corvane.lock";
    const pid_t holder = testing::spawnLockHolder(testing::LockHolderRequest::plainFlock(lockFile.string()));
    ASSERT_GT(holder, 0);

    CorvaneProcess corvane(homes, "corvane");
    std::optional<int> status = corvane.waitForExit(5s);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    ASSERT_TRUE(status.has_value()) << "runs beside the lock's holder";
    EXPECT_EQ(*status, 0);
    EXPECT_NE(corvane.standardError().find("[Corvane App] notice: another instance is running"),
              std::string::npos)
        << corvane.standardError();
    EXPECT_EQ(readWholeFile(homes.defaultsFile()), std::string(PrivateHomes::kOfferMadeDefaults));
    EXPECT_FALSE(fs::exists(homes.root() / "data" / "CorvaneMenuBar" / "clipboard-history.json"));
    EXPECT_EQ(readWholeFile(lockFile), std::string());  // the holder's file is left as it was
}

// A link in the data folder's lock's place (to a file of the user's) lets no second Corvane of another
// session (its own runtime and temporary folders, the same data folder) run beside the first: the first
// keeps the link aside and locks a file of its own, the second leaves at once. The link's target is
// untouched.
TEST(ExecutableTest, ALinkInTheDataFoldersLockLetsNoSecondSessionRunBesideTheFirst) {
    PrivateHomes homes;
    fs::create_directory(homes.root() / "config" / "corvane");
    ASSERT_TRUE(writeFileAtomically(homes.defaultsFile(), PrivateHomes::kOfferMadeDefaults));
    const fs::path folder = homes.root() / "data" / "CorvaneMenuBar";
    fs::create_directories(folder);
    const fs::path usersFile = homes.root() / "the user's file";
    ASSERT_TRUE(writeFileAtomically(usersFile, "the user's own words\n"));
    fs::create_symlink(usersFile, folder / "corvane.lock");

    CorvaneProcess first(homes, "first");
    ASSERT_TRUE(waitUntilHoldsLock(first, 30s)) << first.standardError();
    ASSERT_TRUE(waitUntil([&] { return first.hasLaunched(); })) << first.standardError();
    EXPECT_NE(first.standardError().find("[Corvane App] notice: the instance lock " +
                                         (folder / "corvane.lock").string() + " was not a regular file"),
              std::string::npos)
        << first.standardError();

    CorvaneProcess second(homes, "second", "second-session");
    std::optional<int> secondStatus = second.waitForExit(30s);
    ASSERT_TRUE(secondStatus.has_value()) << "the second session's Corvane runs beside the first";
    EXPECT_EQ(*secondStatus, 0);
    EXPECT_NE(second.standardError().find("[Corvane App] notice: another instance is running (pid " +
                                          std::to_string(first.pid()) + ")"),
              std::string::npos)
        << second.standardError();
    EXPECT_FALSE(first.waitForExit(0ms).has_value());
    EXPECT_EQ(readWholeFile(usersFile), "the user's own words\n");
    EXPECT_EQ(fs::symlink_status(folder / "corvane.lock").type(), fs::file_type::regular);
}

// A data folder that cannot be locked at all (its place taken by a file) ends the launch with the reason,
// before anything is captured or written.
TEST(ExecutableTest, ADataFolderThatCannotBeLockedEndsTheLaunchWithTheReason) {
    PrivateHomes homes;
    const fs::path folder = homes.root() / "data" / "CorvaneMenuBar";
    ASSERT_TRUE(writeFileAtomically(folder, "a file where the data folder should be"));

    CorvaneProcess corvane(homes, "corvane");
    std::optional<int> status = corvane.waitForExit(30s);
    ASSERT_TRUE(status.has_value()) << "runs without its data folder's lock";
    EXPECT_EQ(*status, 1);
    const std::string log = corvane.standardError();
    EXPECT_NE(log.find("[Corvane App] error: cannot make the data folder for the instance lock " +
                       (folder / "corvane.lock").string()),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("quitting, since another copy may be writing the same history"), std::string::npos)
        << log;
    EXPECT_FALSE(fs::exists(homes.root() / "runtime" / "corvane.lock"));
}

class ExecutableSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(ExecutableSignalTest, ExitsCleanlyAndWritesItsDefaults) {
    PrivateHomes homes;
    CorvaneProcess corvane(homes, "corvane");
    ASSERT_TRUE(waitUntilHoldsLock(corvane, 30s)) << corvane.standardError();

    ASSERT_EQ(kill(corvane.pid(), GetParam()), 0);
    std::optional<int> status = corvane.waitForExit(30s);
    ASSERT_TRUE(status.has_value()) << "still running after " << strsignal(GetParam());
    EXPECT_EQ(*status, 0) << corvane.standardError();

    std::optional<std::string> defaults = readWholeFile(homes.defaultsFile());
    ASSERT_TRUE(defaults.has_value());
    std::optional<JsonValue> json = decodeJson(*defaults);
    ASSERT_TRUE(json.has_value()) << *defaults;
    EXPECT_TRUE(json->is_object());
    EXPECT_FALSE(InstanceLock::holderPid().has_value());
}

INSTANTIATE_TEST_SUITE_P(Signals, ExecutableSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             switch (info.param) {
                                 case SIGTERM:
                                     return std::string("SIGTERM");
                                 case SIGINT:
                                     return std::string("SIGINT");
                                 case SIGHUP:
                                     return std::string("SIGHUP");
                                 default:
                                     return std::string("SIGQUIT");
                             }
                         });

}  // namespace
}  // namespace corvane
