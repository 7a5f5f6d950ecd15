#include "support/platform/this_process.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/fixtures/temp_folder.hpp"
#include "support/platform/file_system.hpp"

namespace tkv::platform {
namespace {

// Installed files are found relative to this path, so it must be the real binary,
// not a link to it nor the working folder.
TEST(ThisProcess, ExecutableIsTheRunningTestProgramResolved) {
    const auto self = executable_path();
    ASSERT_TRUE(self.is_absolute()) << self;
    EXPECT_EQ(self.filename(), "tkv_platform_tests");
    EXPECT_TRUE(std::filesystem::is_regular_file(self));
    EXPECT_EQ(self, std::filesystem::canonical(self));
}

TEST(ThisProcess, NamesItselfAndReadsItsEnvironment) {
    EXPECT_EQ(process_id(), static_cast<long long>(::getpid()));
    EXPECT_FALSE(host_name().empty());
    ::setenv("TKV_TEST_VALUE", "a b", 1);
    EXPECT_EQ(environment_value("TKV_TEST_VALUE"), "a b");
    ::unsetenv("TKV_TEST_VALUE");
    EXPECT_EQ(environment_value("TKV_TEST_VALUE"), "");
}

// A stop signal must not end the process: the window polls for it and stops the run
// so that its state is saved.
TEST(ThisProcess, AStopSignalIsNotedInsteadOfEndingTheProcess) {
    catch_stop_signals();
    EXPECT_FALSE(stop_requested());
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(stop_requested());
}

TEST(ThisProcess, EndsAtOnceWithTheStatusGiven) {
    EXPECT_EXIT(end_process_now(3), ::testing::ExitedWithCode(3), "");
}

TEST(FileSystem, APrivateFolderIsTheOwnersAlone) {
    const tkv::testing::TempFolder temp("tkv-private");
    const auto folder = temp.path() / "a" / "profile";
    create_private_folder(folder);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(reported_size(temp.path() / "missing"), std::nullopt);
}

}  // namespace
}  // namespace tkv::platform
