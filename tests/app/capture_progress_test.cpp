/*
 * Checks that the state of a capture, once written, can be read back for a resume, also when the
 * writing was cut short or the files were damaged. The fixture makes a real archive folder; a test
 * writes records, side files, a journal or a snapshot into it, changes some of them, and calls
 * load_capture_progress. What comes back is a ResumeState to compare or a UserError whose sentence
 * is checked. The tests rely on one order: side files and journal lines go to disk before the
 * record that counts them. FileSizeLimit plays the full disk.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "app/archive_names.hpp"
#include "app/capture_progress.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/fixtures/file_size_limit.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::app {
namespace {
namespace fs = std::filesystem;
using testing::TempFolder;

// An archive folder with `pages` screenshots, named as a run names it.
class ArchiveFixture : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture object for each test, so each one starts with its own
    // temporary folder. The title carries a dash and Japanese characters into the names and the
    // record.
    void SetUp() override {
        names = create_archive_folder(tmp.path(), "https://chat.example.com/c/42", "Rozhovor — 会話",
                                      "20261229_071500");
    }

    // Also writes the screenshot files, so the paths in the record exist. Calls with different
    // counts share the same file names: 1 and then 2 leaves two files, and only the returned
    // record tells how many belong to it.
    CaptureProgress progress_with(int pages) {
        CaptureProgress p;
        p.status = ProgressStatus::PageCaptured;
        p.source_url = "https://chat.example.com/c/42";
        p.final_url = "https://chat.example.com/c/42?model=x";
        p.title = "Rozhovor — 会話";
        p.base_name = names.base_name;
        p.capture_settings.requested_scroll_strategy = ScrollStrategy::Auto;
        p.capture_settings.effective_scroll_strategy = ScrollStrategy::ChatContainer;
        p.capture_settings.page_profile = Json{{"chat_message_count", 14}};
        p.capture_settings.max_pages = 0;
        p.capture_direction = CaptureDirection::Down;
        // Grows with the count so that records can be told apart: three pages give 5940, the
        // number the round trip expects.
        p.scroll_top = 1980L * pages;
        p.last_scroll_info = ScrollInfo{.scrollTop = p.scroll_top, .maxScrollTop = 40000, .url = p.final_url};
        for (int i = 1; i <= pages; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "page_%04d.png", i);
            const fs::path image = names.visual_pages_dir() / name;
            // Three letters are enough, as no test here decodes a picture.
            write_file_atomic(image, "png");
            p.image_paths.push_back(image);
        }
        return p;
    }

    // With 0 the "blocks" list is empty but status and mode are still there, so the content itself
    // is not empty.
    static Json rich_with(int blocks) {
        Json rich{{"status", "ok"}, {"mode", "progressive"}, {"blocks", Json::array()}};
        for (int i = 0; i < blocks; ++i)
            rich["blocks"].push_back(Json{{"text_fallback", "blok " + std::to_string(i)}});
        return rich;
    }

    // Sets the age by hand, so which record is newer does not depend on how quickly the test wrote
    // them.
    void set_age(const fs::path& path, int seconds_ago) {
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds_ago));
    }

    TempFolder tmp;
    ArchiveNames names;
};

TEST_F(ArchiveFixture, ProgressSurvivesARoundTripWithItsSideFiles) {
    CaptureProgress p = progress_with(3);
    p.stop_reason = StopReason::ScrollStalled;
    const Json sources = Json::array({Json{{"resolved_src", "https://img.example.com/a.png"}}});
    write_capture_progress(names.capture_progress_path(), p, sources, rich_with(2));

    const Json stored = read_json_file(names.capture_progress_path());
    // The record holds bare file names without folders, which is what lets an archive be moved and
    // still resume.
    EXPECT_EQ(stored["screenshots"], Json::array({"page_0001.png", "page_0002.png", "page_0003.png"}));
    EXPECT_EQ(stored["visual_page_count"], 3);
    EXPECT_EQ(stored["image_source_count"], 1);
    EXPECT_EQ(stored["rich_docx_block_count"], 2);
    EXPECT_EQ(stored["last_scroll_info"]["scrollTop"], 5940);
    EXPECT_TRUE(fs::exists(names.technical_file("_image_sources_progress.json")));
    EXPECT_TRUE(fs::exists(names.technical_file("_rich_docx_progress.json")));

    const ResumeState state = load_capture_progress(names.session_dir);
    EXPECT_FALSE(state.from_snapshot);
    EXPECT_EQ(state.metadata_path, names.capture_progress_path());
    // The time stamp is taken over from the loaded record, as the test has no expected value for
    // it.
    p.updated_at = state.progress.updated_at;
    EXPECT_EQ(state.progress.image_paths, p.image_paths);
    EXPECT_EQ(state.progress.capture_settings, p.capture_settings);
    EXPECT_EQ(state.progress.capture_direction, CaptureDirection::Down);
    EXPECT_EQ(state.progress.stop_reason, StopReason::ScrollStalled);
    EXPECT_EQ(state.progress.scroll_top, 5940);
    EXPECT_EQ(state.progress.last_scroll_info, p.last_scroll_info);
    EXPECT_EQ(state.progress.title, "Rozhovor — 会話");
    EXPECT_EQ(state.progress.final_url, p.final_url);
    EXPECT_EQ(state.progress.base_name, names.base_name);
    EXPECT_EQ(state.visual_page_count, 3);
    // Numbering continues after the last listed page: 3 + 1.
    EXPECT_EQ(state.next_page_number(), 4);
    EXPECT_EQ(state.original_image_sources, sources);
    EXPECT_EQ(state.rich_docx_content, rich_with(2));
    // A stop reason alone does not make the capture finished; the status is still PageCaptured.
    EXPECT_FALSE(state.capture_finished());
}

TEST_F(ArchiveFixture, AMovedFolderStillResumesFromItsNewPlace) {
    write_capture_progress(names.capture_progress_path(), progress_with(2), Json::array(), rich_with(0));
    // Both the parent and the folder's own name change, while the files inside keep the base name
    // from the first run. Loading must therefore not derive file names from the folder's name.
    const fs::path moved = tmp.path() / "elsewhere" / "renamed archive";
    fs::create_directories(moved.parent_path());
    fs::rename(names.session_dir, moved);
    const ResumeState state = load_capture_progress(moved);
    EXPECT_EQ(state.session_dir, moved);
    ASSERT_EQ(state.progress.image_paths.size(), 2u);
    // The path is built from the folder that was passed in and the stored name; the old place no
    // longer exists.
    EXPECT_EQ(state.progress.image_paths[1], moved / "visual_pages" / "page_0002.png");
    EXPECT_TRUE(fs::exists(state.progress.image_paths[1]));
}

TEST_F(ArchiveFixture, SideFilesAreWrittenBeforeTheRecordThatCountsThem) {
    write_capture_progress(names.capture_progress_path(), progress_with(1), Json::array(), rich_with(1));
    // Kept as bytes, so the comparisons below notice any change to the record, not just a changed
    // count.
    const std::string record_before = read_file(names.capture_progress_path());
    // Small side files fit under the limit, the larger record does not: the write
    // stops after the side files, as a kill there would.
    {
        testing::FileSizeLimit full_disk;
        full_disk.apply(200);
        // The second page and the two blocks belong to the write that fails: the blocks reach the
        // disk, the page's entry does not.
        EXPECT_THROW(write_capture_progress(names.capture_progress_path(), progress_with(2), Json::array(),
                                            Json{{"blocks", Json::array({1, 2})}}),
                     FileError);
    }
    EXPECT_EQ(read_file(names.capture_progress_path()), record_before);
    const ResumeState state = load_capture_progress(names.session_dir);
    // Still one page, although the picture of page 2 is already in visual_pages: the record
    // decides, not the folder's contents.
    EXPECT_EQ(state.progress.image_paths.size(), 1u);
    EXPECT_EQ(state.rich_docx_content["blocks"].size(), 2u);  // ahead of the record, never behind

    // A side file too large to write leaves the record as it was.
    {
        testing::FileSizeLimit full_disk;
        full_disk.apply(200);
        // A thousand characters cannot fit into 200 bytes, so this time the failure comes at a
        // side file, before the record's turn.
        const Json big_sources = Json::array({std::string(1000, 's')});
        EXPECT_THROW(write_capture_progress(names.capture_progress_path(), progress_with(3), big_sources,
                                            rich_with(0)),
                     FileError);
    }
    EXPECT_EQ(read_file(names.capture_progress_path()), record_before);
    // A failed write must also clean up its temporary file.
    for (const auto& entry : fs::directory_iterator(names.technical_dir()))
        EXPECT_FALSE(entry.path().extension() == ".tmp") << entry.path();
}

// Two screens written whole, two journalled after them; then what a kill or a
// full disk leaves at each moment of the writing.
TEST_F(ArchiveFixture, AResumeReadsTheJournalLinesThatItsRecordCountsAndItsSideFileLacks) {
    const Json state{{"resume_pending", false}};
    // From here on the side files cover screens 1 and 2 and the journal begins anew; state is what
    // the loader must hand back as merge_state.
    write_capture_checkpoint(names.capture_progress_path(), progress_with(2), Json::array({"a.png"}),
                             rich_with(2), state);
    const fs::path journal = content_journal_path(names.capture_progress_path());
    auto screen = [](int page) { return JournalScreen{page, Json{{"screen", {{"n", page}}}}}; };
    for (int page : {3, 4}) append_journal_line(journal, journal_screen_line(screen(page)));
    // The record now lists four screens, while {1, 2} repeats what the side files hold: one image
    // source and two blocks. The loader has to find screens 3 and 4 in the journal.
    write_progress_record(names.capture_progress_path(), progress_with(4), {1, 2});
    const std::string written = read_file(journal);
    const std::string fifth = journal_screen_line(screen(5));
    struct Case {
        const char* name;
        std::string journal;
        std::vector<int> pages;
        std::size_t unread;  // screens the record lists after the side file that no line holds
    };
    std::string damaged = written;
    // The first newline ends the header line, so the byte after it starts the line of screen 3.
    damaged[damaged.find('\n') + 1] = '#';  // the line of screen 3
    // Each row gives the journal's text, the screens that must be read from it and how many the
    // record lists in vain. Half a line or a whole one for screen 5 changes nothing, because the
    // record stops at 4. In the damaged row, the line of screen 4 is intact but is not used
    // either: reading ends at the first bad line, so that no screen is merged after a gap, and 2
    // stay unread.
    const std::vector<Case> cases = {
        {"as written", written, {3, 4}, 0},
        {"killed while appending the next screen", written + fifth.substr(0, fifth.size() / 2), {3, 4}, 0},
        {"killed before the record counted the next screen", written + fifth, {3, 4}, 0},
        {"a journal of another writing of the side file",
         journal_header_line(1, state) + journal_screen_line(screen(2)),
         {},
         2},
        {"a damaged line", damaged, {}, 2},
        {"no journal", "", {}, 2},
    };
    for (const auto& c : cases) {
        // Only the journal changes from row to row; the record and the side files stay as written
        // above.
        write_file_atomic(journal, c.journal);
        const ResumeState loaded = load_capture_progress(names.session_dir);
        std::vector<int> pages;
        for (const auto& s : loaded.content_journal.screens) {
            pages.push_back(s.page_number);
            EXPECT_EQ(s.content, screen(s.page_number).content) << c.name;
        }
        EXPECT_EQ(pages, c.pages) << c.name;
        EXPECT_EQ(loaded.content_journal.unread_screens, c.unread) << c.name;
        // An ASSERT, since the next two lines dereference the optional. The counts stay 1 and 2 in
        // each row because they describe the side files, not the journal.
        ASSERT_TRUE(loaded.saved_counts) << c.name;
        EXPECT_EQ(loaded.saved_counts->image_sources, 1u) << c.name;
        EXPECT_EQ(loaded.saved_counts->rich_blocks, 2u) << c.name;
        // The merge state is compared only where screens were read; the other rows leave it open.
        if (!pages.empty()) {
            EXPECT_EQ(loaded.content_journal.merge_state, state) << c.name;
        }
        EXPECT_EQ(loaded.rich_docx_content, rich_with(2)) << c.name;  // without the side file's mark
        EXPECT_EQ(loaded.original_image_sources, Json::array({"a.png"})) << c.name;
    }

    // An append that finds the disk full leaves the journal as it was.
    write_file_atomic(journal, written);
    {
        testing::FileSizeLimit full_disk;
        // Ten more bytes are allowed, fewer than the line needs, so the append can begin but not
        // finish. The comparison after it shows that no part of the line stays behind.
        full_disk.apply(written.size() + 10);
        EXPECT_THROW(append_journal_line(journal, fifth), FileError);
    }
    EXPECT_EQ(read_file(journal), written);

    // Written whole, the side files hold everything: the journal is gone, and a
    // stale one left by a kill before its removal is not read.
    write_capture_progress(names.capture_progress_path(), progress_with(4), Json::array(), rich_with(4));
    EXPECT_FALSE(fs::exists(journal));
    // Puts the old journal back to act as the stale one; its lines for screens 3 and 4 would
    // otherwise be merged a second time.
    write_file_atomic(journal, written);
    const ResumeState whole = load_capture_progress(names.session_dir);
    EXPECT_TRUE(whole.content_journal.screens.empty());
    EXPECT_EQ(whole.rich_docx_content, rich_with(4));
}

TEST_F(ArchiveFixture, TheNewestProgressRecordWinsEvenOverANewerSnapshot) {
    // The names sort the other way round from the ages: "a" is the older record at first. This
    // keeps a choice by name from passing as a choice by time.
    const fs::path older = names.technical_dir() / "Kestrune_TKV_a_capture_progress.json";
    const fs::path newer = names.technical_dir() / "Kestrune_TKV_z_capture_progress.json";
    CaptureProgress one = progress_with(1);
    one.base_name = "Kestrune_TKV_z";
    write_capture_progress(newer, one, Json::array(), rich_with(0));
    CaptureProgress two = progress_with(2);
    two.base_name = "Kestrune_TKV_a";
    write_capture_progress(older, two, Json::array(), rich_with(0));
    // Overrides the real order of writing, in which the record called older came last.
    set_age(older, 60);
    set_age(newer, 30);
    // Written just now and with five pages, so it is the newest file of all and easy to recognise
    // if it were picked.
    write_capture_snapshot(names.capture_snapshot_path(), progress_with(5));

    ResumeState state = load_capture_progress(names.session_dir);
    EXPECT_EQ(state.metadata_path, newer);
    // One page belongs to the record called newer; two would mean the other record and five the
    // snapshot.
    EXPECT_EQ(state.progress.image_paths.size(), 1u);

    // Now 90 seconds old against 60, so the answer must change although no content did. The
    // variables keep their names from the first half.
    set_age(newer, 90);
    state = load_capture_progress(names.session_dir);
    EXPECT_EQ(state.metadata_path, older);
    EXPECT_EQ(state.progress.base_name, "Kestrune_TKV_a");
}

TEST_F(ArchiveFixture, ASnapshotAloneResumesAsAFinishedCapture) {
    CaptureProgress p = progress_with(1);
    p.status = ProgressStatus::CaptureRunning;  // the writer marks it finished
    p.stop_reason = StopReason::FullDocument;
    // One picture of the whole document takes the place of numbered screens and still counts as
    // page 1, hence next page 2 below.
    p.image_paths = {names.visual_pages_dir() / "page_0001_full_document.png"};
    write_capture_snapshot(names.capture_snapshot_path(), p);
    const ResumeState state = load_capture_progress(names.session_dir);
    EXPECT_TRUE(state.from_snapshot);
    EXPECT_TRUE(state.capture_finished());
    EXPECT_EQ(state.progress.stop_reason, StopReason::FullDocument);
    EXPECT_EQ(state.next_page_number(), 2);
    // No side files were written with the snapshot, so both contents come back empty and not as an
    // error.
    EXPECT_TRUE(state.original_image_sources.empty());
    EXPECT_TRUE(state.rich_docx_content.empty());
}

TEST_F(ArchiveFixture, UnreadableSideFilesCountAsEmpty) {
    write_capture_progress(names.capture_progress_path(), progress_with(1), Json::array({1}), rich_with(3));
    // One file is cut off in the middle, the other is valid JSON but a list where an object
    // belongs. Each turns into the empty value of its own kind, and the resume goes on with the
    // record alone.
    write_file_atomic(names.technical_file("_image_sources_progress.json"), "[1, 2");
    write_file_atomic(names.technical_file("_rich_docx_progress.json"), "[]");
    const ResumeState state = load_capture_progress(names.session_dir);
    EXPECT_EQ(state.original_image_sources, Json::array());
    EXPECT_EQ(state.rich_docx_content, Json::object());
}

TEST_F(ArchiveFixture, RecordsThatReachOutsideTheArchiveOrAreDamagedAreRefused) {
    struct Case {
        const char* name;
        // Changes one thing in a record that was valid before, so the refusal can have no other
        // cause.
        std::function<void(Json&)> spoil;
        const char* says;
    };
    write_file_atomic(tmp.path() / "outside.png", "not part of the archive");
    // The link lies inside visual_pages and has an ordinary page name, so comparing names is not
    // enough to refuse it; its target has to be looked at.
    fs::create_symlink(tmp.path() / "outside.png", names.visual_pages_dir() / "page_0009.png");
    // The last column is a part of the sentence that the user must see. The scroll rows cover both
    // ends: 1e300 is far beyond any integer type, and -40 lies above the top of the page.
    const std::vector<Case> cases = {
        {"parent path", [](Json& r) { r["screenshots"][0] = "../../secret.png"; }, "outside visual_pages"},
        {"absolute path", [](Json& r) { r["screenshots"][0] = "/etc/passwd"; }, "outside visual_pages"},
        {"dot dot", [](Json& r) { r["screenshots"][0] = ".."; }, "outside visual_pages"},
        {"not a name", [](Json& r) { r["screenshots"][0] = 5; }, "outside visual_pages"},
        {"link out", [](Json& r) { r["screenshots"][0] = "page_0009.png"; }, "outside visual_pages"},
        {"base name", [](Json& r) { r["base_name"] = "../../x"; }, "base name"},
        {"backslash base", [](Json& r) { r["base_name"] = "..\\x"; }, "base name"},
        {"status", [](Json& r) { r["status"] = "half_done"; }, "status"},
        {"settings", [](Json& r) { r["capture_settings"]["image_format"] = "bmp"; }, "image_format"},
        {"list", [](Json& r) { r["screenshots"] = "page_0001.png"; }, "not a list"},
        {"huge scroll", [](Json& r) { r["scroll_top"] = 1e300; },
         "scroll_top 1e+300 is not a scroll position"},
        {"negative scroll", [](Json& r) { r["scroll_top"] = -40; },
         "scroll_top -40 is not a scroll position"},
    };
    const CaptureProgress p = progress_with(1);
    for (const auto& c : cases) {
        // Written anew in each round, so the damage of one row does not carry over to the next.
        write_capture_progress(names.capture_progress_path(), p, Json::array(), rich_with(0));
        Json record = read_json_file(names.capture_progress_path());
        c.spoil(record);
        write_file_atomic(names.capture_progress_path(), dump_json(record));
        try {
            load_capture_progress(names.session_dir);
            // Reports the failure without leaving the loop, so the remaining rows still run. An
            // exception other than UserError is not caught here and fails the test.
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const UserError& e) {
            const std::string message = e.what();
            // The sentence has to name the damaged file as well as the reason.
            EXPECT_NE(message.find(names.capture_progress_path().string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
        }
    }
    // Ends after a comma, like a record that was only partly written.
    write_file_atomic(names.capture_progress_path(), "{\"status\": \"page_captured\", ");
    try {
        load_capture_progress(names.session_dir);
        ADD_FAILURE() << "truncated record accepted";
    } catch (const UserError& e) {
        // rfind with position 0 can match only at the very start, so this tests the beginning of
        // the sentence. What follows the colon is left open.
        EXPECT_EQ(
            std::string(e.what()).rfind("The capture progress record " +
                                            names.capture_progress_path().string() + " cannot be resumed: ",
                                        0),
            0u)
            << e.what();
    }
}

TEST_F(ArchiveFixture, WritersRefuseScreenshotsOutsideVisualPagesAndSeparatorsInBaseNames) {
    CaptureProgress p = progress_with(1);
    // The name itself would be a valid page; only its folder is wrong.
    p.image_paths.push_back(tmp.path() / "page_0002.png");
    EXPECT_THROW(write_capture_progress(names.capture_progress_path(), p, Json::array(), rich_with(0)),
                 std::invalid_argument);
    p = progress_with(1);
    // Subfolders are refused as well: with only the bare name stored, "sub/page_0002.png" would
    // come back as a file directly in visual_pages.
    p.image_paths.push_back(names.visual_pages_dir() / "sub" / "page_0002.png");
    EXPECT_THROW(write_capture_snapshot(names.capture_snapshot_path(), p), std::invalid_argument);
    p = progress_with(1);
    p.base_name = "a/b";
    EXPECT_THROW(write_capture_progress(names.capture_progress_path(), p, Json::array(), rich_with(0)),
                 std::invalid_argument);
    // The refusals come before the first record is written, so a rejected call leaves neither file
    // behind.
    EXPECT_FALSE(fs::exists(names.capture_progress_path()));
    EXPECT_FALSE(fs::exists(names.capture_snapshot_path()));
}

TEST(LoadCaptureProgress, FoldersWithoutRecordsGiveTheirSentence) {
    TempFolder tmp;
    // Gives the error's sentence, or "accepted" when nothing was thrown, so a folder that loads by
    // mistake shows up as a plain text difference.
    const auto message_for = [](const fs::path& folder) {
        try {
            load_capture_progress(folder);
        } catch (const UserError& e) {
            return std::string(e.what());
        }
        return std::string("accepted");
    };
    EXPECT_EQ(message_for(tmp.path() / "nope"),
              "The selected resume folder does not exist or is not a folder.");
    EXPECT_EQ(message_for(tmp.path()),
              "The selected folder does not contain an _technical diagnostics folder.");
    // Both entries contain the record's suffix but do not end with it, and the first is a folder
    // besides. Neither may be taken for a record, so the message is that none was found.
    fs::create_directories(tmp.path() / "_technical" / "x_capture_progress.json.d");
    write_file_atomic(tmp.path() / "_technical" / "_capture_progress.json.bak", "{}");
    EXPECT_EQ(message_for(tmp.path()),
              "No capture progress or capture snapshot file was found in _technical.");
}

}  // namespace
}  // namespace tkv::app
