// The running instance: one per user through the instance lock, and the orderly way out of the event
// loop whether asked by the application or by a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

#include "base/files.h"
#include "base/log.h"
#include "lock_holder.h"
#include "platform/desktop/instance_lock.h"
#include "platform/desktop/qt_application.h"
#include "qt_app_fixture.h"
#include "scoped_env.h"
#include "wait_until.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::waitUntil;

// Runs `body` in a forked child and returns its exit status (or -1 when it did not exit normally).
int inChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using Outcome = InstanceLock::Outcome;

// A private runtime folder and a private temporary folder (where the fallback lock goes).
class InstanceLockTest : public ::testing::Test {
  protected:
    InstanceLockTest() {
        std::string pattern = (fs::temp_directory_path() / "corvane-runtime-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        runtime_ = root_ / "runtime";
        tmp_ = root_ / "tmp";
        fs::create_directory(runtime_);
        fs::create_directory(tmp_);
        fallback_ = tmp_ / ("corvane-" + std::to_string(getuid()) + ".lock");
        data_ = root_ / "data";
        otherData_ = root_ / "other-data";
        tmpEnv_.emplace("TMPDIR", tmp_.c_str());
        env_.emplace("XDG_RUNTIME_DIR", runtime_.c_str());
        dataEnv_.emplace("XDG_DATA_HOME", data_.c_str());
    }
    ~InstanceLockTest() override {
        dataEnv_.reset();
        env_.reset();
        tmpEnv_.reset();
        std::error_code error;
        fs::remove_all(root_, error);
    }

    fs::path root_;
    fs::path runtime_;
    fs::path tmp_;
    fs::path fallback_;
    fs::path data_;
    fs::path otherData_;  // another data home, for holders that must not meet on the data folder
    std::optional<ScopedEnv> tmpEnv_;
    std::optional<ScopedEnv> env_;
    std::optional<ScopedEnv> dataEnv_;
};

TEST_F(InstanceLockTest, OnlyOneHolderAcrossProcessesAndWithinOne) {
    EXPECT_EQ(InstanceLock::lockPath(), runtime_ / "corvane.lock");
    EXPECT_FALSE(InstanceLock::holderPid().has_value());
    {
        InstanceLock lock;
        ASSERT_EQ(lock.acquire(), Outcome::acquired);
        EXPECT_TRUE(lock.isHeld());
        EXPECT_EQ(lock.heldPath(), runtime_ / "corvane.lock");
        EXPECT_EQ(InstanceLock::holderPid(), getpid());

        const int parent = getpid();
        EXPECT_EQ(inChild([&] {
                      InstanceLock second;
                      if (second.acquire() != Outcome::heldByAnother) return 1;
                      if (second.isHeld()) return 2;
                      return InstanceLock::holderPid() == parent ? 0 : 3;
                  }),
                  0);
        InstanceLock sameProcess;
        EXPECT_EQ(sameProcess.acquire(), Outcome::heldByAnother);
        EXPECT_EQ(InstanceLock::holderPid(), getpid());  // a failed attempt changes nothing
    }
    EXPECT_FALSE(InstanceLock::holderPid().has_value());
    EXPECT_EQ(inChild([] {
                  InstanceLock lock;
                  return lock.acquire() == Outcome::acquired && InstanceLock::holderPid() == getpid() ? 0 : 1;
              }),
              0);
}

TEST_F(InstanceLockTest, AFileLeftByACrashedInstanceReadsAsNobody) {
    // The child takes the lock and dies without releasing it, as a crash would: its pid stays in the file.
    int childPid = 0;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        InstanceLock lock;
        char ok = lock.acquire() == Outcome::acquired ? 1 : 0;
        [[maybe_unused]] ssize_t n = write(pipeFds[1], &ok, 1);
        _exit(0);  // no destructor: the file keeps the pid
    }
    close(pipeFds[1]);
    char ok = 0;
    ASSERT_EQ(read(pipeFds[0], &ok, 1), 1);
    close(pipeFds[0]);
    ASSERT_EQ(ok, 1);
    childPid = pid;
    waitpid(pid, nullptr, 0);

    std::optional<std::string> content = readWholeFile(InstanceLock::lockPath());
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(*content, std::to_string(childPid) + "\n");
    EXPECT_FALSE(InstanceLock::holderPid().has_value());

    InstanceLock lock;
    EXPECT_EQ(lock.acquire(), Outcome::acquired);
    EXPECT_EQ(InstanceLock::holderPid(), getpid());
    EXPECT_EQ(readWholeFile(InstanceLock::lockPath()), std::to_string(getpid()) + "\n");
}

TEST_F(InstanceLockTest, ARuntimeFileThatCannotBeMadeFallsBackToTheTemporaryFolderAndSaysSo) {
    std::vector<std::string> logged;
    setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
    const fs::path missing = runtime_ / "gone";
    ScopedEnv env("XDG_RUNTIME_DIR", missing.c_str());
    InstanceLock lock;
    const Outcome outcome = lock.acquire();
    setLogSink(nullptr);
    ASSERT_EQ(outcome, Outcome::acquired);
    EXPECT_EQ(lock.heldPath(), fallback_);
    EXPECT_EQ(InstanceLock::holderPid(), getpid());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("cannot open the instance lock " + (missing / "corvane.lock").string()),
              std::string::npos)
        << logged[0];
    EXPECT_NE(logged[0].find("trying " + fallback_.string()), std::string::npos) << logged[0];
}

// Two instances whose environments send them to different lock files still exclude each other: the
// holder sits in a child process, the contender is this one.
TEST_F(InstanceLockTest, AHolderAtEitherLocationKeepsOutEveryOtherInstance) {
    struct Case {
        const char* what;
        const char*
            holderRuntime;  // "ok": the runtime folder, "missing": one that does not exist, null: unset
        const char* contenderRuntime;
        Outcome expected;
    };
    const std::vector<Case> cases = {
        {"both in the runtime folder", "ok", "ok", Outcome::heldByAnother},
        {"both fell back", "missing", "missing", Outcome::heldByAnother},
        {"holder fell back, contender in the runtime folder", "missing", "ok", Outcome::heldByAnother},
        {"holder without a runtime folder", nullptr, "ok", Outcome::heldByAnother},
    };
    const fs::path missing = runtime_ / "gone";
    auto runtimeFor = [&](const char* which) -> std::optional<std::string> {
        if (which == nullptr) return std::nullopt;
        return std::string(which) == "ok" ? runtime_.string() : missing.string();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The holder on a data folder of its own: only these locations can keep the contender out.
        const pid_t holder = testing::spawnLockHolder(
            testing::LockHolderRequest::instanceLock(runtimeFor(c.holderRuntime), otherData_.string()));
        ASSERT_GT(holder, 0);
        {
            const auto runtime = runtimeFor(c.contenderRuntime);
            ScopedEnv env("XDG_RUNTIME_DIR", runtime ? runtime->c_str() : nullptr);
            setLogSink([](LogStream, std::string_view) {});
            InstanceLock contender;
            EXPECT_EQ(contender.acquire(), Outcome::heldByAnother);
            setLogSink(nullptr);
            EXPECT_EQ(InstanceLock::holderPid(), holder);
        }
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
        fs::remove(runtime_ / "corvane.lock");
        fs::remove(fallback_);
    }
}

// One data folder has one writer whatever the runtime folders say; another data folder is another
// profile, which a holder on it does not keep out.
TEST_F(InstanceLockTest, TheDataFolderKeepsOutAnInstanceWithAnotherRuntimeFolder) {
    const fs::path holderRuntime = root_ / "holder-runtime";
    fs::create_directory(holderRuntime);
    struct Case {
        const char* what;
        bool sameDataFolder;
        Outcome expected;
    };
    for (const Case& c : {Case{"the same data folder", true, Outcome::heldByAnother},
                          Case{"another data folder", false, Outcome::acquired}}) {
        SCOPED_TRACE(c.what);
        const pid_t holder = testing::spawnLockHolder(testing::LockHolderRequest::instanceLock(
            holderRuntime.string(), c.sameDataFolder ? data_.string() : otherData_.string()));
        ASSERT_GT(holder, 0);
        {
            InstanceLock contender;
            EXPECT_EQ(contender.acquire(), c.expected);
            EXPECT_EQ(InstanceLock::holderPid(), c.sameDataFolder ? holder : getpid());
        }
        EXPECT_EQ(InstanceLock::dataFolderLockPath(), data_ / "CorvaneMenuBar" / "corvane.lock");
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
    }
}

// Anything in the data folder's lock's place that is no lock file of ours (a link to a file of the
// user's, a link that leads nowhere, a FIFO, a folder, a second name of the user's file, a file of the
// user's put there) is moved aside in the data folder as it is, as the data files are, and a regular lock
// is made there: it keeps out an instance of another session (its own runtime and temporary folders), and
// the user's file is never written, emptied or touched through a link, while the lock is held or after.
TEST_F(InstanceLockTest, AnythingButALockFileOfOursInTheDataFoldersLockIsMovedAsideAndTheLockMadeAnew) {
    const fs::path folder = data_ / "CorvaneMenuBar";
    const fs::path lockFile = folder / "corvane.lock";
    const fs::path usersFile = root_ / "the user's file";
    const std::string usersWords = "the user's own words\n";
    const fs::path otherRuntime = root_ / "other-runtime";
    const fs::path otherTmp = root_ / "other-tmp";
    fs::create_directory(otherRuntime);
    fs::create_directory(otherTmp);
    enum class Kind { linkToAFile, danglingLink, fifo, folder, secondName, usersFilePutThere };
    struct Case {
        const char* what;
        Kind kind;
        fs::file_type keptAs;
    };
    for (const Case& c :
         {Case{"a link to a file", Kind::linkToAFile, fs::file_type::symlink},
          Case{"a link that leads nowhere", Kind::danglingLink, fs::file_type::symlink},
          Case{"a FIFO", Kind::fifo, fs::file_type::fifo},
          Case{"a folder", Kind::folder, fs::file_type::directory},
          Case{"a second name of the user's file", Kind::secondName, fs::file_type::regular},
          Case{"a file of the user's put there", Kind::usersFilePutThere, fs::file_type::regular}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        ASSERT_TRUE(writeFileAtomically(usersFile, usersWords));
        switch (c.kind) {
            case Kind::linkToAFile:
                fs::create_symlink(usersFile, lockFile);
                break;
            case Kind::danglingLink:
                fs::create_symlink(root_ / "nowhere", lockFile);
                break;
            case Kind::fifo:
                ASSERT_EQ(::mkfifo(lockFile.c_str(), 0600), 0);
                break;
            case Kind::folder:
                fs::create_directory(lockFile);
                break;
            case Kind::secondName:
                fs::create_hard_link(usersFile, lockFile);
                break;
            case Kind::usersFilePutThere:
                ASSERT_TRUE(writeFileAtomically(lockFile, usersWords));
                break;
        }
        std::vector<std::string> logged;
        std::vector<fs::path> keptAside;
        {
            setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
            InstanceLock lock;
            const Outcome outcome = lock.acquire();
            setLogSink(nullptr);
            ASSERT_EQ(outcome, Outcome::acquired);
            EXPECT_EQ(fs::symlink_status(lockFile).type(), fs::file_type::regular);
            EXPECT_EQ(readWholeFile(lockFile), std::to_string(getpid()) + "\n");
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path().filename().string().rfind("corvane.lock.unusable-", 0) == 0)
                    keptAside.push_back(entry.path());
            ASSERT_EQ(keptAside.size(), 1u);
            EXPECT_EQ(fs::symlink_status(keptAside[0]).type(), c.keptAs);
            EXPECT_EQ(readWholeFile(usersFile), usersWords);
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_NE(logged[0].find("kept it as " + keptAside[0].string()), std::string::npos) << logged[0];

            EXPECT_EQ(inChild([&] {
                          ScopedEnv runtime("XDG_RUNTIME_DIR", otherRuntime.c_str());
                          ScopedEnv tmp("TMPDIR", otherTmp.c_str());
                          setLogSink([](LogStream, std::string_view) {});
                          InstanceLock second;
                          return second.acquire() == Outcome::heldByAnother ? 0 : 1;
                      }),
                      0);
        }
        // Released: the lock it made is emptied, never the user's file.
        EXPECT_EQ(readWholeFile(usersFile), usersWords);
        if (c.keptAs == fs::file_type::regular) {
            EXPECT_EQ(readWholeFile(keptAside[0]), usersWords);
        }
    }
}

// At the runtime folder and at the temporary folder alike, a file of ours in the lock's place that is no
// lock file (a second name of the user's file, a file of the user's put there) is moved aside beside it as
// it is, and the lock made anew there: the user's file keeps its words while the lock is held and after.
TEST_F(InstanceLockTest, AFileOfOursThatIsNoLockAtASessionLocationIsMovedAsideAndNeverWritten) {
    const fs::path usersFile = root_ / "the user's notes";
    const std::string usersWords = "notes of the user\n";
    struct Case {
        const char* what;
        bool atTheFallback;  // the runtime folder missing, so the temporary folder's lock is used
        bool secondName;     // else the user's file itself is put there
    };
    for (const Case& c : {Case{"a second name at the runtime folder", false, true},
                          Case{"the user's file at the runtime folder", false, false},
                          Case{"a second name at the temporary folder", true, true},
                          Case{"the user's file at the temporary folder", true, false}}) {
        SCOPED_TRACE(c.what);
        const fs::path lockFile = c.atTheFallback ? fallback_ : runtime_ / "corvane.lock";
        fs::remove_all(lockFile.parent_path());
        fs::create_directories(lockFile.parent_path());
        ASSERT_TRUE(writeFileAtomically(usersFile, usersWords));
        if (c.secondName) {
            fs::create_hard_link(usersFile, lockFile);
        } else {
            fs::rename(usersFile, lockFile);
        }
        const fs::path missing = root_ / "gone";
        ScopedEnv env("XDG_RUNTIME_DIR", c.atTheFallback ? missing.c_str() : runtime_.c_str());
        std::vector<std::string> logged;
        std::vector<fs::path> keptAside;
        {
            setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
            InstanceLock lock;
            const Outcome outcome = lock.acquire();
            setLogSink(nullptr);
            ASSERT_EQ(outcome, Outcome::acquired);
            EXPECT_EQ(lock.heldPath(), lockFile);
            EXPECT_EQ(readWholeFile(lockFile), std::to_string(getpid()) + "\n");
            for (const auto& entry : fs::directory_iterator(lockFile.parent_path()))
                if (entry.path().filename().string().rfind(lockFile.filename().string() + ".unusable-", 0) ==
                    0)
                    keptAside.push_back(entry.path());
            ASSERT_EQ(keptAside.size(), 1u);
            EXPECT_EQ(readWholeFile(keptAside[0]), usersWords);
            const auto said = std::count_if(logged.begin(), logged.end(), [&](const std::string& line) {
                return line.find("kept it as " + keptAside[0].string()) != std::string::npos;
            });
            EXPECT_EQ(said, 1) << ::testing::PrintToString(logged);
        }
        EXPECT_EQ(readWholeFile(keptAside[0]), usersWords);
        if (c.secondName) {
            EXPECT_EQ(readWholeFile(usersFile), usersWords);
        }
        fs::remove(usersFile);
    }
}

// Another user's file at a lock's place (anyone can put one in a shared temporary folder, and lock it) is
// neither written, moved nor counted as a holder: that location is passed over, the next one used, and a
// data folder whose lock is another user's is not run on.
TEST_F(InstanceLockTest, AnotherUsersFileAtALockIsLeftAsItIsAndKeepsNobodyOut) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a file of another user needs root";
    constexpr uid_t kOtherUser = 54321;
    const std::string theirWords = "another user's words\n";
    enum class Where { fallback, runtime, dataFolder };
    struct Case {
        const char* what;
        Where where;
        bool runtimeUsable;
        bool theyHoldIt;  // locked by them
        Outcome expected;
        const char* heldAt;  // "runtime", "fallback" or null
    };
    const Case cases[] = {
        {"at the temporary folder, held by them", Where::fallback, true, true, Outcome::acquired, "runtime"},
        {"at the temporary folder, the only location", Where::fallback, false, false, Outcome::unavailable,
         nullptr},
        {"at the runtime folder", Where::runtime, true, false, Outcome::acquired, "fallback"},
        {"at the data folder", Where::dataFolder, true, false, Outcome::dataFolderUnavailable, nullptr},
    };
    const fs::path missing = root_ / "gone";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& folder : {runtime_, tmp_, data_}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
        const fs::path theirs = c.where == Where::fallback  ? fallback_
                                : c.where == Where::runtime ? runtime_ / "corvane.lock"
                                                            : InstanceLock::dataFolderLockPath();
        fs::create_directories(theirs.parent_path());
        ASSERT_TRUE(writeFileAtomically(theirs, theirWords,
                                        fs::perms::owner_read | fs::perms::owner_write |
                                            fs::perms::others_read | fs::perms::others_write));
        ASSERT_EQ(::chown(theirs.c_str(), kOtherUser, kOtherUser), 0);
        const int theirLock = ::open(theirs.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(theirLock, 0);
        if (c.theyHoldIt) {
            ASSERT_EQ(::flock(theirLock, LOCK_EX | LOCK_NB), 0);
        }
        ScopedEnv env("XDG_RUNTIME_DIR", c.runtimeUsable ? runtime_.c_str() : missing.c_str());
        {
            setLogSink([](LogStream, std::string_view) {});
            InstanceLock lock;
            const Outcome outcome = lock.acquire();
            setLogSink(nullptr);
            EXPECT_EQ(outcome, c.expected);
            if (c.heldAt) {
                EXPECT_EQ(lock.heldPath(),
                          std::string(c.heldAt) == "runtime" ? runtime_ / "corvane.lock" : fallback_);
            }
            if (outcome == Outcome::dataFolderUnavailable) {
                EXPECT_NE(lock.failure().find("belongs to another user"), std::string::npos)
                    << lock.failure();
            }
        }
        ::close(theirLock);
        EXPECT_EQ(readWholeFile(theirs), theirWords);
        struct stat info {};
        ASSERT_EQ(::stat(theirs.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kOtherUser);
        for (const auto& folder : {runtime_, tmp_, InstanceLock::dataFolderLockPath().parent_path()})
            for (const auto& entry : fs::directory_iterator(folder))
                EXPECT_EQ(entry.path().filename().string().find("unusable"), std::string::npos)
                    << entry.path();
    }
}

// An instance that cannot lock its data folder does not run on it, whatever its other locations say: an
// instance of another session could be writing that folder unseen. It says why, and takes no other lock.
TEST_F(InstanceLockTest, AnInstanceThatCannotLockItsDataFolderTakesNoLockAndSaysWhy) {
    ASSERT_TRUE(writeFileAtomically(data_, "a file where the data home should be"));
    setLogSink([](LogStream, std::string_view) {});
    InstanceLock lock;
    const Outcome outcome = lock.acquire();
    setLogSink(nullptr);
    EXPECT_EQ(outcome, Outcome::dataFolderUnavailable);
    EXPECT_FALSE(lock.isHeld());
    EXPECT_NE(lock.failure().find((data_ / "CorvaneMenuBar" / "corvane.lock").string()), std::string::npos)
        << lock.failure();
    EXPECT_FALSE(fs::exists(runtime_ / "corvane.lock"));
}

// The data folder is settled before the lock's file makes it: an older folder is moved while no current
// one exists, under a lock of the data home that starts at the same moment wait on, gone afterwards.
TEST_F(InstanceLockTest, TheDataFolderIsSettledBeforeTheLockMakesIt) {
    const fs::path current = data_ / "CorvaneMenuBar";
    const fs::path older = data_ / "VossaMenuBar";
    const fs::path settling = data_ / ".corvane-data-folder.lock";
    for (const bool olderExists : {true, false}) {
        SCOPED_TRACE(olderExists ? "an older folder" : "no older folder");
        fs::remove_all(data_);
        if (olderExists) fs::create_directories(older);
        bool currentExisted = true;
        bool settlingHeld = false;
        {
            InstanceLock lock([&] {
                currentExisted = fs::exists(current);
                settlingHeld =
                    fs::exists(settling) && inChild([&] {
                                                const int fd = ::open(settling.c_str(), O_RDONLY);
                                                return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 ? 0 : 1;
                                            }) == 0;
                if (olderExists) fs::rename(older, current);
            });
            ASSERT_EQ(lock.acquire(), Outcome::acquired);
            EXPECT_FALSE(currentExisted);
            EXPECT_EQ(settlingHeld, olderExists);
            EXPECT_FALSE(fs::exists(settling));
            EXPECT_TRUE(fs::exists(current / "corvane.lock"));
        }
    }
}

// The lock the data folder is settled under is removed once it is settled: a file of the user's found at
// its name (a second name of the user's file, or the file itself put there) is moved aside as it is
// instead, the settling still runs under a lock of its own, and nothing of the user's is removed.
TEST_F(InstanceLockTest, AFileOfTheUsersWhereTheSettlingLockGoesIsKeptAsideNeverRemoved) {
    const fs::path older = data_ / "VossaMenuBar";
    const fs::path settling = data_ / ".corvane-data-folder.lock";
    const fs::path usersFile = root_ / "the user's list";
    const std::string usersWords = "a list of the user's\n";
    for (const bool secondName : {true, false}) {
        SCOPED_TRACE(secondName ? "a second name of the user's file" : "the user's file put there");
        fs::remove_all(data_);
        fs::create_directories(older);
        ASSERT_TRUE(writeFileAtomically(usersFile, usersWords));
        if (secondName) {
            fs::create_hard_link(usersFile, settling);
        } else {
            fs::rename(usersFile, settling);
        }
        bool settlingHeld = false;
        {
            setLogSink([](LogStream, std::string_view) {});
            InstanceLock lock([&] {
                settlingHeld = inChild([&] {
                                   const int fd = ::open(settling.c_str(), O_RDONLY);
                                   return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 ? 0 : 1;
                               }) == 0;
                fs::rename(older, data_ / "CorvaneMenuBar");
            });
            const Outcome outcome = lock.acquire();
            setLogSink(nullptr);
            ASSERT_EQ(outcome, Outcome::acquired);
        }
        EXPECT_TRUE(settlingHeld);
        EXPECT_FALSE(fs::exists(settling));
        std::vector<fs::path> keptAside;
        for (const auto& entry : fs::directory_iterator(data_))
            if (entry.path().filename().string().rfind(".corvane-data-folder.lock.unusable-", 0) == 0)
                keptAside.push_back(entry.path());
        ASSERT_EQ(keptAside.size(), 1u);
        EXPECT_EQ(readWholeFile(keptAside[0]), usersWords);
        if (secondName) {
            EXPECT_EQ(readWholeFile(usersFile), usersWords);
        }
        fs::remove(usersFile);
    }
}

TEST(InstanceLockPathTest, RuntimeFolderElsePerUserFileInTmp) {
    ScopedEnv tmp("TMPDIR", nullptr);
    const fs::path fallback = "/tmp/corvane-" + std::to_string(getuid()) + ".lock";
    struct Case {
        const char* runtimeDir;
        fs::path expected;
    };
    for (const Case& c : {Case{"/run/user/1234", "/run/user/1234/corvane.lock"}, Case{nullptr, fallback},
                          Case{"", fallback}, Case{"relative/dir", fallback}}) {
        ScopedEnv env("XDG_RUNTIME_DIR", c.runtimeDir);
        EXPECT_EQ(InstanceLock::lockPath(), c.expected) << (c.runtimeDir ? c.runtimeDir : "(unset)");
        const std::vector<fs::path> expectedPaths = c.expected == fallback
                                                        ? std::vector<fs::path>{fallback}
                                                        : std::vector<fs::path>{c.expected, fallback};
        EXPECT_EQ(InstanceLock::lockPaths(), expectedPaths);
    }
}

// Counts the quit events the application receives, whoever sent or posted them.
class QuitCounter : public QObject {
  public:
    QuitCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~QuitCounter() override { QCoreApplication::instance()->removeEventFilter(this); }

    int count = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) ++count;
        return false;
    }
};

class QtApplicationTest : public ::testing::Test {
  protected:
    QtApplicationTest() : qt(testing::ensureQApplication()) {}

    // Runs the application's event loop until something quits it; a stuck loop is ended after five
    // seconds with exit code 99 so the test fails instead of hanging.
    int runLoop() {
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        safety.start(5000);
        return QApplication::exec();
    }

    QApplication& qt;
};

// The quit is known to have been asked when the signal came, not when the loop got to it.
TEST_F(QtApplicationTest, TerminationSignalsTakeTheOrderlyWayOut) {
    const auto monotonicSeconds = [] {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
    };
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        QtApplication app(qt);
        EXPECT_EQ(app.secondsSinceQuitWasAsked(), 0.0);
        int handlerRuns = 0;
        double askedAt = 0;
        app.setWillTerminateHandler([&] {
            ++handlerRuns;
            askedAt = monotonicSeconds() - app.secondsSinceQuitWasAsked();
        });
        const double before = monotonicSeconds();
        ASSERT_EQ(raise(signal), 0);  // the process survives: the signal only wakes the loop
        const double raised = monotonicSeconds();
        EXPECT_EQ(handlerRuns, 0);  // nothing runs inside the signal handler
        // The main thread busy with other work for a while before the loop reads the signal.
        while (monotonicSeconds() < raised + 0.05) {
        }
        EXPECT_EQ(runLoop(), 0) << strsignal(signal);
        EXPECT_EQ(handlerRuns, 1) << strsignal(signal);
        // A millisecond of slack for the sums' rounding; the handler itself ran 50 ms later at least.
        EXPECT_GE(askedAt, before - 1e-3) << strsignal(signal);
        EXPECT_LE(askedAt, raised + 1e-3) << strsignal(signal);
    }
}

TEST_F(QtApplicationTest, TerminateRunsTheHandlerOnceThenLeavesTheLoop) {
    QtApplication app(qt);
    int handlerRuns = 0;
    app.setWillTerminateHandler([&] { ++handlerRuns; });
    app.terminate();
    app.terminate();
    EXPECT_EQ(handlerRuns, 0);  // terminate only posts the quit
    EXPECT_EQ(runLoop(), 0);
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_TRUE(app.hasTerminated());
}

TEST_F(QtApplicationTest, AQuitFromElsewhereAlsoRunsTheHandler) {
    QtApplication app(qt);
    int handlerRuns = 0;
    app.setWillTerminateHandler([&] { ++handlerRuns; });
    QTimer::singleShot(0, &app, [] { QCoreApplication::quit(); });
    EXPECT_EQ(runLoop(), 0);
    EXPECT_EQ(handlerRuns, 1);
}

TEST_F(QtApplicationTest, ClosingTheLastWindowDoesNotQuit) {
    QtApplication app(qt);
    app.setActivationPolicy(ActivationPolicy::accessory);
    EXPECT_EQ(app.activationPolicy(), ActivationPolicy::accessory);
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());

    bool handlerRan = false;
    app.setWillTerminateHandler([&] { handlerRan = true; });
    QWidget window;
    window.show();
    QuitCounter quits;
    // Qt posts its automatic quit while the last window closes, so the block posted right after the
    // close comes after such a quit. Both are scoped to the window so they cannot outlive the test.
    QTimer::singleShot(0, &window, [&] {
        window.close();
        QTimer::singleShot(0, &window, [] { QCoreApplication::exit(7); });
    });
    EXPECT_EQ(runLoop(), 7);
    EXPECT_EQ(quits.count, 0);
}

TEST_F(QtApplicationTest, ActivateBringsBackAndFocusesOurMinimizedWindow) {
    QtApplication app(qt);
    QWidget window;
    window.resize(200, 100);
    window.showMinimized();
    ASSERT_TRUE(waitUntil([&] { return window.isMinimized() && QApplication::activeWindow() == nullptr; }));

    app.activateIgnoringOtherApps();
    EXPECT_TRUE(waitUntil([&] { return !window.isMinimized() && QApplication::activeWindow() == &window; }));
}

TEST_F(QtApplicationTest, ArgumentsAndEnvironmentComeFromTheProcess) {
    QtApplication app(qt);
    std::vector<std::string> arguments = app.arguments();
    ASSERT_FALSE(arguments.empty());
    EXPECT_EQ(arguments.front(), QCoreApplication::arguments().front().toStdString());
    ScopedEnv set("CORVANE_TEST_VARIABLE", "value with spaces");
    EXPECT_EQ(app.environment("CORVANE_TEST_VARIABLE"), "value with spaces");
    ScopedEnv unset("CORVANE_TEST_VARIABLE", nullptr);
    EXPECT_FALSE(app.environment("CORVANE_TEST_VARIABLE").has_value());
}

}  // namespace
}  // namespace corvane
