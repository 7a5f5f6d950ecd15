/*
 * Checks the order in which the lookup picks a Tesseract command: a copy under the program folder,
 * then the configured text, then the environment text, and last the bare name "tesseract". Two of
 * the tests build a LookupPlaces by hand over a temporary folder, so their results don't depend on
 * what the machine has installed. The last one goes through current_lookup_places and the real
 * process environment.
 */
#include "support/tesseract/lookup.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "support/fixtures/temp_folder.hpp"

namespace tkv::tesseract {
namespace {

using tkv::testing::TempFolder;

// Parent folders come first, because an output stream doesn't create them. The file gets no
// execute permission, so the lookups below are satisfied by a path that merely exists.
void touch(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n";
}

TEST(FindTesseractCommand, FollowsTheOrderOfThePlacesItConsults) {
    const TempFolder folder("tkv-tesseract-test");
    const auto installed = folder.path() / "opt/bin/tesseract";
    touch(installed);
    const std::string installed_text = installed.string();
    const std::string missing = (folder.path() / "nowhere/tesseract").string();
    // Same file as `installed` but different text, so a match on the expected value proves the "."
    // step was removed.
    const std::string dotted = (folder.path() / "opt/./bin/tesseract").string();

    struct Case {
        const char* what;
        std::string configured, environment, expected;
    };
    // The missing path under the temporary folder is skipped, whereas "tess-5" and "bin/tesseract"
    // are returned although nothing was created for them.
    const std::vector<Case> cases = {
        {"nothing configured", "", "", "tesseract"},
        {"an existing configured path", installed_text, "", installed_text},
        {"a configured path is normalised", dotted, "", installed_text},
        {"blanks around the configured command", "  " + installed_text + "\t", "", installed_text},
        {"a configured command of blanks counts as empty", "   ", "", "tesseract"},
        {"a missing configured path is passed over", missing, installed_text, installed_text},
        {"a missing environment path is passed over", "", missing, "tesseract"},
        {"a bare environment name is taken untested", "", " tess-5 ", "tess-5"},
        {"a relative environment path is taken untested", missing, "bin/tesseract", "bin/tesseract"},
        {"the configured command comes before the environment", "my-tesseract", installed_text,
         "my-tesseract"},
    };
    for (const auto& c : cases) {
        LookupPlaces places;
        // Nothing is created under "app", so no local copy can win and the two texts or the
        // default decide each case.
        places.program_folder = folder.path() / "app";
        places.environment_command = c.environment;
        EXPECT_EQ(find_tesseract_command(c.configured, places), c.expected) << c.what;
    }
}

TEST(FindTesseractCommand, AProgramLocalCopyWinsOverEverything) {
    const TempFolder folder("tkv-tesseract-test");
    const auto local = folder.path() / "app/tesseract/tesseract";
    const auto installed = folder.path() / "opt/tesseract";
    touch(local);
    touch(installed);
    // The installed copy is both the configured and the environment command, so the local path can
    // only come from the program folder.
    LookupPlaces places{folder.path() / "app", installed.string()};
    EXPECT_EQ(find_tesseract_command(installed.string(), places), local.string());
    // On this system the copy has no ".exe".
    std::filesystem::remove(local);
    touch(folder.path() / "app/tesseract/tesseract.exe");
    EXPECT_EQ(find_tesseract_command("", places), installed.string());
}

TEST(FindTesseractCommand, ReadsTheEnvironmentOfThisProcess) {
    const char* before = std::getenv("TESSERACT_CMD");
    // Copied, because setenv and unsetenv may invalidate the pointer from getenv.
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    ::setenv("TESSERACT_CMD", "  custom-tesseract ", 1);
    // The blanks are still present here: find_tesseract_command trims them, not the reading of the
    // environment.
    EXPECT_EQ(current_lookup_places().environment_command, "  custom-tesseract ");
    EXPECT_EQ(find_tesseract_command(), "custom-tesseract");
    ::unsetenv("TESSERACT_CMD");
    EXPECT_EQ(find_tesseract_command(), "tesseract");
    EXPECT_TRUE(std::filesystem::exists(current_lookup_places().program_folder));
    if (saved) ::setenv("TESSERACT_CMD", saved->c_str(), 1);
}

}  // namespace
}  // namespace tkv::tesseract
