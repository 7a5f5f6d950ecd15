#include "support/platform/executable.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace tkv::platform {
namespace {

// Installed files are found relative to this path, so it must be the real binary,
// not a link to it nor the working folder.
TEST(Executable, IsTheRunningTestProgramResolved) {
    const auto self = executable_path();
    ASSERT_TRUE(self.is_absolute()) << self;
    EXPECT_EQ(self.filename(), "tkv_platform_tests");
    EXPECT_TRUE(std::filesystem::is_regular_file(self));
    EXPECT_EQ(self, std::filesystem::canonical(self));
}

}  // namespace
}  // namespace tkv::platform
