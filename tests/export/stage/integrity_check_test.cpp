// The folder check at the end of the export stage.
#include <gtest/gtest.h>

#include "export/stage/integrity_check.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::stage {
namespace {
namespace fs = std::filesystem;

// Returns a reference into the given check, so that object must outlive the result; don't pass a
// temporary. If a label occurs twice, the first one wins. An unknown label throws and names
// itself, which fails the test with a readable message.
const IntegrityItem& item(const IntegrityCheck& check, const std::string& label) {
    for (const auto& i : check.checks)
        if (i.label == label) return i;
    throw std::runtime_error("no item " + label);
}

TEST(IntegrityCheck, JudgesEveryListedPathAndTheScreenshots) {
    testing::TempFolder temp("tkv-stage");
    const fs::path dir = temp.path();
    // The four characters written here are the "4 bytes" expected below. The next file is empty
    // and must fail although it exists.
    const fs::path pdf = temp.file("Archive.pdf", "%PDF");
    const fs::path empty = temp.file("Archive.md", "");
    fs::create_directories(dir / "assets/images");
    fs::create_directories(dir / "visual_pages");
    const fs::path shot = temp.file("visual_pages/page_0001.png", "");  // size is not tested for screenshots

    OutputFiles files;
    files.set("visual_pdf", pdf);
    files.set("structured_markdown_archive", empty);
    files.set("assets_images_dir", dir / "assets/images");
    // Two entries without a path get different verdicts: effective_settings is optional and
    // passes, while run_state is required and fails. The capture_log entry covers the third case,
    // a path with no file behind it.
    files.set("effective_settings", std::nullopt);
    files.set("run_state", std::nullopt);
    files.set("capture_log", dir / "missing.txt");
    const IntegrityCheck check = verify_archive_outputs(files, {shot}, dir);

    struct Expect {
        const char* label;
        bool ok;
        std::string detail;
    };
    // The order matters: first the entries as they were set above, then the three screenshot
    // checks that are added at the end.
    const Expect expected[] = {
        {"visual_pdf", true, "Archive.pdf (4 bytes)"},
        {"structured_markdown_archive", false, "Archive.md (0 bytes)"},
        {"assets_images_dir", true, "images directory"},
        {"effective_settings", true, "optional / not configured"},
        {"run_state", false, "missing path"},
        {"capture_log", false, "missing: " + (dir / "missing.txt").string()},
        {"visual_pages_dir", true, (dir / "visual_pages").string()},
        {"visual_pages_count", true, "1 page image(s)"},
        {"visual_page_files", true, "all image files exist"},
    };
    // This must stop the test on a mismatch, because the loop uses the same index for both lists
    // and could read past the end of expected.
    ASSERT_EQ(check.checks.size(), std::size(expected));
    for (std::size_t i = 0; i < check.checks.size(); ++i) {
        EXPECT_EQ(check.checks[i].label, expected[i].label);
        EXPECT_EQ(check.checks[i].ok, expected[i].ok) << expected[i].label;
        EXPECT_EQ(check.checks[i].detail, expected[i].detail);
    }
    EXPECT_FALSE(check.ok());
    EXPECT_EQ(to_json(check)["status"], "warning");

    std::vector<std::string> lines;
    print_archive_output_check(check, Log::to_vector(lines));
    // The three extra lines are the blank one, the heading and the status; after them comes one
    // line for each item.
    ASSERT_EQ(lines.size(), 3 + check.checks.size());
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "[CHECK] Archive output integrity:");
    EXPECT_EQ(lines[2], "  STATUS: warning");
    EXPECT_EQ(lines[3], "  [OK] visual_pdf: Archive.pdf (4 bytes)");
    EXPECT_EQ(lines[4], "  [WARN] structured_markdown_archive: Archive.md (0 bytes)");
}

// None of the seven files or their folder exists. The count still passes because it looks at the
// length of the list, while the file check fails and its detail stops after five paths.
TEST(IntegrityCheck, NamesTheFirstFiveMissingScreenshotsOnly) {
    testing::TempFolder temp("tkv-stage");
    std::vector<fs::path> shots;
    for (int i = 1; i <= 7; ++i)
        shots.push_back(temp.path() / ("visual_pages/page_000" + std::to_string(i) + ".png"));
    const IntegrityCheck check = verify_archive_outputs({}, shots, temp.path());
    EXPECT_FALSE(item(check, "visual_pages_dir").ok);
    EXPECT_TRUE(item(check, "visual_pages_count").ok);
    const auto& files = item(check, "visual_page_files");
    EXPECT_FALSE(files.ok);
    EXPECT_EQ(files.detail, shots[0].string() + "; " + shots[1].string() + "; " + shots[2].string() + "; " +
                                shots[3].string() + "; " + shots[4].string());

    // With no screenshots the verdicts swap: the count fails at 0, but the file check passes
    // because no listed file is missing.
    const IntegrityCheck none = verify_archive_outputs({}, {}, temp.path());
    EXPECT_FALSE(item(none, "visual_pages_count").ok);
    EXPECT_EQ(item(none, "visual_pages_count").detail, "0 page image(s)");
    EXPECT_TRUE(item(none, "visual_page_files").ok);
}

}  // namespace
}  // namespace tkv::stage
