/*
 * Checks the release summary built from release_history() and the file it is saved to. The newest
 * release is the front entry, and its status, summary and sections are read from there, so most of
 * the expected text follows the recorded data.
 */
#include <gtest/gtest.h>

#include "app/app_info.hpp"
#include "app/release_notes.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::app {
namespace {
namespace fs = std::filesystem;

TEST(ReleaseNotes, SummaryFollowsTheLayoutOfTheNewestRelease) {
    const std::string summary = get_release_summary_text();
    const auto lines = text::split(summary, "\n");
    // Stops the test here if the text is too short, since the lines below are indexed without a
    // further check.
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[0], "Kestrune Web Archive");
    EXPECT_EQ(lines[1], "Version: 2.1");
    // The build type is empty, so its line is left out.
    EXPECT_EQ(lines[2], "Primary mode: Professional Web Archive");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "Status: " + release_history().front().status);
    EXPECT_EQ(lines[5], release_history().front().summary);
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "Stable capture profile:");
    // The line breaks on both sides make this match a whole bullet line and not part of a longer
    // one.
    EXPECT_NE(summary.find("\n- outputs: pdf, docx, html, markdown\n"), std::string::npos);
    EXPECT_NE(summary.find("\n\nPrevious release:\n- "), std::string::npos);
    // Only this release is recorded: the earlier list is empty and the text ends there.
    EXPECT_EQ(release_history().size(), 1u);
    EXPECT_TRUE(summary.ends_with("\n\nEarlier checkpoints:"));
    // Needs at least one item in each section, because front() on an empty list is undefined.
    for (const auto& section : release_history().front().sections)
        EXPECT_NE(summary.find("\n\n" + section.title + "\n- " + section.items.front()), std::string::npos);
}

TEST(ReleaseNotes, FileHoldsTheSummaryWithOneLineEndAndMissingFoldersFail) {
    testing::TempFolder tmp;
    EXPECT_EQ(release_notes_file_name(), "TKV_RELEASE_NOTES_2.1_.txt");
    const fs::path path = tmp.path() / release_notes_file_name();
    // Shows that saving replaces an existing file and does not append to it.
    write_file_atomic(path, "an older copy that is much longer than nothing");
    EXPECT_EQ(save_release_notes_file(path), path);
    EXPECT_EQ(read_file(path), get_release_summary_text() + "\n");
    // Unlike write_run_state, which makes its folder, this must fail when the parent is missing
    // and must not create it, as the next line confirms.
    EXPECT_THROW(save_release_notes_file(tmp.path() / "missing" / "notes.txt"), FileError);
    EXPECT_FALSE(fs::exists(tmp.path() / "missing"));
}

}  // namespace
}  // namespace tkv::app
