/*
 * Checks the small JSON record that tells how far a run has come, and the errors that can end up
 * in it. write_run_state replaces the whole file at each stage, and describe_error turns an
 * exception into the type and message stored there. ArchiveCancelled is tested here too, since it
 * is one of those exceptions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/archive_cancelled.hpp"
#include "app/run_state.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/json.hpp"
#include "support/fixtures/file_size_limit.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::app {
namespace {
namespace fs = std::filesystem;

TEST(RunState, EachStageReplacesTheRecordAndAnErrorCarriesItsTypeAndMessage) {
    testing::TempFolder tmp;
    // The _technical folder does not exist yet, so the first write has to create it.
    const fs::path path = tmp.path() / "_technical" / "x_run_state.json";
    RunState state;
    state.started_at = "2026-12-29T07:15:00";
    state.source_url = "https://example.org/č";
    state.base_name = "Kestrune_TKV_example.org_x_20261229_071500";
    const std::vector<std::pair<RunStatus, const char*>> stages = {
        {RunStatus::Created, "created"},
        {RunStatus::SettingsSaved, "settings_saved"},
        {RunStatus::CaptureStarted, "capture_started"},
        {RunStatus::CaptureFinished, "capture_finished"},
        {RunStatus::ExportsStarted, "exports_started"},
        {RunStatus::Success, "success"},
        {RunStatus::Cancelled, "cancelled"},
    };
    // Reuses one state and one path, so a stage that was not written would show the word of the
    // stage before.
    for (const auto& [status, word] : stages) {
        state.status = status;
        write_run_state(path, state);
        const Json stored = read_json_file(path);
        EXPECT_EQ(stored["status"], word);
        EXPECT_EQ(stored["source_url"], "https://example.org/č");
        EXPECT_EQ(stored["app_version"], "2.1");
        // The key is left out while there is no error, and is not stored as null.
        EXPECT_FALSE(stored.contains("error"));
        // The time changes from run to run, so just its length is checked: a form like
        // 2026-12-29T07:15:00 has 19 characters.
        EXPECT_EQ(stored["updated_at"].get<std::string>().size(), 19u);
    }
    state.status = RunStatus::Error;
    state.error =
        describe_error(FileError("Could not write the file /x/Archive.pdf (No space left on device)."));
    write_run_state(path, state);
    const Json stored = read_json_file(path);
    EXPECT_EQ(stored["status"], "error");
    EXPECT_EQ(
        dump_json(stored["error"], -1),
        R"({"type":"FileError","message":"Could not write the file /x/Archive.pdf (No space left on device)."})");
}

TEST(RunState, AFailedWriteLeavesThePreviousRecord) {
    testing::TempFolder tmp;
    const fs::path path = tmp.path() / "run_state.json";
    RunState state;
    write_run_state(path, state);
    const std::string before = read_file(path);
    state.status = RunStatus::Error;
    // A message of 5000 characters makes the new record longer than the old one, whose size is the
    // limit below, so the write can't fit.
    state.error = RunError{"EngineError", std::string(5000, 'e')};
    {
        testing::FileSizeLimit full_disk;
        full_disk.apply(before.size());
        EXPECT_THROW(write_run_state(path, state), FileError);
    }
    // A partly written or emptied file would fail here: the earlier record must survive byte for
    // byte.
    EXPECT_EQ(read_file(path), before);
}

// The most specific type has to be named. ArchiveCancelled is also a std::runtime_error, yet must
// not be reported as one. Standard exceptions keep their std:: prefix, while the program's own
// appear without a namespace.
TEST(RunState, ErrorsAreNamedByTheirKind) {
    EXPECT_EQ(describe_error(ArchiveCancelled()).type, "ArchiveCancelled");
    EXPECT_EQ(describe_error(UserError("u")).type, "UserError");
    EXPECT_EQ(describe_error(EngineError("e")).type, "EngineError");
    EXPECT_EQ(describe_error(DepthError("d")).type, "DepthError");
    EXPECT_EQ(describe_error(std::invalid_argument("i")).type, "std::invalid_argument");
    EXPECT_EQ(describe_error(std::runtime_error("r")).message, "r");
}

TEST(ArchiveCancelled, CarriesItsMessageAndTheSurvivingFolder) {
    const ArchiveCancelled plain;
    EXPECT_STREQ(plain.what(), "Archive cancelled by user.");
    EXPECT_EQ(plain.session_dir(), "");
    const ArchiveCancelled with_folder("Archive cancelled by user.", "/out/20261229_071500_x_y");
    EXPECT_EQ(with_folder.session_dir(), "/out/20261229_071500_x_y");
    // Catching it as std::runtime_error works, so code that treats a cancellation apart from other
    // failures must place its ArchiveCancelled handler first.
    try {
        throw with_folder;
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Archive cancelled by user.");
    }
}

}  // namespace
}  // namespace tkv::app
