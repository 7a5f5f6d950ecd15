#pragma once
// The journal beside a capture's rich-content side file: that file is written
// whole only now and then, and each screen collected in between adds one line
// here, so that saving a screen costs what the screen holds, not what came before.
//
// The first line names the side file it continues ({"journal_after_page": P,
// "merge_state": {...}}, where the side file says it holds every screen up to
// page P); every further line is one screen ({"page": N, ...}), written whole and
// on disk before the progress record that counts it.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/base/json.hpp"

namespace tkv::app {

/// "<base>_rich_docx_journal.jsonl" beside "<base>_rich_docx_progress.json".
inline constexpr std::string_view kRichContentJournalSuffix = "_rich_docx_journal.jsonl";
/// The key of a rich-content side file written with a journal: the last page it
/// holds. A side file without it holds everything, and a journal beside it is stale.
inline constexpr std::string_view kJournalledThroughPageKey = "journalled_through_page";

/// One collected screen as the journal keeps it: its page number and what the
/// content layer needs to merge it again (an object this folder does not read).
struct JournalScreen {
    int page_number = 0;
    Json content = Json::object();
};

/// What a resume merges on top of the rich-content side file.
struct ContentJournal {
    /// The merge's own state when the side file was written (the content layer's object).
    Json merge_state = Json::object();
    std::vector<JournalScreen> screens;  // in the order they were merged
    /// Screens that the progress record lists after the side file's last page
    /// but that no readable line holds (a damaged line, a lost journal).
    std::size_t unread_screens = 0;
};

/// The first line of a journal that continues a side file holding the screens up to `through_page`.
std::string journal_header_line(int through_page, const Json& merge_state);
/// One screen's line, with its line end.
std::string journal_screen_line(const JournalScreen& screen);

/// Adds `line` to the journal and returns once it is on disk. Throws FileError;
/// the journal then ends as it did before.
void append_journal_line(const std::filesystem::path& journal_path, std::string_view line);

/// The journal at `journal_path` as a resume replays it onto a side file that
/// says it holds the screens up to `through_page`: empty when the file is
/// missing or continues another writing of the side file. Screens at or before
/// `through_page`, or not in `listed_pages` (the progress record's), are left
/// out, and so is an unfinished last line (a kill during an append) and all
/// that follows a damaged one; the listed screens after `through_page` that are
/// not read are counted in `unread_screens`.
ContentJournal read_content_journal(const std::filesystem::path& journal_path, long long through_page,
                                    const std::set<long long>& listed_pages);

}  // namespace tkv::app
