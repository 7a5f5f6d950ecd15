#include "capture/scroll_capture.hpp"

#include <algorithm>
#include <cstdio>

#include "app/archive_cancelled.hpp"
#include "capture/boundary_settle.hpp"
#include "capture/capture_clip.hpp"
#include "capture/reading_order_names.hpp"
#include "capture/screenshot_file.hpp"
#include "content/scroll_calls.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"

namespace tkv::capture {
namespace fs = std::filesystem;
using std::chrono::milliseconds;

namespace {
constexpr long long kEdgeSlackPx = 2;
// The step is never less than this share of the clip, however large the overlap.
constexpr double kMinStepShare = 0.5;

class ScrollCapture {
  public:
    explicit ScrollCapture(const CaptureContext& c) : c_(c) {}

    CaptureOutcome run() {
        outcome_.direction = c_.preparation.direction;
        outcome_.effective_strategy = c_.preparation.effective_strategy;
        restore_earlier_screens();
        c_.content.start(outcome_.direction);
        c_.progress.capture_direction = outcome_.direction;
        try {
            loop();
        } catch (const app::ArchiveCancelled&) {
            save_progress(app::ProgressStatus::Cancelled);
            throw;
        } catch (...) {
            try {
                save_progress(app::ProgressStatus::CaptureError);
            } catch (...) {
            }
            throw;
        }
        c_.content.finish(outcome_.stop_reason, outcome_.direction);
        c_.progress.stop_reason = outcome_.stop_reason;
        c_.progress.last_scroll_info = content::get_scroll_info(c_.page);
        save_progress(app::ProgressStatus::CaptureFinished);
        outcome_.image_paths = reading_order();
        if (up()) {
            // Shot bottom first; stored like everything else, top first.
            outcome_.image_paths =
                number_in_reading_order(outcome_.image_paths, [this](const std::vector<fs::path>& images) {
                    c_.progress.image_paths = images;
                    write_progress_record();
                });
        }
        return outcome_;
    }

  private:
    bool up() const { return outcome_.direction == CaptureDirection::Up; }

    void restore_earlier_screens() {
        next_number_ = 1;
        if (!c_.plan.resume) return;
        // The record keeps reading order; this loop appends in capture order.
        captured_ = c_.plan.resume->progress.image_paths;
        if (up()) std::reverse(captured_.begin(), captured_.end());
        next_number_ = c_.plan.resume->next_page_number();
        resume_top_ = c_.plan.resume->progress.scroll_top;
        // A resume that takes no new screen must still record where the capture stands.
        c_.progress.scroll_top = resume_top_;
        c_.progress.last_scroll_info = c_.plan.resume->progress.last_scroll_info;
    }

    std::vector<fs::path> reading_order() const {
        std::vector<fs::path> images = captured_;
        if (up()) std::reverse(images.begin(), images.end());
        return images;
    }

    bool limit_reached() const {
        return c_.plan.max_pages > 0 && static_cast<int>(captured_.size()) >= c_.plan.max_pages;
    }

    bool at_edge(const ScrollInfo& info) const {
        return up() ? info.scrollTop <= 0 : info.scrollTop >= info.maxScrollTop - kEdgeSlackPx;
    }

    long long step_for(const browser::Clip& clip) {
        const long long height = static_cast<long long>(clip.height);
        long long overlap = c_.plan.overlap_px;
        const long long most = height - static_cast<long long>(static_cast<double>(height) * kMinStepShare);
        if (overlap > most) {
            if (!overlap_warned_) {
                c_.log.warn("The overlap of " + std::to_string(overlap) +
                            " px leaves too small a step; using " + std::to_string(most) + " px.");
                overlap_warned_ = true;
            }
            overlap = most;
        }
        return std::max<long long>(1, height - overlap);
    }

    void loop() {
        if (c_.plan.resume && !c_.plan.resume->progress.image_paths.empty()) {
            // Back to the last saved screen; the next one follows it without a gap.
            const ScrollInfo info = content::scroll_to_saved_position(c_.page, resume_top_).info;
            c_.log.info("Resuming at scroll position " + std::to_string(info.scrollTop) + " after " +
                        std::to_string(captured_.size()) + " saved screens.");
            clip_ = get_capture_clip(c_.page, c_.plan.crop, c_.viewport_width, c_.viewport_height);
        } else {
            if (limit_reached()) {
                outcome_.stop_reason = StopReason::CaptureLimit;
                return;
            }
            shoot(content::get_scroll_info(c_.page));
        }
        int stalled = 0;
        int screens = 0;
        while (true) {
            if (limit_reached()) {
                outcome_.stop_reason = StopReason::CaptureLimit;
                return;
            }
            if (++screens > kMaxScreensPerRun) {
                c_.log.warn("The capture stopped after " + std::to_string(kMaxScreensPerRun) +
                            " screens in one run.");
                outcome_.stop_reason = StopReason::ScrollStalled;
                return;
            }
            c_.cancel.raise_if_cancelled();
            const long long step = step_for(clip_);
            const content::ScrollMove move = content::scroll_by_pixels(c_.page, up() ? -step : step);
            if (!move.moved) {
                if (at_edge(move.info)) {
                    const BoundaryOutcome edge = settle_at_boundary(c_.page, move.info, c_.cancel);
                    if (!edge.changed) {
                        outcome_.stop_reason = up() ? StopReason::StartOfContent : StopReason::EndOfContent;
                        return;
                    }
                    if (!end_moved_away()) return;
                    last_shot_at_edge_ = false;  // this growth is counted; the next move follows it
                    // New content above an upward capture that stayed at 0 is under the clip now.
                    if (up() && edge.info.scrollTop <= 0) shoot(edge.info);
                    continue;
                }
                if (++stalled >= kMaxStalledSteps) {
                    c_.log.warn("The page stopped scrolling at position " +
                                std::to_string(move.info.scrollTop) + " of " +
                                std::to_string(move.info.maxScrollTop) + ".");
                    outcome_.stop_reason = StopReason::ScrollStalled;
                    return;
                }
                c_.cancel.pause(milliseconds(250));
                continue;
            }
            stalled = 0;
            // A page that adds content as soon as its end is shown moves on at once;
            // that too is the end moving away.
            if (last_shot_at_edge_ && !end_moved_away()) {
                // Back to the last screen, so that the page stands where the capture ends.
                content::scroll_to_saved_position(c_.page, c_.progress.scroll_top);
                return;
            }
            shoot(move.info);
        }
    }

    // Counts one more time the edge moved away after the capture reached it; false
    // (with the stop reason set) once an endless page has used up its allowance.
    // After a preload that the page outgrew, the preloaded extent is all there is.
    bool end_moved_away() {
        const bool preloaded = c_.preparation.preload_stalled &&
                               c_.preparation.effective_strategy == ScrollStrategy::InfiniteLazyPage;
        const int allowed = preloaded ? 0 : kMaxGrowthAtEnd;
        if (++growth_ > allowed) {
            c_.log.warn(preloaded ? std::string("The page grew again at the end of what was preloaded; "
                                                "the capture is cut off there.")
                                  : "The page kept growing at its end; the capture is cut off after " +
                                        std::to_string(kMaxGrowthAtEnd) + " loads.");
            outcome_.stop_reason = StopReason::ScrollStalled;
            return false;
        }
        note_growth();
        return true;
    }

    void note_growth() {
        if (outcome_.effective_strategy == ScrollStrategy::NormalWebpage) {
            outcome_.effective_strategy = ScrollStrategy::InfiniteLazyPage;
            c_.log.info("The page grows at its end; continuing as infinite_lazy_page.");
        }
    }

    // `info` is the reading after the move that brought this screen into view.
    void shoot(const ScrollInfo& info) {
        c_.cancel.raise_if_cancelled();
        content::wait_for_screen_ready(c_.page, kScreenReadyBound);
        clip_ = get_capture_clip(c_.page, c_.plan.crop, c_.viewport_width, c_.viewport_height);
        const int number = next_number_++;
        const fs::path path = screenshot_path(c_.names, number, c_.plan.image_format);
        browser::ScreenshotOptions shot;
        shot.path = path;
        shot.type =
            c_.plan.image_format == ImageFormat::Jpeg ? browser::ImageType::jpeg : browser::ImageType::png;
        shot.jpeg_quality = c_.plan.jpeg_quality;
        shot.clip = clip_;
        save_screenshot(c_.page, shot);
        c_.content.collect_screen(c_.page, clip_, number);
        // Only a screen whose content was collected too joins the record; otherwise a
        // resume takes this number again and collects its content then.
        captured_.push_back(path);
        outcome_.new_pages += 1;
        c_.log.line("[CAPTURE] page=" + std::to_string(number) + " top=" + std::to_string(info.scrollTop) +
                    "/" + std::to_string(info.maxScrollTop) + " height=" + std::to_string(info.scrollHeight) +
                    " direction=" + std::string(to_text(outcome_.direction)));
        last_shot_at_edge_ = at_edge(info);
        c_.progress.scroll_top = info.scrollTop;
        c_.progress.last_scroll_info = info;
        save_progress(app::ProgressStatus::PageCaptured);
    }

    void save_progress(app::ProgressStatus status) {
        c_.progress.status = status;
        c_.progress.image_paths = reading_order();
        write_progress_record();
    }

    void write_progress_record() {
        app::write_capture_progress(c_.names.capture_progress_path(), c_.progress,
                                    c_.content.original_image_sources(), c_.content.rich_content().value);
    }

    const CaptureContext& c_;
    CaptureOutcome outcome_;
    std::vector<fs::path> captured_;  // capture order
    browser::Clip clip_;
    int next_number_ = 1;
    long long resume_top_ = 0;
    bool overlap_warned_ = false;
    bool last_shot_at_edge_ = false;  // the newest screen showed the edge of the content
    int growth_ = 0;                  // times the edge moved away after it was reached
};
}  // namespace

fs::path screenshot_path(const app::ArchiveNames& names, int number, ImageFormat format, bool full_document) {
    char stem[32];
    std::snprintf(stem, sizeof stem, "page_%04d", number);
    return names.visual_pages_dir() / (std::string(stem) + (full_document ? "_full_document" : "") + "." +
                                       std::string(file_extension(format)));
}

CaptureOutcome capture_visual_scroll_pdf(const CaptureContext& context) {
    return ScrollCapture(context).run();
}

}  // namespace tkv::capture
