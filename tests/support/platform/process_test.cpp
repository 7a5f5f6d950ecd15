#include "support/platform/process.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>

#include "support/base/errors.hpp"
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
        EXPECT_EQ(child.read_line(std::chrono::seconds(5)), "world");
        EXPECT_THROW(child.read_line(std::chrono::milliseconds(50)), EngineError);
    }
    EXPECT_NE(::kill(pid, 0), 0);  // reaped and gone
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

}  // namespace
}  // namespace tkv::platform
