#include "support/platform/process.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/fixtures/temp_folder.hpp"
#include "support/platform/folders.hpp"

namespace tkv::platform {
namespace {

TEST(Process, PassesArgumentsVerbatimWithoutAShell) {
    const auto r = run_process({"printf", "%s|", "-dash", "$HOME", "a b;echo x"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "-dash|$HOME|a b;echo x|");
}

TEST(Process, FeedsInputAndCapturesBothStreams) {
    ProcessOptions options;
    options.stdin_data = std::string(300000, 'x');
    const auto r = run_process({"wc", "-c"}, options);
    EXPECT_EQ(std::stoi(r.out), 300000);
    const auto e = run_process({"sh", "-c", "echo oops >&2; exit 3"});
    EXPECT_EQ(e.exit_code, 3);
    EXPECT_EQ(e.err, "oops\n");
}

TEST(Process, TimeLimitKillsTheWholeGroup) {
    ProcessOptions options;
    options.timeout = std::chrono::milliseconds(300);
    const auto start = std::chrono::steady_clock::now();
    const auto r = run_process({"sh", "-c", "sleep 30 & sleep 30"}, options);
    EXPECT_TRUE(r.timed_out);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(Process, MissingProgramIsAnEngineError) {
    EXPECT_THROW(run_process({"tkv-no-such-program"}), EngineError);
    EXPECT_FALSE(find_program("tkv-no-such-program"));
    EXPECT_TRUE(find_program("sh"));
}

TEST(ChildProcess, TalksInLinesAndDiesWithItsOwner) {
    int pid = 0;
    {
        ChildProcess child({"cat"});
        pid = child.pid();
        ASSERT_TRUE(child.write("hello\nworld\n"));
        EXPECT_EQ(child.read_line(std::chrono::seconds(5)), "hello");
        // It answered, so it runs the program it was started with.
        EXPECT_TRUE(process_exists(pid));
        EXPECT_EQ(process_program(pid).filename(), "cat");
        EXPECT_EQ(child.read_line(std::chrono::seconds(5)), "world");
        EXPECT_THROW(child.read_line(std::chrono::milliseconds(50)), EngineError);
    }
    EXPECT_NE(::kill(pid, 0), 0);  // reaped and gone
    EXPECT_FALSE(process_exists(pid));
    EXPECT_TRUE(process_program(pid).empty());
    // The first process exists though it is not ours to signal; no number names none.
    EXPECT_TRUE(process_exists(1));
    EXPECT_FALSE(process_exists(0));
    EXPECT_FALSE(process_exists(-1));
}

namespace fs = std::filesystem;

// One field of /proc/<pid>/stat after the command name: 1 is the state, 2 the parent.
std::string stat_field(int pid, int field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string value;
    for (int i = 0; i < field; ++i) rest >> value;
    return value;
}

// A viewer that stays open: it notes its id, then waits as an application would.
fs::path staying_opener(const tkv::testing::TempFolder& folder) {
    const fs::path script = folder.file("opener", "#!/bin/sh\necho $$ > \"$0.pid\"\nexec sleep 300\n");
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

int wait_for_pid(const fs::path& script) {
    const fs::path pid_file = script.string() + ".pid";
    for (int i = 0; i < 1000 && !fs::exists(pid_file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(pid_file);
    int pid = 0;
    in >> pid;
    return pid;
}

TEST(StartDetached, TheProgramOutlivesItsStarterInASessionOfItsOwn) {
    const tkv::testing::TempFolder folder("tkv-detached");
    const fs::path script = staying_opener(folder);
    // A descriptor of ours that a careless start would hand on (as the X connection was).
    const int ours = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(ours, 0);
    // The starter is a program of its own that ends right after the start, as ours does
    // when the user closes it.
    const pid_t starter = ::fork();
    ASSERT_GE(starter, 0);
    if (starter == 0) {
        try {
            start_detached({script.string(), "-first argument"});
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(starter, &status, 0), starter);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const int pid = wait_for_pid(script);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::kill(pid, 0), 0) << "the opened program ended with its starter";
    EXPECT_NE(stat_field(pid, 1), "Z");  // not a zombie left by a starter that ended
    EXPECT_NE(::getsid(pid), ::getsid(0)) << "it is in a session of its own";
    EXPECT_NE(::getpgid(pid), ::getpgrp());
    EXPECT_NE(stat_field(pid, 2), std::to_string(starter));
    for (const char* fd : {"0", "1", "2"})
        EXPECT_EQ(fs::read_symlink(fs::path("/proc") / std::to_string(pid) / "fd" / fd), "/dev/null") << fd;
    EXPECT_FALSE(fs::exists(fs::path("/proc") / std::to_string(pid) / "fd" / std::to_string(ours)));
    ::close(ours);
    ::kill(pid, SIGKILL);
}

TEST(StartDetached, LeavesNoChildOfOursAndSaysWhenItCannotStart) {
    const tkv::testing::TempFolder folder("tkv-detached");
    const fs::path script = staying_opener(folder);
    start_detached({script.string()});
    const int pid = wait_for_pid(script);
    ASSERT_GT(pid, 0);
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);  // no child to reap, not even a zombie
    EXPECT_EQ(errno, ECHILD);
    ::kill(pid, SIGKILL);
    EXPECT_THROW(start_detached({"tkv-no-such-program"}), EngineError);
    const fs::path not_a_program = folder.file("plain.txt", "text");
    try {
        start_detached({not_a_program.string()});
        ADD_FAILURE() << "a file that cannot be executed was reported as started";
    } catch (const EngineError& error) {
        EXPECT_NE(std::string(error.what()).find("Could not start"), std::string::npos) << error.what();
    }
}

TEST(StartDetached, HandsBackHowTheProgramEndedWithoutAChildOfOurs) {
    struct Case {
        const char* script;
        int exit_code, signal;
    };
    for (const Case& c : {Case{"exit 0", 0, 0}, Case{"exit 4", 4, 0}, Case{"kill -9 $$", -1, SIGKILL}}) {
        auto ended = std::make_shared<std::promise<ProgramEnd>>();
        auto told = ended->get_future();
        const auto start = std::chrono::steady_clock::now();
        start_detached({"/bin/sh", "-c", c.script},
                       [ended](const ProgramEnd& end) { ended->set_value(end); });
        // The call returns without waiting for the program.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        ASSERT_EQ(told.wait_for(std::chrono::seconds(20)), std::future_status::ready) << c.script;
        const ProgramEnd end = told.get();
        EXPECT_EQ(end.exit_code, c.exit_code) << c.script;
        EXPECT_EQ(end.signal, c.signal) << c.script;
    }
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);  // neither the program nor its watcher is ours
    EXPECT_EQ(errno, ECHILD);
}

TEST(Folders, LocalAppDataFollowsTheVariableElseXdg) {
    ::setenv("LOCALAPPDATA", "/tmp/tkv-local", 1);
    EXPECT_EQ(local_app_data_folder(), "/tmp/tkv-local");
    ::setenv("LOCALAPPDATA", "", 1);
    ::setenv("XDG_DATA_HOME", "/tmp/tkv-xdg", 1);
    EXPECT_EQ(local_app_data_folder(), "/tmp/tkv-xdg");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(local_app_data_folder(), home_folder() / ".local" / "share");
    ::unsetenv("LOCALAPPDATA");
}

TEST(Folders, ExpandsOnlyALeadingTildeOfTheUser) {
    const fs::path home = home_folder();
    const std::vector<std::pair<fs::path, fs::path>> cases = {
        {"~", home}, {"~/", home}, {"~/a/b", home / "a/b"}, {"~user/a", "~user/a"}, {"a/~", "a/~"}, {"", ""}};
    for (const auto& [in, out] : cases) EXPECT_EQ(expand_user(in), out) << in;
    // Without $HOME the password database still names the home folder, so "~" never
    // becomes a folder of that name below the working folder.
    const std::string saved = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::unsetenv("HOME");
    const fs::path expanded = expand_user("~/a");
    if (!saved.empty()) ::setenv("HOME", saved.c_str(), 1);
    EXPECT_TRUE(expanded.is_absolute()) << expanded;
    EXPECT_EQ(expanded.filename(), "a");
}

}  // namespace
}  // namespace tkv::platform
