#pragma once
// The files in `_technical` that let a scrolling capture be resumed, kept as it
// goes: the progress record after every screen and step, the side files whole
// where the run begins, ends or finds its journal outgrowing them, and in
// between one journal line per screen. The bytes written so stay in proportion
// to the content, however long the page. The record of a screen or a step goes
// to disk in the background (RecordWriter); everything else waits for it first.
#include <cstdint>
#include <filesystem>

#include "app/capture_progress.hpp"
#include "capture/record_writer.hpp"
#include "content/capture_content.hpp"

namespace tkv::capture {

/// One run's writer. Used from the capture thread only; `content` must outlive it.
class ProgressFiles {
  public:
    ProgressFiles(std::filesystem::path progress_path, const content::CaptureContent& content);

    /// Saves `progress` as its status asks:
    ///  - page_captured: the screen `content` took last goes to the journal,
    ///    on disk before the record that counts it; the side files are written
    ///    whole instead when the journal would outgrow them, and at the first
    ///    save of the run, which begins the journal;
    ///  - capture_running (a run, new or resumed, before its first screen): the
    ///    side files whole, with the journal begun afresh;
    ///  - cancelled, capture_error, capture_finished: the side files whole, with
    ///    no journal, as an ended capture leaves them;
    ///  - scroll_position_saved: the record alone.
    /// The record of page_captured and scroll_position_saved is written in the
    /// background; a journal line and the other statuses are on disk on return.
    /// Throws as app::write_capture_progress does, a background write's failure at
    /// the next call; what was saved before stays loadable.
    void save(const app::CaptureProgress& progress);
    /// Rewrites the record alone (the side files hold what it counts already), in the background.
    void save_record(const app::CaptureProgress& progress);
    /// Waits until the records given so far are on disk.
    void flush();

  private:
    void save_checkpoint(const app::CaptureProgress& progress);
    /// Waits for the record writer before a whole write, which replaces a record it
    /// could not write.
    void settle_record();
    app::SideFileCounts counts() const;

    std::filesystem::path progress_path_;
    std::filesystem::path journal_path_;
    const content::CaptureContent& content_;
    bool journal_begun_ = false;        // a checkpoint of this run began the journal
    std::uintmax_t side_bytes_ = 0;     // of the side files at that checkpoint
    std::uintmax_t journal_bytes_ = 0;  // of the journal since
    RecordWriter record_{progress_path_};
};

}  // namespace tkv::capture
