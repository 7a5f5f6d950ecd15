#pragma once
// The content a capture gathers while it scrolls: the rich content merged across
// screens and the page's original image sources. The capture loop calls it at each
// screen and hands both records to the progress files and the export stage.
#include <functional>
#include <optional>

#include "app/capture_progress.hpp"
#include "app/content_journal.hpp"
#include "content/merged_rich_content.hpp"
#include "content/rich_content_collect.hpp"
#include "model/capture_words.hpp"
#include "model/quality_report.hpp"
#include "model/rich_content.hpp"
#include "support/base/json.hpp"
#include "support/base/log.hpp"
#include "support/browser/page.hpp"

namespace tkv::content {

/// The key of the rich content record that lists the screens whose visible text
/// yielded no block (their text is kept where it stands in the page, else in a
/// plain block of its own).
inline constexpr std::string_view kUnblockedScreensKey = "screens_without_blocks";
/// The key of the rich content record that lists the addresses of the frames whose
/// content the page did not let the collection read, each once.
inline constexpr std::string_view kUnreadFramesKey = "unread_frames";
/// The key of the rich content record that lists the addresses of the frames that
/// scroll by themselves, each once: their text is collected whole, but the
/// screenshots show only what their boxes showed.
inline constexpr std::string_view kPartlyShownFramesKey = "partly_shown_frames";
/// The key of the rich content record that says a resume restored less than the
/// run had saved: {"unread_screens", "saved_blocks", "restored_blocks",
/// "saved_image_sources", "restored_image_sources"}.
inline constexpr std::string_view kUnrestoredContentKey = "content_not_restored";

/// Holds the accumulated records of one capture. Used from the capture thread only.
class CaptureContent {
  public:
    /// `collect_rich`: an output besides the PDF is selected, so content is collected
    /// at every screen. A resume passes the saved records (a non-empty rich record
    /// and a list of sources continue; anything else starts empty) and the
    /// journal's screens saved after them, which are merged onto them as they
    /// were merged when collected: the state is that of the run when it saved
    /// its last screen, then continued as a reloaded page is.
    CaptureContent(bool collect_rich, const Json& resumed_rich_content, const Json& resumed_image_sources,
                   const app::ContentJournal& journal, Log log);

    /// Right after a resume built this object: when it holds fewer blocks or image
    /// sources than the saved record counted (`saved`), or the journal lacked
    /// screens that the record lists, because a side file or a journal line
    /// could not be read back, prints a "[WARN] " line and records the shortfall
    /// under kUnrestoredContentKey, so that the archive says so. A collection of
    /// the whole page (collect_full_document) starts afresh and forgets it.
    void check_restored(const app::SideFileCounts& saved);
    /// Before the first screen: records the run's resolved direction.
    void start(CaptureDirection direction);
    /// After screen `page_number` was shot with `clip` (viewport coordinates):
    /// collects that screen's content, merges it into the accumulated record,
    /// prints "[INFO] Progressive rich DOCX collection: page=N, new_blocks=N,
    /// new_images=N, total_blocks=N" and adds the screen's block images to the
    /// image sources. A failure throws (EngineError "Could not collect the
    /// captured screen content: ...") and the capture must end. A screen whose
    /// visible text yields no block prints a "[WARN] " line, keeps that text and
    /// is listed under kUnblockedScreensKey. A frame that could not be read, or
    /// that scrolls by itself, prints a "[WARN] " line naming its address the
    /// first time, and is listed under kUnreadFramesKey or kPartlyShownFramesKey.
    void collect_screen(const browser::Page& page, const browser::Clip& clip, int page_number);
    /// The page call that collect_screen makes for `clip`, for a caller that makes it
    /// beside the screenshot; none when no rich content is collected.
    std::optional<ScreenContentCall> screen_call(const browser::Clip& clip) const;
    /// As collect_screen, from that call's answer (see screen_content_from).
    void add_screen(const std::function<Json()>& answer, int page_number);
    /// collect_screen with the screen's record already collected.
    void take_screen(RichContent screen, int page_number);
    /// After the single full-page screenshot: one collection of the whole page
    /// (when rich content is collected) and, in any case, of its image sources.
    void collect_full_document(const browser::Page& page);
    /// After the last screen: records why the capture stopped and its direction.
    void finish(StopReason reason, CaptureDirection direction);

    bool collects_rich_content() const { return collect_rich_; }
    /// The accumulated record with every merged block up to date; valid until
    /// the next call that changes this object.
    const RichContent& rich_content() const { return rich_.record(); }
    /// A list of OriginalImageSource records, without repeats, in the order first seen.
    const Json& original_image_sources() const { return image_sources_; }
    /// The blocks of the accumulated record, without building it.
    std::size_t rich_block_count() const { return rich_.block_count(); }

    /// The screen taken last, as the journal keeps it (page number 0 before the
    /// first): the record as it was handed to the merge and whether its text was
    /// kept as a plain block; its image sources are read from that record again.
    const app::JournalScreen& last_screen() const { return last_screen_; }
    /// What the journal's first line must hold for its screens to merge again
    /// onto rich_content() as written now.
    Json merge_state() const { return rich_.merge_state(); }

  private:
    // Adds a block with the screen's text that no block holds; true when there was such text.
    bool keep_unblocked_text(RichContent& screen, int page_number);
    void replay(const app::ContentJournal& journal);
    // Merges a screen as collected or as journalled: the one path for both.
    void merge_screen(RichContent screen, int page_number, bool kept_unblocked_text);
    // Takes the screen's lists of frames it could not read or show whole; each new
    // address is warned about once.
    void note_frames(RichContent& screen);

    bool collect_rich_;
    CaptureDirection direction_ = CaptureDirection::Down;
    MergedRichContent rich_;
    Json image_sources_ = Json::array();
    Json unblocked_screens_ = Json::array();
    Json frame_lists_ = Json::object();  // by record key, the frame addresses listed so far
    std::size_t unread_screens_ = 0;     // saved screens the resume's journal did not hold
    app::JournalScreen last_screen_;
    Log log_;
};

/// Adds to `report` the warnings that `content` records, each making its status a
/// warning: screens that showed text no block held, and content that a resume
/// could not restore.
void note_content_warnings(QualityReport& report, const RichContent& content);

}  // namespace tkv::content
