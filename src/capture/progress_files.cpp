#include "capture/progress_files.hpp"

#include <utility>

#include "support/base/files.hpp"

namespace tkv::capture {
namespace fs = std::filesystem;
using app::ProgressStatus;

ProgressFiles::ProgressFiles(fs::path progress_path, const content::CaptureContent& content)
    : progress_path_(std::move(progress_path)),
      journal_path_(app::content_journal_path(progress_path_)),
      content_(content) {}

void ProgressFiles::save(const app::CaptureProgress& progress) {
    switch (progress.status) {
        case ProgressStatus::ScrollPositionSaved:
            save_record(progress);
            return;
        case ProgressStatus::CaptureRunning:
            save_checkpoint(progress);
            return;
        case ProgressStatus::PageCaptured:
            break;
        case ProgressStatus::Cancelled:
        case ProgressStatus::CaptureError:
        case ProgressStatus::CaptureFinished:
            settle_record();
            app::write_capture_progress(progress_path_, progress, content_.original_image_sources(),
                                        content_.rich_content().value);
            journal_begun_ = false;
            return;
    }
    if (!journal_begun_) {
        save_checkpoint(progress);
        return;
    }
    // Without rich content, a screen changes nothing that the side files hold.
    if (content_.collects_rich_content()) {
        const app::JournalScreen& screen = content_.last_screen();
        const std::string line = app::journal_screen_line(screen);
        // Rewriting the side files once the journal has grown past them keeps
        // the bytes written in proportion to the content.
        if (screen.page_number <= 0 || journal_bytes_ + line.size() > side_bytes_) {
            save_checkpoint(progress);
            return;
        }
        app::append_journal_line(journal_path_, line);
        journal_bytes_ += line.size();
    }
    save_record(progress);
}

void ProgressFiles::save_record(const app::CaptureProgress& progress) {
    record_.write(app::progress_record_text(progress_path_, progress, counts()));
}

void ProgressFiles::flush() {
    record_.flush();
}

void ProgressFiles::settle_record() {
    // The whole write that follows holds everything a lost record held, or fails itself.
    record_.settle();
}

void ProgressFiles::save_checkpoint(const app::CaptureProgress& progress) {
    // An older record written after this one would name fewer side-file entries.
    settle_record();
    const Json state = content_.merge_state();
    side_bytes_ = app::write_capture_checkpoint(progress_path_, progress, content_.original_image_sources(),
                                                content_.rich_content().value, state);
    journal_bytes_ = file_size_bytes(journal_path_);
    journal_begun_ = true;
}

app::SideFileCounts ProgressFiles::counts() const {
    return {content_.original_image_sources().size(), content_.rich_block_count()};
}

}  // namespace tkv::capture
