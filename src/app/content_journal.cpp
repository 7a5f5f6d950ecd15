/*
 * Writes and reads back the lines that let a resume continue from the last whole side file. The
 * two line builders return text for append_journal_line to put on disk; read_content_journal
 * replays the file through journal_lines and compares the result with the listed pages. The header
 * line must go in first, because the reader takes the first line as the header whatever it holds.
 */
#include "app/content_journal.hpp"

#include <optional>

#include "support/base/errors.hpp"
#include "support/base/files.hpp"

namespace tkv::app {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kAfterPageKey = "journal_after_page";
constexpr std::string_view kMergeStateKey = "merge_state";
constexpr std::string_view kPageKey = "page";

// A line the writer finished, parsed; none for a line it did not.
std::optional<Json> parsed_line(std::string_view line) {
    // Text that does not parse and a value that is no object both end as nullopt, so the reader
    // needs one test for a damaged line.
    try {
        Json value = parse_json(line);
        if (value.is_object()) return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace

std::string journal_header_line(int through_page, const Json& merge_state) {
    Json header = Json::object();
    header[std::string(kAfterPageKey)] = through_page;
    header[std::string(kMergeStateKey)] = merge_state.is_object() ? merge_state : Json::object();
    return dump_json(header, -1) + "\n";
}

std::string journal_screen_line(const JournalScreen& screen) {
    Json line = Json::object();
    line[std::string(kPageKey)] = screen.page_number;
    // A page key inside the content is skipped; it would otherwise replace page_number, by which
    // the reader filters.
    if (screen.content.is_object())
        for (const auto& [key, value] : screen.content.items())
            if (key != kPageKey) line[key] = value;
    return dump_json(line, -1) + "\n";
}

void append_journal_line(const fs::path& journal_path, std::string_view line) {
    append_file_durable(journal_path, line);
}

namespace {

ContentJournal journal_lines(const fs::path& journal_path, long long through_page,
                             const std::set<long long>& listed_pages) {
    ContentJournal journal;
    std::string text;
    try {
        text = read_file(journal_path);
    } catch (const FileError&) {
        // An unreadable journal counts as an empty one, and the caller then finds the listed later
        // screens unread.
        return journal;
    }
    std::size_t at = 0;
    bool header = true;
    // A line without its end was still being written when the run stopped.
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         at = end + 1, end = text.find('\n', at)) {
        std::optional<Json> line = parsed_line(std::string_view(text).substr(at, end - at));
        // Ends the reading instead of skipping the line; the screens gathered so far are still
        // returned.
        if (!line) break;
        if (header) {
            header = false;
            // A header without the key reads as -1, which matches no through_page from 0 up.
            if (json_int(*line, kAfterPageKey, -1) != through_page) return journal;
            if (const auto state = line->find(kMergeStateKey); state != line->end() && state->is_object())
                journal.merge_state = *state;
            continue;
        }
        const long long page = json_int(*line, kPageKey);
        if (page <= through_page || !listed_pages.contains(page)) continue;
        line->erase(std::string(kPageKey));
        journal.screens.push_back({static_cast<int>(page), std::move(*line)});
    }
    return journal;
}

}  // namespace

ContentJournal read_content_journal(const fs::path& journal_path, long long through_page,
                                    const std::set<long long>& listed_pages) {
    ContentJournal journal = journal_lines(journal_path, through_page, listed_pages);
    std::set<long long> read;
    for (const JournalScreen& screen : journal.screens) read.insert(screen.page_number);
    // With through_page 10, listed pages 9, 11, 12 and 13 and lines read for 11 and 12, the walk
    // starts at 11 and counts only 13.
    for (auto page = listed_pages.upper_bound(through_page); page != listed_pages.end(); ++page)
        if (!read.contains(*page)) ++journal.unread_screens;
    return journal;
}

}  // namespace tkv::app
