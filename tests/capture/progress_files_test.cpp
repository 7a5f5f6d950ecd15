// The progress files of a scrolling capture: what a resume loads from the side
// files and the journal after any screen is what the capture held then.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/archive_names.hpp"
#include "app/capture_progress.hpp"
#include "capture/progress_files.hpp"
#include "content/capture_content.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::testing {
namespace {
namespace fs = std::filesystem;
using content::CaptureContent;

// A chat of turns without ids in which the user says "Continue." and every
// answer says the same kParagraphs numbered paragraphs, the fifth with a
// picture: only the merge's own state tells a new answer from the last one
// continued. Each row of the page is one paragraph or one user turn; a screen
// shows kRowsShown rows and the next starts kStep rows further, so that answers
// run across screens, also across the resume.
constexpr int kParagraphs = 15;
constexpr int kRowsPerTurnPair = kParagraphs + 1;
constexpr int kRowsShown = 10;
constexpr int kStep = 8;

std::string paragraph_text(int paragraph) {
    return "Paragraph " + std::to_string(paragraph) + " tells its own numbered part of the long reply.";
}

Json picture(int answer) {
    const std::string src = "https://img.example.com/answer-" + std::to_string(answer) + ".png";
    return Json{{"src", src},
                {"resolved_src", src},
                {"alt", ""},
                {"title", ""},
                {"natural_width", 100},
                {"natural_height", 80},
                {"image_key", "block_image_1"},
                {"placement", "inline"}};
}

// The block of turn `turn` (1-based: odd turns are the user's) as one screen
// shows rows [first, end) of it, with the message ids of page load `load`.
Json turn_block(const std::string& load, int turn, int first, int end) {
    const bool user = turn % 2 == 1;
    Json block{{"message_id", "dom:" + load + ":" + std::to_string(turn)},
               {"capture_scope", "viewport"},
               {"turn_index", nullptr},
               {"role", user ? "user" : "assistant"},
               {"block_type", "chat_message"},
               {"images", Json::array()}};
    std::string html;
    std::string text;
    for (int row = first; row < end; ++row) {
        const std::string line = user ? "Continue." : paragraph_text(row);
        const std::string key = "0." + std::to_string(row);
        html += "<p data-tkv-node-key=\"" + key + "\"><span data-tkv-node-key=\"" + key +
                ".0\" data-tkv-text-start=\"0\" data-tkv-text-end=\"" + std::to_string(line.size()) + "\">" +
                line + "</span>";
        if (!user && row == 5) {
            html +=
                "<span data-tkv-docx-image-key=\"block_image_1\" data-tkv-docx-image-alt=\"\" "
                "data-tkv-node-key=\"" +
                key + ".1\"></span>";
            block["images"].push_back(picture(turn / 2));
        }
        html += "</p>";
        text += (text.empty() ? "" : "\n") + line;
    }
    block["html"] = html;
    block["text_fallback"] = text;
    block["meaningful_image_count"] = block["images"].size();
    return block;
}

// Screen `number` (from 1) of the chat as page load `load` shows it; the third
// also shows text that no block holds.
RichContent chat_screen(const std::string& load, int number) {
    const int first_row = (number - 1) * kStep;
    Json blocks = Json::array();
    for (int turn = 1;; ++turn) {
        const int start = (turn - 1) / 2 * kRowsPerTurnPair + (turn % 2 == 1 ? 0 : 1);
        const int rows = turn % 2 == 1 ? 1 : kParagraphs;
        if (start >= first_row + kRowsShown) break;
        const int from = std::max(start, first_row);
        const int to = std::min(start + rows, first_row + kRowsShown);
        if (from < to) blocks.push_back(turn_block(load, turn, from - start, to - start));
    }
    Json screen{{"status", "ok"}, {"mode", "chat"}, {"capture_scope", "viewport"}, {"blocks", blocks}};
    if (number == 3) screen["unblocked_text"] = "A note beside the chat on screen 3.";
    return RichContent{screen};
}

class ProgressFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        names =
            app::create_archive_folder(tmp.path(), "https://chat.example.com/c/7", "Chat", "20261229_160000");
        progress.base_name = names.base_name;
        progress.capture_direction = CaptureDirection::Down;
    }

    void list_screen(int number) {
        char name[32];
        std::snprintf(name, sizeof name, "page_%04d.png", number);
        progress.image_paths.push_back(names.visual_pages_dir() / name);
    }

    // What a resume of the archive as it stands now continues from.
    std::unique_ptr<CaptureContent> resumed(const app::ResumeState& state) const {
        return std::make_unique<CaptureContent>(true, state.rich_docx_content, state.original_image_sources,
                                                state.content_journal, Log());
    }

    // What a resume continues from had `live` been written whole (as before journals were kept).
    std::unique_ptr<CaptureContent> resumed_from_whole(const CaptureContent& live) {
        const TempFolder other;
        const auto whole = app::create_archive_folder(other.path(), "https://chat.example.com/c/7", "Chat",
                                                      "20261229_160000");
        app::CaptureProgress copy = progress;
        copy.base_name = whole.base_name;
        for (auto& image : copy.image_paths) image = whole.visual_pages_dir() / image.filename();
        app::write_capture_progress(whole.capture_progress_path(), copy, live.original_image_sources(),
                                    live.rich_content().value);
        return resumed(app::load_capture_progress(whole.session_dir));
    }

    // Compares a resume from the files with what `live` holds and with a resume
    // from the whole records, also after each merges the same next screen.
    void expect_resume_holds(const CaptureContent& live, int next_screen, const std::string& context) {
        const app::ResumeState state = app::load_capture_progress(names.session_dir);
        journal_screens_seen += static_cast<int>(state.content_journal.screens.size());
        const auto aliases = state.content_journal.merge_state.find("resumed_blocks");
        if (!state.content_journal.screens.empty() && aliases != state.content_journal.merge_state.end() &&
            !aliases->empty())
            replayed_after_alignment = true;
        const auto from_files = resumed(state);
        const auto from_whole = resumed_from_whole(live);
        EXPECT_EQ(from_files->rich_content().value, live.rich_content().value) << context;
        EXPECT_EQ(from_files->original_image_sources(), live.original_image_sources()) << context;
        from_files->take_screen(chat_screen("reload", next_screen), next_screen);
        from_whole->take_screen(chat_screen("reload", next_screen), next_screen);
        EXPECT_EQ(from_files->rich_content().value, from_whole->rich_content().value) << context;
    }

    TempFolder tmp;
    app::ArchiveNames names;
    app::CaptureProgress progress;
    int journal_screens_seen = 0;
    bool replayed_after_alignment = false;
};

// A run of ten screens, then a resumed run on a reloaded page (new message ids)
// of ten more: after each screen of either, the files load to what the run held.
TEST_F(ProgressFilesTest, TheSideFilesAndTheJournalLoadToWhatTheRunHeldAtEveryScreen) {
    CaptureContent first(true, Json(), Json(), {}, Log());
    first.start(CaptureDirection::Down);
    {
        capture::ProgressFiles files(names.capture_progress_path(), first);
        for (int number = 1; number <= 10; ++number) {
            first.take_screen(chat_screen("first", number), number);
            list_screen(number);
            progress.status = app::ProgressStatus::PageCaptured;
            files.save(progress);
            progress.status = app::ProgressStatus::ScrollPositionSaved;
            files.save(progress);
            files.flush();
            expect_resume_holds(first, number + 1, "first run, screen " + std::to_string(number));
        }
    }
    const auto second = resumed(app::load_capture_progress(names.session_dir));
    second->start(CaptureDirection::Down);
    capture::ProgressFiles files(names.capture_progress_path(), *second);
    progress.status = app::ProgressStatus::CaptureRunning;
    files.save(progress);
    for (int number = 11; number <= 20; ++number) {
        second->take_screen(chat_screen("second", number), number);
        list_screen(number);
        progress.status = app::ProgressStatus::PageCaptured;
        files.save(progress);
        files.flush();
        expect_resume_holds(*second, number + 1, "resumed run, screen " + std::to_string(number));
    }
    EXPECT_GT(journal_screens_seen, 10);  // most screens were loaded from the journal
    EXPECT_TRUE(replayed_after_alignment);

    // The end writes the side files whole, as the full records, and no journal.
    progress.status = app::ProgressStatus::CaptureFinished;
    files.save(progress);
    EXPECT_FALSE(fs::exists(app::content_journal_path(names.capture_progress_path())));
    const Json side = read_json_file(names.technical_file(app::kRichContentProgressSuffix));
    EXPECT_EQ(side, second->rich_content().value);
}

}  // namespace
}  // namespace tkv::testing
