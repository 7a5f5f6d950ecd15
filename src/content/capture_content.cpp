/*
 * Gathers a capture's content screen by screen into one merged record plus a list of image
 * sources, and later turns what that record notes into quality report warnings. A live screen
 * passes through take_screen, which settles its unblocked text and keeps a copy for the journal
 * before merge_screen folds it in. A resume feeds journalled copies straight to merge_screen, so
 * both routes share one merge. The lists of unblocked screens and of frames live in members and
 * are written back whole into the record when they grow. The functions at the end read those same
 * record keys, so they need only the record, not the object that built it.
 */
#include "content/capture_content.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "content/original_image_sources.hpp"
#include "content/rich_content_collect.hpp"
#include "support/base/text.hpp"

namespace tkv::content {

namespace {

// A block that holds a screen's text as it showed, for a screen whose visible
// text the collection put in no block: the text is kept, in reading order.
Json screen_text_block(const std::string& text, int page_number) {
    std::string html;
    // Blank lines give no paragraph, but the untrimmed text still goes along whole: "a\n\nb"
    // yields "<p>a</p><p>b</p>" beside the original three lines. Escaping keeps a "<" in the
    // page's text from being read as a tag.
    for (const auto& line : text::split(text, "\n"))
        if (!text::trim(line).empty()) html += "<p>" + text::html_escape(line, false) + "</p>";
    return viewport_document_block("screen-text:" + std::to_string(page_number), html, text);
}

// The lists of frames a screen's record may carry, and what the log and the
// quality report say of them.
struct FrameListKind {
    std::string_view key;
    std::string_view log_before, log_after;                                       // around the address
    std::string_view report_one, report_one_tail, report_many, report_many_tail;  // around the list
};
// One table serves the resume, the collection and the report. A further kind of list needs a row
// here and the array's size raised; the loops pick it up by its key.
constexpr std::array<FrameListKind, 2> kFrameLists{{
    {kUnreadFramesKey, "The content of the frame at ",
     " cannot be read; the screenshots show it, the text outputs do not.",
     "A frame whose content could not be read",
     ": the Word, HTML and Markdown files lack what the screenshots show of it.",
     "Frames whose content could not be read",
     ": the Word, HTML and Markdown files lack what the screenshots show of them."},
    {kPartlyShownFramesKey, "The frame at ",
     " scrolls by itself: the screenshots show only what its box showed; the Word, HTML and Markdown "
     "files hold all of its text.",
     "A frame that scrolls by itself",
     ": the screenshots show only what its box showed; the text outputs hold all of its text.",
     "Frames that scroll by themselves",
     ": the screenshots show only what their boxes showed; the text outputs hold all of their text."},
}};

// The keys of a journalled screen (app::JournalScreen::content).
constexpr const char* kJournalScreenKey = "screen";
constexpr const char* kJournalKeptTextKey = "kept_unblocked_text";

// What a resume lacked, in words: " (2 saved screens unread, 3 of 5 blocks restored)".
std::string shortfall_text(const Json& shortfall) {
    std::vector<std::string> lost;
    if (const long long unread = json_int(shortfall, "unread_screens"); unread > 0)
        lost.push_back(std::to_string(unread) + (unread == 1 ? " saved screen" : " saved screens") +
                       " unread");
    const long long saved = json_int(shortfall, "saved_blocks");
    // A count is named only when it fell short, so restoring 6 blocks where 5 were saved says
    // nothing.
    if (const long long restored = json_int(shortfall, "restored_blocks"); restored < saved)
        lost.push_back(std::to_string(restored) + " of " + std::to_string(saved) + " blocks restored");
    const long long saved_sources = json_int(shortfall, "saved_image_sources");
    if (const long long restored = json_int(shortfall, "restored_image_sources"); restored < saved_sources)
        lost.push_back(std::to_string(restored) + " of " + std::to_string(saved_sources) +
                       " image sources restored");
    // The leading space and the empty result let callers put this straight after a word and add
    // their own punctuation.
    return lost.empty() ? std::string() : " (" + text::join(lost, ", ") + ")";
}

}  // namespace

CaptureContent::CaptureContent(bool collect_rich, const Json& resumed_rich_content,
                               const Json& resumed_image_sources, const app::ContentJournal& journal, Log log)
    : collect_rich_(collect_rich), log_(std::move(log)) {
    if (resumed_rich_content.is_object() && !resumed_rich_content.empty())
        rich_ = MergedRichContent(RichContent::from_json(resumed_rich_content));
    if (resumed_image_sources.is_array()) image_sources_ = resumed_image_sources;
    // The lists are taken back into members as well, because later screens append to the member
    // and write it over the record's copy. Left empty here, the first new entry would replace the
    // saved list with a list of one.
    if (resumed_rich_content.is_object()) {
        const auto listed = resumed_rich_content.find(kUnblockedScreensKey);
        if (listed != resumed_rich_content.end() && listed->is_array()) unblocked_screens_ = *listed;
        for (const auto& kind : kFrameLists) {
            const auto frames = resumed_rich_content.find(kind.key);
            if (frames != resumed_rich_content.end() && frames->is_array())
                frame_lists_[std::string(kind.key)] = *frames;
        }
    }
    unread_screens_ = journal.unread_screens;
    // Replay comes last: it merges onto the record, image sources and lists restored above.
    if (!journal.screens.empty()) replay(journal);
}

void CaptureContent::replay(const app::ContentJournal& journal) {
    // The merge state has to be back before the first journalled screen is merged, since those
    // screens were first merged in that state.
    rich_.restore_merge_state(journal.merge_state);
    for (const auto& saved : journal.screens) {
        const auto screen = saved.content.find(kJournalScreenKey);
        if (screen == saved.content.end() || !screen->is_object()) continue;
        // The flag comes from the journal because the keys it was worked out from were removed
        // before the screen was saved.
        merge_screen(RichContent{*screen}, saved.page_number, json_bool(saved.content, kJournalKeptTextKey));
    }
    // The resumed run reloads the page: it goes on as from the whole saved record.
    rich_ = MergedRichContent(rich_.record());
    log_.info("Screens merged again from the content journal: " + std::to_string(journal.screens.size()));
}

void CaptureContent::check_restored(const app::SideFileCounts& saved) {
    if (!collect_rich_) return;
    const std::size_t blocks = rich_block_count();
    const std::size_t sources = image_sources_.size();
    // Holding more than was saved is no loss: journalled screens may have added to it. Unread
    // screens count as a loss even when both totals are reached.
    if (blocks >= saved.rich_blocks && sources >= saved.image_sources && unread_screens_ == 0) return;
    const Json shortfall{{"unread_screens", unread_screens_},
                         {"saved_blocks", saved.rich_blocks},
                         {"restored_blocks", blocks},
                         {"saved_image_sources", saved.image_sources},
                         {"restored_image_sources", sources}};
    rich_.set(kUnrestoredContentKey, shortfall);
    log_.warn("The content saved before the resume could not all be read back" + shortfall_text(shortfall) +
              ".");
}

void CaptureContent::start(CaptureDirection direction) {
    direction_ = direction;
    rich_.set("capture_direction", std::string(to_text(direction)));
}

void CaptureContent::collect_screen(const browser::Page& page, const browser::Clip& clip, int page_number) {
    if (!collect_rich_) return;
    take_screen(collect_rich_docx_content(page, clip, log_), page_number);
}

std::optional<ScreenContentCall> CaptureContent::screen_call(const browser::Clip& clip) const {
    if (!collect_rich_) return std::nullopt;
    return screen_content_call(clip);
}

void CaptureContent::add_screen(const std::function<Json()>& answer, int page_number) {
    if (!collect_rich_) return;
    take_screen(screen_content_from(answer, log_), page_number);
}

// Order matters here. The unblocked text is settled first so that the journal copy already holds
// any plain block made for it. That copy is taken before the merge, which strips the frame lists
// and moves the record away; a replay then finds the lists still in place.
void CaptureContent::take_screen(RichContent screen, int page_number) {
    screen.set("capture_direction", std::string(to_text(direction_)));
    const bool kept = keep_unblocked_text(screen, page_number);
    last_screen_ = {page_number, Json{{kJournalScreenKey, screen.value}, {kJournalKeptTextKey, kept}}};
    merge_screen(std::move(screen), page_number, kept);
    log_.info("Progressive rich DOCX collection: page=" + std::to_string(page_number) +
              ", new_blocks=" + std::to_string(rich_.last_added_count()) +
              ", new_images=" + std::to_string(rich_.last_added_image_count()) +
              ", total_blocks=" + std::to_string(rich_.block_count()));
}

void CaptureContent::merge_screen(RichContent screen, int page_number, bool kept_unblocked_text) {
    if (kept_unblocked_text) {
        unblocked_screens_.push_back(page_number);
        rich_.set(kUnblockedScreensKey, unblocked_screens_);
    }
    note_frames(screen);
    // Read before the next line moves the screen away.
    const auto images = screen_block_images(screen);
    merge_rich_docx_content(rich_, std::move(screen));
    if (!images.empty())
        image_sources_ =
            to_json(merge_original_image_sources(original_image_sources_from_json(image_sources_), images));
}

// Takes the frame lists out of the screen, so the merge never sees them, and adds unknown
// addresses to the running lists. With "a" known and "a", "b" listed, only "b" is warned about and
// added. A replay runs through here too, but addresses restored with the saved record stay quiet.
void CaptureContent::note_frames(RichContent& screen) {
    for (const auto& kind : kFrameLists) {
        const auto listed = screen.value.find(kind.key);
        if (listed == screen.value.end()) continue;
        // A copy, because the erase on the next line destroys the listed value.
        const Json frames = *listed;
        screen.value.erase(listed);
        if (!frames.is_array()) continue;
        Json& known = frame_lists_[std::string(kind.key)];
        // The first use of a key creates a null entry, which becomes a list here.
        if (!known.is_array()) known = Json::array();
        const std::size_t before = known.size();
        for (const auto& frame : frames) {
            if (!frame.is_string() || frame.get<std::string>().empty()) continue;
            if (std::find(known.begin(), known.end(), frame) != known.end()) continue;
            known.push_back(frame);
            log_.warn(std::string(kind.log_before) + frame.get<std::string>() + std::string(kind.log_after));
        }
        if (known.size() > before) rich_.set(kind.key, known);
    }
}

bool CaptureContent::keep_unblocked_text(RichContent& screen, int page_number) {
    const auto text = json_string(screen.value, "unblocked_text");
    // The page's own copy of that text, taken as the document's is, joins the other screens in page order.
    const bool in_block = json_bool(screen.value, "unblocked_text_in_block");
    // Both keys go before any return, so neither the journal copy nor the merged record carries
    // them.
    screen.value.erase("unblocked_text");
    screen.value.erase("unblocked_text_in_block");
    if (text::trim(text).empty()) return false;
    // The text already has a block in the page's order; adding another would repeat it. The screen
    // still counts as unblocked, hence true.
    if (in_block) {
        log_.warn("Screen " + std::to_string(page_number) +
                  " shows text that no content block holds; it is kept where it stands in the page.");
        return true;
    }
    log_.warn("Screen " + std::to_string(page_number) +
              " shows text that no content block holds; it is kept as plain text.");
    if (!screen.value.contains("blocks") || !screen.value["blocks"].is_array())
        screen.value["blocks"] = Json::array();
    // Appended after the screen's other blocks, as its place among them is not known.
    screen.value["blocks"].push_back(screen_text_block(text, page_number));
    return true;
}

void CaptureContent::collect_full_document(const browser::Page& page) {
    if (collect_rich_) {
        auto whole = collect_rich_docx_content(page, std::nullopt, log_);
        // Emptied so that the lists name only frames found by this collection; addresses met
        // earlier are warned about again if they recur.
        frame_lists_ = Json::object();
        note_frames(whole);
        rich_ = MergedRichContent(whole);
        // The lists that note_frames wrote went into the record just replaced, so they are written
        // again into the new one.
        for (const auto& [key, frames] : frame_lists_.items())
            if (!frames.empty()) rich_.set(key, frames);
    }
    const auto sources = collect_original_image_sources(page, log_);
    log_.info("Original image sources collected: " + std::to_string(sources.size()));
    // Replaces the list rather than merging into it, and does so even when no rich content is
    // collected.
    image_sources_ = to_json(sources);
}

void CaptureContent::finish(StopReason reason, CaptureDirection direction) {
    direction_ = direction;
    rich_.set("stop_reason", std::string(to_text(reason)));
    rich_.set("capture_direction", std::string(to_text(direction)));
}

namespace {

// Screens 3 and 7 give "2 screens showed text that no content block held (3, 7); that text is
// kept."
void note_unblocked_screens(QualityReport& report, const Json& record) {
    const auto listed = record.find(kUnblockedScreensKey);
    if (listed == record.end() || !listed->is_array() || listed->empty()) return;
    std::vector<std::string> numbers;
    for (const auto& number : *listed) numbers.push_back(number.dump());
    report.warnings.push_back(
        std::to_string(numbers.size()) + (numbers.size() == 1 ? " screen" : " screens") +
        " showed text that no content block held (" + text::join(numbers, ", ") + "); that text is kept.");
    report.status = QualityStatus::Warning;
}

void note_frames(QualityReport& report, const Json& record) {
    for (const auto& kind : kFrameLists) {
        const auto listed = record.find(kind.key);
        if (listed == record.end() || !listed->is_array()) continue;
        std::vector<std::string> addresses;
        // Entries that are not text are passed over before the count picks the singular or plural
        // wording.
        for (const auto& address : *listed)
            if (address.is_string()) addresses.push_back(address.get<std::string>());
        if (addresses.empty()) continue;
        const bool one = addresses.size() == 1;
        report.warnings.push_back(std::string(one ? kind.report_one : kind.report_many) + " (" +
                                  text::join(addresses, ", ") + ")" +
                                  std::string(one ? kind.report_one_tail : kind.report_many_tail));
        report.status = QualityStatus::Warning;
    }
}

void note_unrestored_content(QualityReport& report, const Json& record) {
    const auto shortfall = record.find(kUnrestoredContentKey);
    if (shortfall == record.end() || !shortfall->is_object()) return;
    report.warnings.push_back("The content saved before the capture was resumed could not all be read back" +
                              shortfall_text(*shortfall) +
                              "; the Word, HTML and Markdown files may lack text and pictures that the "
                              "screenshots show.");
    report.status = QualityStatus::Warning;
}

}  // namespace

// Works from the record alone, so a record read back from storage gives the same warnings as a
// live one. A record with none of these keys leaves the report as it was.
void note_content_warnings(QualityReport& report, const RichContent& content) {
    if (!content.value.is_object()) return;
    note_unblocked_screens(report, content.value);
    note_frames(report, content.value);
    note_unrestored_content(report, content.value);
}

}  // namespace tkv::content
