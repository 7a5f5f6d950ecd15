/*
 * Saves the state of a running capture as JSON and loads it back, so that a stopped run can go on
 * from its last saved step. The full writers build the record first, which checks its names, then
 * replace the side files, then deal with the journal, and write the record last. Loading goes the
 * other way: it picks a record, checks its fields and screenshots, then finds the side files and
 * journal by the record's file name. The mark in the rich side file links the two directions,
 * since it decides whether journal lines are merged on a resume.
 */
#include "app/capture_progress.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

#include "app/app_info.hpp"
#include "app/archive_names.hpp"
#include "model/word_table.hpp"
#include "support/base/checked_number.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/numbers.hpp"
#include "support/base/time.hpp"
#include "support/platform/folders.hpp"

namespace tkv::app {
namespace fs = std::filesystem;

namespace {

// Far beyond the tallest page a browser lays out, and well within a whole number.
constexpr long long kMaxScrollTopPx = 1'000'000'000;
// Keeps a huge number in a file name within an int, including after next_page_number has added
// one.
constexpr long long kMaxPageNumber = 1'000'000'000;
// The keys under which a progress record counts what its side files hold.
constexpr const char* kImageSourceCountKey = "image_source_count";
constexpr const char* kRichBlockCountKey = "rich_docx_block_count";

// These words are stored in the records, so a changed word makes an existing record fail to load
// as "not known". The size in the type must follow the number of rows.
constexpr WordTable<ProgressStatus, 6> kStatuses{{
    {ProgressStatus::CaptureRunning, "capture_running"},
    {ProgressStatus::PageCaptured, "page_captured"},
    {ProgressStatus::ScrollPositionSaved, "scroll_position_saved"},
    {ProgressStatus::Cancelled, "cancelled"},
    {ProgressStatus::CaptureError, "capture_error"},
    {ProgressStatus::CaptureFinished, "capture_finished"},
}};

bool has_separator(std::string_view name) {
    // Both slashes count on every platform, so a name is judged alike wherever the record is read.
    // A zero byte is refused because system calls taking C strings would end the name there.
    return name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
           name.find('\0') != std::string_view::npos;
}

// A name that, joined to a folder, stays a file directly inside it.
bool is_bare_name(std::string_view name) {
    // "." and ".." hold no separator, yet name the folder itself and its parent, so they need
    // tests of their own.
    return !name.empty() && name != "." && name != ".." && !has_separator(name);
}

bool ends_with(std::string_view text, std::string_view suffix) {
    // The length test must come first: for a shorter text the subtraction would wrap round and
    // substr would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// "<base>_capture_progress.json" -> "<base>"; the same for a snapshot record.
std::string record_stem(const fs::path& record_path, std::string_view suffix) {
    const std::string name = record_path.filename().string();
    // Gives the stem that ties a record to its side files, so a path of another kind is refused
    // rather than cut at the wrong place. For "news_capture_progress.json", 26 characters less the
    // suffix's 22 leave "news".
    if (!ends_with(name, suffix))
        throw std::invalid_argument("The record file " + record_path.string() + " does not end in " +
                                    std::string(suffix) + ".");
    return name.substr(0, name.size() - suffix.size());
}

fs::path session_of(const fs::path& record_path) {
    // Goes up two levels, from "/a/site/_technical/x.json" to "/a/site". The path is made absolute
    // first because a short relative one may not have two parents to go up to.
    return fs::absolute(record_path).parent_path().parent_path();
}

// Bare screenshot names, checked to lie directly in the archive's visual_pages.
Json screenshot_names(const fs::path& session_dir, const std::vector<fs::path>& image_paths) {
    // Both sides of the later comparison are normalized, so "visual_pages/../visual_pages/x.png"
    // still matches. This works on the text of the paths alone and follows no links.
    const fs::path visual = (session_dir / kVisualPagesFolder).lexically_normal();
    Json names = Json::array();
    for (const fs::path& image : image_paths) {
        const fs::path absolute = (image.is_absolute() ? image : fs::absolute(image)).lexically_normal();
        const std::string name = absolute.filename().string();
        // The parent must equal the folder exactly, so a file in a subfolder of it is refused too.
        // One bad path throws and no list is returned.
        if (!is_bare_name(name) || absolute.parent_path() != visual)
            throw std::invalid_argument("The screenshot " + image.string() + " does not lie in " +
                                        visual.string() + ".");
        names.push_back(name);
    }
    return names;
}

// Common to progress and snapshot records. It expects `screenshots` to have been checked by
// screenshot_names, and itself checks only the base name.
Json record_json(const CaptureProgress& p, const Json& screenshots) {
    if (!is_bare_name(p.base_name))
        throw std::invalid_argument("The base name \"" + p.base_name +
                                    "\" is empty or holds a path separator.");
    Json out = Json::object();
    out["status"] = to_text(p.status);
    // A time already set is kept, such as one that came from a loaded record; only an empty one
    // becomes the present time.
    out["updated_at"] = p.updated_at.empty() ? local_iso_time() : p.updated_at;
    out["app_id"] = APP_ID;
    out["app_version"] = APP_VERSION;
    out["source_url"] = p.source_url;
    out["final_url"] = p.final_url;
    out["title"] = p.title;
    out["base_name"] = p.base_name;
    // Taken from the same list that is stored below, so the count and the names agree in each
    // record written here.
    out["visual_page_count"] = screenshots.size();
    out["screenshots"] = screenshots;
    // An unset choice is stored as null, which RecordReader::word reads back as unset. An empty
    // word would be refused there as unknown.
    out["capture_direction"] = p.capture_direction ? Json(to_text(*p.capture_direction)) : Json(nullptr);
    out["stop_reason"] = p.stop_reason ? Json(to_text(*p.stop_reason)) : Json(nullptr);
    out["scroll_top"] = p.scroll_top;
    out["last_scroll_info"] = p.last_scroll_info ? to_json(*p.last_scroll_info) : Json(nullptr);
    out["capture_settings"] = to_json(p.capture_settings);
    out["coverage_gaps"] = to_json(p.coverage_gaps);
    return out;
}

// Content without a "blocks" list counts as zero blocks rather than as an error.
std::size_t block_count(const Json& rich) {
    const auto it = rich.find("blocks");
    return it != rich.end() && it->is_array() ? it->size() : 0;
}

// Everything a loaded record can be wrong about, reported with the file's name.
class RecordReader {
  public:
    // The kind of record changes only the wording of the error sentence, not the checks.
    RecordReader(fs::path path, bool snapshot) : path_(std::move(path)), snapshot_(snapshot) {}

    // Marked as not returning, so the checks below can use a value right after testing it, with no
    // else branch.
    [[noreturn]] void fail(const std::string& detail) const {
        throw UserError("The capture " + std::string(snapshot_ ? "snapshot" : "progress") + " record " +
                        path_.string() + " cannot be resumed: " + detail);
    }

    Json read() const {
        Json value;
        // A file that cannot be read and one that cannot be parsed end alike, as a UserError that
        // names the record.
        try {
            value = parse_json(read_file(path_));
        } catch (const std::exception& e) {
            fail(e.what());
        }
        if (!value.is_object()) fail("it does not hold a record.");
        return value;
    }

    // Tells absent from wrong: a missing or null key gives no value, so the caller may choose a
    // default, while another kind or an unknown word stops the load. `E` must be named by the
    // caller, since `Parse` does not reveal it.
    template <class E, class Parse>
    std::optional<E> word(const Json& record, std::string_view key, Parse parse) const {
        const auto it = record.find(key);
        if (it == record.end() || it->is_null()) return std::nullopt;
        if (!it->is_string()) fail("its " + std::string(key) + " is not a word.");
        const auto value = parse(it->get<std::string>());
        if (!value) fail("its " + std::string(key) + " \"" + it->get<std::string>() + "\" is not known.");
        return value;
    }

    // A missing or null key gives an empty text, and a value of another kind stops the load.
    std::string text(const Json& record, std::string_view key) const {
        const auto it = record.find(key);
        if (it == record.end() || it->is_null()) return {};
        if (!it->is_string()) fail("its " + std::string(key) + " is not a text.");
        return it->get<std::string>();
    }

  private:
    fs::path path_;
    bool snapshot_;
};

// A side file that cannot be read counts as empty: the capture collects again.
Json read_side_file(const fs::path& path, bool want_array) {
    try {
        Json value = parse_json(read_file(path));
        // A value of the wrong kind falls through to the same empty result as a failed read, so
        // the caller can count on getting a list or an object as asked.
        if (want_array ? value.is_array() : value.is_object()) return value;
    } catch (const std::exception&) {
    }
    return want_array ? Json::array() : Json::object();
}

// Holds the time as read once during the listing, so the order stays consistent even if a file is
// touched while the list is sorted.
struct Candidate {
    fs::path path;
    fs::file_time_type modified;
};

// Records of one kind, newest first; equal times keep the (name-sorted) listing order.
std::vector<Candidate> records_ending(const fs::path& technical, std::string_view suffix) {
    std::vector<Candidate> found;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty listing instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(technical, ec)) {
        const std::string name = entry.path().filename().string();
        // A file named by the suffix alone is skipped too, as its stem would be empty.
        if (name.size() <= suffix.size() || !ends_with(name, suffix)) continue;
        std::error_code file_ec;
        if (!entry.is_regular_file(file_ec)) continue;
        const auto modified = fs::last_write_time(entry.path(), file_ec);
        // Passes over a file whose time cannot be read, for example one removed since it was
        // listed.
        if (file_ec) continue;
        found.push_back({entry.path(), modified});
    }
    // Directory order is unspecified, so this first sort fixes how ties fall. The second must be
    // stable to keep that: with a and b equally old and c newer, the result is c, a, b.
    std::sort(found.begin(), found.end(),
              [](const Candidate& a, const Candidate& b) { return a.path < b.path; });
    std::stable_sort(found.begin(), found.end(),
                     [](const Candidate& a, const Candidate& b) { return a.modified > b.modified; });
    return found;
}

// The archive's _technical folder; refused when the archive or that folder is missing.
fs::path technical_folder_of(const fs::path& session) {
    // The error code makes an unreachable path count as "not a folder", so the user gets the
    // sentence below instead of a filesystem exception.
    std::error_code ec;
    if (!fs::is_directory(session, ec))
        throw UserError("The selected resume folder does not exist or is not a folder.");
    fs::path technical = session / kTechnicalFolder;
    if (!fs::is_directory(technical, ec))
        throw UserError("The selected folder does not contain an _technical diagnostics folder.");
    return technical;
}

// The record a resume starts from and the suffix of its kind.
struct ChosenRecord {
    // The suffix travels with the path because record_stem needs the one that matches. It views a
    // constant, so it stays valid for as long as the program runs.
    fs::path path;
    bool from_snapshot = false;
    std::string_view suffix;
};

// The newest progress record, else the newest snapshot; refused when there is neither.
ChosenRecord newest_record(const fs::path& technical) {
    const auto progress = records_ending(technical, kProgressSuffix);
    const auto snapshots = records_ending(technical, kSnapshotSuffix);
    if (progress.empty() && snapshots.empty())
        throw UserError("No capture progress or capture snapshot file was found in _technical.");
    // Snapshots matter only when there is no progress record at all; times are not compared across
    // the two kinds.
    if (progress.empty()) return {snapshots.front().path, true, kSnapshotSuffix};
    return {progress.front().path, false, kProgressSuffix};
}

// The record's own fields, each checked for its kind; the screenshots are read apart.
CaptureProgress read_record_fields(const RecordReader& reader, const Json& record,
                                   const ChosenRecord& chosen) {
    CaptureProgress p;
    // A record without a status is judged by its kind: a snapshot counts as finished, a progress
    // record as still running and so open to a resume.
    p.status = reader.word<ProgressStatus>(record, "status", progress_status_from_text)
                   .value_or(chosen.from_snapshot ? ProgressStatus::CaptureFinished
                                                  : ProgressStatus::CaptureRunning);
    p.updated_at = reader.text(record, "updated_at");
    p.source_url = reader.text(record, "source_url");
    p.final_url = reader.text(record, "final_url");
    p.title = reader.text(record, "title");
    p.base_name = reader.text(record, "base_name");
    // The file name stands in for a missing base name. The check below comes after this, so it
    // covers a name from either source.
    if (p.base_name.empty()) p.base_name = record_stem(chosen.path, chosen.suffix);
    if (!is_bare_name(p.base_name))
        reader.fail("its base name \"" + p.base_name + "\" holds a path separator.");
    p.capture_direction =
        reader.word<CaptureDirection>(record, "capture_direction", capture_direction_from_text);
    p.stop_reason = reader.word<StopReason>(record, "stop_reason", stop_reason_from_text);
    if (const auto it = record.find("scroll_top"); it != record.end() && !it->is_null()) {
        if (!it->is_number()) reader.fail("its scroll_top is not a number.");
        // The range is tested as a floating-point number before the whole number is taken, so a
        // value such as 1e300 is refused here and not converted. The negated form would also
        // refuse a value that is not a number.
        const double top = it->get<double>();
        if (!(top >= 0 && top <= static_cast<double>(kMaxScrollTopPx)))
            reader.fail("its scroll_top " + it->dump() + " is not a scroll position.");
        p.scroll_top = json_int(record, "scroll_top");
    }
    // A reading of another kind is left out rather than refused, unlike scroll_top above.
    if (const auto it = record.find("last_scroll_info"); it != record.end() && it->is_object())
        p.last_scroll_info = scroll_info_from_json(*it);
    p.coverage_gaps = coverage_gaps_from_json(record.value("coverage_gaps", Json(nullptr)));
    try {
        p.capture_settings = capture_settings_from_json(record.value("capture_settings", Json(nullptr)));
    } catch (const std::invalid_argument& e) {
        // Turns the settings parser's complaint into the sentence that names the record file.
        reader.fail(e.what());
    }
    return p;
}

// The screenshots the record lists, as paths in `visual`.
std::vector<fs::path> read_screenshot_paths(const RecordReader& reader, const Json& record,
                                            const fs::path& visual) {
    std::vector<fs::path> paths;
    const auto it = record.find("screenshots");
    // A record without a list loads with no screenshots, while a value that is not a list is
    // refused.
    if (it == record.end() || it->is_null()) return paths;
    if (!it->is_array()) reader.fail("its screenshots are not a list.");
    for (const Json& entry : *it) {
        // An entry that is not a string becomes an empty name, which is_bare_name refuses, so one
        // test covers both cases. The message then shows the raw entry.
        const std::string name = entry.is_string() ? entry.get<std::string>() : std::string();
        // A name with a separator, or a link that leads elsewhere, would read a
        // file outside the archive.
        if (!is_bare_name(name) || !is_within(visual, visual / name))
            reader.fail("it names a screenshot outside visual_pages (" +
                        (entry.is_string() ? name : entry.dump()) + ").");
        paths.push_back(visual / name);
    }
    return paths;
}

const Json& list_or_empty(const Json& sources) {
    // Static because a reference to it is returned. The other branch returns the caller's own
    // object, which must outlive the result, so a temporary should not be passed and kept.
    static const Json none = Json::array();
    return sources.is_array() ? sources : none;
}

const Json& record_or_empty(const Json& rich) {
    static const Json none = Json::object();
    return rich.is_object() ? rich : none;
}

// The record that counts the side files of `progress_path`, with their names.
Json progress_record_json(const fs::path& progress_path, const CaptureProgress& progress,
                          const SideFileCounts& counts) {
    // Touches no files. The suffix, screenshots and base name are checked on the way, so a caller
    // that runs this first fails before it has replaced anything.
    const std::string stem = record_stem(progress_path, kProgressSuffix);
    Json record = record_json(progress, screenshot_names(session_of(progress_path), progress.image_paths));
    record["image_sources_file"] = stem + std::string(kImageSourcesProgressSuffix);
    record[kImageSourceCountKey] = counts.image_sources;
    record["rich_docx_file"] = stem + std::string(kRichContentProgressSuffix);
    record[kRichBlockCountKey] = counts.rich_blocks;
    return record;
}

// Both side files of `progress_path`, each replaced in one step; returns their bytes.
std::uintmax_t write_side_files(const fs::path& progress_path, const Json& sources, const Json& rich) {
    const std::string stem = record_stem(progress_path, kProgressSuffix);
    const fs::path folder = progress_path.parent_path();
    const std::string sources_text = dump_json(sources);
    write_file_atomic(folder / (stem + std::string(kImageSourcesProgressSuffix)), sources_text);
    const std::string rich_text = dump_json(rich);
    write_file_atomic(folder / (stem + std::string(kRichContentProgressSuffix)), rich_text);
    // Adds up the lengths of the texts just written, without asking the file system.
    return sources_text.size() + rich_text.size();
}

// The number N of a screenshot named "page_NNNN...", if it is one.
std::optional<long long> page_number_of(const fs::path& image) {
    // The digits start at 5, the length of "page_". For "page_0012.png" the scan stops at 9, and
    // the four characters from 5 on give 12.
    const std::string name = image.filename().string();
    if (name.rfind("page_", 0) != 0) return std::nullopt;
    std::size_t end = 5;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
    return numbers::parse_int(name.substr(5, end - 5));
}

std::optional<int> highest_page_number(const std::vector<fs::path>& image_paths) {
    // Names without a number are passed over: "page_0003.png", "page_0011.png" and "cover.png"
    // give 11. With no numbered name there is no result, which callers must tell apart from page
    // 0.
    std::optional<long long> highest;
    for (const fs::path& image : image_paths)
        if (const auto n = page_number_of(image)) highest = std::max(highest.value_or(*n), *n);
    if (!highest) return std::nullopt;
    return static_cast<int>(std::clamp<long long>(*highest, 0, kMaxPageNumber));
}

// The journal lines a resume merges onto the rich side file, with the file's mark
// taken off it; none for a side file without one (written whole at the end).
ContentJournal journal_for(const fs::path& journal_path, Json& rich, const std::vector<fs::path>& listed) {
    const auto mark = rich.find(kJournalledThroughPageKey);
    if (mark == rich.end()) return {};
    // A mark that is not a usable whole number becomes -1, and the journal is then left unread.
    // The value has to be taken before the erase below, which ends the iterator.
    const long long through = mark->is_number_integer() ? numbers::json_whole(*mark).value_or(-1) : -1;
    // Removed even when the mark is unusable, so that it does not stay among the content that the
    // resume goes on with.
    rich.erase(mark);
    if (through < 0) return {};
    // Gathers the page numbers the record lists; a set makes repeated numbers harmless.
    // Screenshots without a number cannot be matched to a journal line and add nothing.
    std::set<long long> pages;
    for (const fs::path& image : listed)
        if (const auto n = page_number_of(image)) pages.insert(*n);
    return read_content_journal(journal_path, through, pages);
}

// The side files' entries as the record counts them; none unless it counts both.
std::optional<SideFileCounts> saved_counts(const Json& record) {
    // Half a count is of no use for a comparison, so a missing, negative or fractional value in
    // either key gives none at all.
    const auto sources = record.find(kImageSourceCountKey);
    const auto blocks = record.find(kRichBlockCountKey);
    if (sources == record.end() || blocks == record.end() || !sources->is_number_unsigned() ||
        !blocks->is_number_unsigned())
        return std::nullopt;
    return SideFileCounts{sources->get<std::size_t>(), blocks->get<std::size_t>()};
}

}  // namespace

std::string_view to_text(ProgressStatus status) {
    return word_of(kStatuses, status);
}

std::optional<ProgressStatus> progress_status_from_text(std::string_view word) {
    return value_of(kStatuses, word);
}

void write_capture_progress(const fs::path& progress_path, const CaptureProgress& progress,
                            const Json& original_image_sources, const Json& rich_docx_content) {
    const Json& sources = list_or_empty(original_image_sources);
    const Json& rich = record_or_empty(rich_docx_content);
    // Built before the first write because it throws on a bad name or path. Moved below the side
    // files, it could leave them replaced without a record to match.
    Json record = progress_record_json(progress_path, progress, {sources.size(), block_count(rich)});
    // Side files first: a kill between the writes leaves them ahead of the record,
    // which a resume merges again, never behind it.
    write_side_files(progress_path, sources, rich);
    // Unmarked, the side file holds everything: a journal left by a kill here is not read.
    std::error_code ec;
    // A failed removal is ignored: journal_for returns nothing for a side file without a mark, so
    // a leftover journal has no effect.
    fs::remove(content_journal_path(progress_path), ec);
    write_file_atomic(progress_path, dump_json(record));
}

std::string progress_record_text(const fs::path& progress_path, const CaptureProgress& progress,
                                 const SideFileCounts& counts) {
    return dump_json(progress_record_json(progress_path, progress, counts));
}

// Leaves the side files, their mark and the journal as they are, so it is cheap enough to avoid
// dumping the whole content again when only the record has changed.
void write_progress_record(const fs::path& progress_path, const CaptureProgress& progress,
                           const SideFileCounts& counts) {
    write_file_atomic(progress_path, progress_record_text(progress_path, progress, counts));
}

// Throws std::invalid_argument when the path does not end in the progress suffix. The loader joins
// the same name itself, because its record may be a snapshot.
fs::path content_journal_path(const fs::path& progress_path) {
    return progress_path.parent_path() /
           (record_stem(progress_path, kProgressSuffix) + std::string(kRichContentJournalSuffix));
}

std::uintmax_t write_capture_checkpoint(const fs::path& progress_path, const CaptureProgress& progress,
                                        const Json& original_image_sources, const Json& rich_docx_content,
                                        const Json& merge_state) {
    const Json& sources = list_or_empty(original_image_sources);
    const Json& rich = record_or_empty(rich_docx_content);
    Json record = progress_record_json(progress_path, progress, {sources.size(), block_count(rich)});
    // The mark tells a resume which journal lines the side file already holds: a
    // kill before the journal below is begun again leaves the old one, which names
    // an earlier mark or holds only lines that the record does not list.
    const int through = highest_page_number(progress.image_paths).value_or(0);
    // The mark goes on a copy, so the caller's content stays without it. Screenshots up to
    // "page_0007.png" give a mark of 7, and a list without numbered names gives 0.
    Json marked = rich;
    marked[std::string(kJournalledThroughPageKey)] = through;
    const std::uintmax_t bytes = write_side_files(progress_path, sources, marked);
    // Comes after the side files because it discards the old journal lines. The other way round, a
    // kill in between would lose screens that the older side file does not hold yet.
    write_file_atomic(content_journal_path(progress_path), journal_header_line(through, merge_state));
    write_file_atomic(progress_path, dump_json(record));
    return bytes;
}

void write_capture_snapshot(const fs::path& snapshot_path, const CaptureProgress& snapshot) {
    // Called only for its check of the file name; the stem itself is not needed.
    record_stem(snapshot_path, kSnapshotSuffix);
    // Works on a copy, so the caller's status is unchanged. No counts are added, which is why a
    // resume from a snapshot has no saved_counts.
    CaptureProgress finished = snapshot;
    finished.status = ProgressStatus::CaptureFinished;
    const Json record =
        record_json(finished, screenshot_names(session_of(snapshot_path), snapshot.image_paths));
    write_file_atomic(snapshot_path, dump_json(record));
}

int ResumeState::next_page_number() const {
    // Uses the highest number rather than the count, so a gap does not lead to a name already
    // taken: pages 1 and 4 give 5, where the count would give 3. Without numbered names the count
    // decides, and an empty list gives 1.
    const std::optional<int> highest = highest_page_number(progress.image_paths);
    const long long next = highest ? *highest + 1LL : static_cast<long long>(progress.image_paths.size()) + 1;
    return static_cast<int>(std::min<long long>(next, kMaxPageNumber));
}

ResumeState load_capture_progress(const fs::path& folder) {
    // Made absolute and normalized once, as the session folder, the screenshot paths and the
    // record path are all built from it.
    const fs::path session = fs::absolute(platform::expand_user(folder)).lexically_normal();
    const fs::path technical = technical_folder_of(session);
    const ChosenRecord chosen = newest_record(technical);
    const RecordReader reader(chosen.path, chosen.from_snapshot);
    const Json record = reader.read();

    ResumeState state;
    state.session_dir = session;
    state.metadata_path = chosen.path;
    state.from_snapshot = chosen.from_snapshot;
    state.progress = read_record_fields(reader, record, chosen);
    state.progress.image_paths = read_screenshot_paths(reader, record, session / kVisualPagesFolder);
    // A usable stored count wins over the length of the list, so the two may differ in the state
    // returned.
    if (const auto it = record.find("visual_page_count");
        it != record.end() && numbers::json_whole(*it, 0).has_value())
        state.visual_page_count = *numbers::json_whole(*it, 0);
    else
        state.visual_page_count = static_cast<long long>(state.progress.image_paths.size());

    // The side files are found by the record's file name, not by the base_name inside it, so
    // renaming the record alone would part it from them.
    const std::string stem = record_stem(chosen.path, chosen.suffix);
    state.original_image_sources =
        read_side_file(technical / (stem + std::string(kImageSourcesProgressSuffix)), /*want_array=*/true);
    state.rich_docx_content =
        read_side_file(technical / (stem + std::string(kRichContentProgressSuffix)), /*want_array=*/false);
    // Has to follow the reading of the rich content and the screenshot paths: it takes the mark
    // off the first and the page numbers from the second.
    state.content_journal = journal_for(technical / (stem + std::string(kRichContentJournalSuffix)),
                                        state.rich_docx_content, state.progress.image_paths);
    state.saved_counts = saved_counts(record);
    return state;
}

}  // namespace tkv::app
