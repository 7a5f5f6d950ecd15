// `cmake --install` into a scratch prefix: what it lays down, and that a program in
// its bin folder runs the browser with the bridge, Node package (and Node) from there.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/base/files.hpp"
#include "support/fixtures/temp_folder.hpp"
#include "support/platform/process.hpp"

namespace tkv {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(InstalledLayout, ProgramsRunFromThePrefixWithTheirBrowserHelpersAndDesktopEntry) {
    const testing::TempFolder scratch("tkv-prefix");
    // The desktop entry names the prefix as the installer saw it: without links.
    const fs::path prefix_path = fs::canonical(scratch.path());
    platform::ProcessOptions install;
    install.timeout = 300s;
    const auto installed = platform::run_process(
        {TKV_CMAKE_COMMAND, "--install", TKV_BINARY_DIR, "--prefix", prefix_path.string()}, install);
    ASSERT_EQ(installed.exit_code, 0) << installed.out << installed.err;

    const fs::path data = prefix_path / "share" / "kestrune-web-archive";
    const fs::path icon = prefix_path / "share/icons/hicolor/scalable/apps/kestrune-web-archive.svg";
    for (const fs::path& file :
         {prefix_path / "bin/kestrune-web-archive", prefix_path / "bin/kestrune-chatgpt-import",
          data / "bridge/tkv_bridge.js", data / "node_modules/playwright-core/package.json", icon})
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    const std::string entry = read_file(prefix_path / "share/applications/kestrune-web-archive.desktop");
    EXPECT_NE(entry.find("\nExec=" + (prefix_path / "bin/kestrune-web-archive").string() + "\n"),
              std::string::npos)
        << entry;
    EXPECT_NE(entry.find("\nIcon=" + icon.string() + "\n"), std::string::npos) << entry;

    // Run from the root folder with no bridge named, as a desktop launcher would.
    const fs::path probe = prefix_path / "bin" / "tkv_install_probe";
    fs::copy_file(fs::path(TKV_BINARY_DIR) / "tests" / "tkv_install_probe", probe);
    platform::ProcessOptions from_root;
    from_root.working_dir = "/";
    from_root.extra_env = {{"TKV_BRIDGE_SCRIPT", ""}};
    from_root.timeout = 120s;
    const auto run = platform::run_process({probe.string(), (prefix_path / "profile").string()}, from_root);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("bridge: " + (data / "bridge/tkv_bridge.js").string() + "\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("title: installed\n"), std::string::npos) << run.out << run.err;
    if (fs::exists(data / "node/bin/node")) {
        EXPECT_NE(run.out.find("node: " + (data / "node/bin/node").string() + "\n"), std::string::npos)
            << run.out;
    }

    const auto help =
        platform::run_process({(prefix_path / "bin/kestrune-chatgpt-import").string(), "--help"}, from_root);
    EXPECT_EQ(help.exit_code, 0) << help.err;
    EXPECT_EQ(help.out.rfind("usage: kestrune-chatgpt-import", 0), 0u) << help.out;
}

}  // namespace
}  // namespace tkv
