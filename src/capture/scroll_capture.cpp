#include "capture/scroll_capture.hpp"

#include <algorithm>
#include <cstdio>
#include <future>

#include "app/archive_cancelled.hpp"
#include "capture/boundary_settle.hpp"
#include "capture/capture_clip.hpp"
#include "capture/overlap_check.hpp"
#include "capture/page_preparation.hpp"
#include "capture/progress_files.hpp"
#include "capture/reading_order_names.hpp"
#include "capture/screenshot_file.hpp"
#include "capture/screenshot_recompression.hpp"
#include "content/rich_content_collect.hpp"
#include "content/scroll_calls.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"

namespace tkv::capture {
namespace fs = std::filesystem;
using std::chrono::milliseconds;

namespace {
constexpr long long kEdgeSlackPx = 2;
// The step is never less than this share of the shown rows, however large the overlap.
constexpr double kMinStepShare = 0.5;
// Moves back that make the next screen meet the last one when its clip came out
// smaller than the one the step was taken from (a bar that turned sticky).
constexpr int kMaxPlacementRounds = 3;
// Shots again from further back when the pixels say the layout jumped past the overlap.
constexpr int kMaxReshoots = 2;
// The empty block that lets rows under a bar at the edge scroll out is added this often.
constexpr int kMaxEdgeExtensions = 2;
// An overlay over the content that is narrower than this share of the screen (a chat
// bubble in a corner) leaves the rows under it readable.
constexpr double kCoveringShare = 0.25;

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
        name_covered_rows();
        name_out_of_reach();
        c_.progress.stop_reason = outcome_.stop_reason;
        c_.progress.last_scroll_info = content::get_scroll_info(c_.page);
        save_progress(app::ProgressStatus::CaptureFinished);
        outcome_.image_paths = reading_order();
        // The renaming below links the files as they are: every new encoding lands first.
        recompression_.finish();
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
        // A run that was stopped may have left its last screens in the browser's quick
        // encoding; the others were encoded again already.
        for (const fs::path& earlier : captured_)
            if (in_quick_encoding(earlier)) recompression_.add(earlier);
        next_number_ = c_.plan.resume->next_page_number();
        resume_top_ = c_.plan.resume->progress.scroll_top;
        // A resume that takes no new screen must still record where the capture stands.
        c_.progress.scroll_top = resume_top_;
        c_.progress.last_scroll_info = c_.plan.resume->progress.last_scroll_info;
        c_.progress.coverage_gaps = c_.plan.resume->progress.coverage_gaps;
        outcome_.gaps = c_.progress.coverage_gaps;
    }

    std::vector<fs::path> reading_order() const {
        std::vector<fs::path> images = captured_;
        if (up()) std::reverse(images.begin(), images.end());
        return images;
    }

    bool limit_reached() const {
        return c_.plan.max_pages > 0 && static_cast<int>(captured_.size()) >= c_.plan.max_pages;
    }

    // How far the capture has come in its direction. Going up it is the distance from
    // the end: history added at the top moves the position, not the distance.
    long long progress_of(const ScrollInfo& info) const {
        return up() ? info.maxScrollTop - info.scrollTop : info.scrollTop;
    }

    // Pixels a screen at `info` lies past the last accepted one in the capture's direction.
    long long ahead_of_last(const ScrollInfo& info) const {
        return frame_shot_ ? progress_of(info) - progress_of(frame_.info) : 1;
    }

    bool at_edge(const ScrollInfo& info) const {
        return up() ? info.scrollTop <= 0 : info.scrollTop >= info.maxScrollTop - kEdgeSlackPx;
    }

    // From the rows the last screen really showed, not the clip: in "full" mode over
    // an inner pane, or under a bar left visible, the clip holds more than the content.
    long long step_for(const ScreenFrame& frame) {
        const long long height = std::max<long long>(1, frame.end_row() - frame.first_row());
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
            restore_saved_place();
        } else {
            if (limit_reached()) {
                outcome_.stop_reason = StopReason::CaptureLimit;
                return;
            }
            // The record goes first: a folder holding a screenshot can always be resumed.
            save_progress(app::ProgressStatus::CaptureRunning);
            const ScrollInfo start = content::get_scroll_info(c_.page);
            shoot({settled(), start});
        }
        int stalled = 0;
        int unmoved = 0;  // moves in a row that left the capture where its last screen was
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
            const long long step = step_for(frame_);
            const SteppedScreen stepped = step_by(up() ? -step : step);
            const content::ScrollMove& move = *stepped.move;
            if (!move.moved) {
                if (at_edge(move.info)) {
                    const BoundaryOutcome edge = settle_at_boundary(c_.page, move.info, c_.cancel, c_.log);
                    if (!edge.changed) {
                        if (edge_rows_uncovered()) {
                            // Room made above an upward capture at 0 moved the covered rows into view.
                            if (up()) shoot(place_next(content::scroll_by_pixels(c_.page, 0).info));
                            continue;
                        }
                        outcome_.stop_reason = up() ? StopReason::StartOfContent : StopReason::EndOfContent;
                        return;
                    }
                    if (!end_moved_away()) return;
                    last_shot_at_edge_ = false;  // this growth is counted; the next move follows it
                    // New content above an upward capture that stayed at 0 is under the clip now.
                    if (up() && edge.info.scrollTop <= 0) shoot(place_next(edge.info));
                    continue;
                }
                if (++stalled >= kMaxStalledSteps) {
                    c_.log.warn("The page stopped scrolling at position " +
                                std::to_string(move.info.scrollTop) + " of " +
                                std::to_string(move.info.maxScrollTop) + ".");
                    stall();
                    return;
                }
                c_.cancel.pause(milliseconds(250));
                continue;
            }
            stalled = 0;
            save_step();
            // A page that adds content as soon as its end is shown moves on at once;
            // that too is the end moving away.
            if (last_shot_at_edge_ && !end_moved_away()) {
                // Back to the last screen, so that the page stands where the capture ends.
                content::scroll_to_saved_position(c_.page, c_.progress.scroll_top);
                return;
            }
            if (shoot(place_next(move.info, stepped.frame))) {
                unmoved = 0;
            } else if (++unmoved >= kMaxStalledSteps) {
                c_.log.warn("The page moved " + std::to_string(unmoved) +
                            " times without leaving the last screen behind.");
                stall();
                return;
            }
        }
    }

    // Names what the page holds that no screen showed and scrolling cannot reach.
    void name_out_of_reach() {
        if (!frame_shot_) return;
        outcome_.out_of_reach =
            content::find_out_of_reach(c_.page, frame_.clip.x, frame_.clip.x + frame_.clip.width);
        for (const std::string& sentence : describe(outcome_.out_of_reach)) c_.log.warn(sentence);
    }

    // Ends the capture short of its edge: what it has is kept, and the rows it did not
    // reach are named.
    void stall() {
        outcome_.stop_reason = StopReason::ScrollStalled;
        if (!frame_shot_) return;
        const ScrollInfo now = content::scroll_by_pixels(c_.page, 0).info;
        if (up())
            record_gap({GapCause::NotReached, 0, frame_.first_row(), static_cast<int>(captured_.size())});
        else
            record_gap({GapCause::NotReached, frame_.end_row(),
                        std::max(now.scrollHeight, frame_.info.scrollHeight),
                        static_cast<int>(captured_.size())});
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

    // Back to the last saved screen, so that the next one follows it without a gap.
    // Throws UserError when the place cannot be found again.
    void restore_saved_place() {
        const auto& saved = c_.plan.resume->progress;
        if (saved.last_scroll_info && saved.last_scroll_info->isReversed)
            reach_distance_from_end(saved.last_scroll_info->maxScrollTop - saved.last_scroll_info->scrollTop);
        else
            content::scroll_to_saved_position(c_.page, resume_top_);
        frame_ = settled();
        frame_shot_ = true;
        prove_saved_place();
        promote_anchor_ = true;
        save_progress(app::ProgressStatus::CaptureRunning);
        c_.log.info("Resuming at scroll position " + std::to_string(frame_.info.scrollTop) + " after " +
                    std::to_string(captured_.size()) + " saved screens.");
    }

    // The last saved screen, read as the page stands now, is what the next must meet;
    // a probe screenshot finds it, and the container moves to it when it stands elsewhere.
    void prove_saved_place() {
        if (!fs::exists(captured_.back())) return;
        shown_ = read_rows(captured_.back(), frame_);
        const fs::path probe =
            c_.names.technical_dir() / ("resume_check." + std::string(file_extension(c_.plan.image_format)));
        take(probe, frame_, false);
        const std::optional<ShownRows> now = read_rows(probe, frame_);
        std::error_code ec;
        fs::remove(probe, ec);
        if (!shown_ || !now) return;
        const std::optional<double> shift = find_saved_rows(*shown_, *now);
        if (!shift)
            throw UserError("The place where the capture of " + path_to_utf8(c_.names.session_dir) +
                            " stopped cannot be found again in the reloaded page: what it showed there has "
                            "changed. The capture was not continued.");
        const auto move = static_cast<long long>(std::llround(*shift));
        if (move != 0) {
            c_.log.info("The saved screen stands " + std::to_string(move) +
                        " px away after the reload; moving there.");
            frame_ = step_by(move).frame.value_or(settled());
        }
        shown_->first_row = frame_.first_row();
        shown_->end_row = frame_.end_row();
    }

    // A reversed timeline opens at its newest message and loads older ones at its top,
    // so a reloaded one holds less history: the distance from its end is what still
    // means the same message. Loads history until the saved place is there.
    void reach_distance_from_end(long long from_end) {
        for (int round = 0;; ++round) {
            const ScrollInfo info = content::scroll_by_pixels(c_.page, 0).info;
            const long long target = info.maxScrollTop - from_end;
            if (target >= 0) {
                content::scroll_to_saved_position(c_.page, target);
                return;
            }
            if (round >= kMaxLoadUpRounds) break;
            const content::ScrollMove top = content::scroll_to_top(c_.page);
            if (!settle_at_boundary(c_.page, top.info, c_.cancel, c_.log).changed) {
                throw UserError("The place where the capture of " + path_to_utf8(c_.names.session_dir) +
                                " stopped cannot be found again: the reloaded conversation holds " +
                                std::to_string(-target) +
                                " px less history than the capture had reached. "
                                "The capture was not continued.");
            }
        }
        throw UserError("The place where the capture of " + path_to_utf8(c_.names.session_dir) +
                        " stopped cannot be found again: the conversation kept loading history. The capture "
                        "was not continued.");
    }

    // Moves by `step_px` (none: stays), waits until the screen can be shot and measures it.
    SteppedScreen step_by(std::optional<long long> step_px) {
        const content::EdgeAnchoring anchoring{!up(), promote_anchor_};
        promote_anchor_ = false;
        return step_and_measure(
            c_.page, step_px,
            {c_.plan.crop, c_.viewport_width, c_.viewport_height, kScreenReadyBound, anchoring});
    }

    // The screen now in view, once it can be shot.
    ScreenFrame settled() { return *step_by(std::nullopt).frame; }

    // Rows the next screen must share with the last one: its first row (down) or its
    // end row (up) may be no further than this.
    long long meeting_row() const {
        const long long overlap =
            std::min<long long>(c_.plan.overlap_px, frame_.end_row() - frame_.first_row());
        return up() ? frame_.first_row() + overlap : frame_.end_row() - overlap;
    }

    // How far the screen now in view leaves the last one behind: above 0 there are rows between.
    long long shortfall(const ScreenFrame& next) const {
        return up() ? meeting_row() - next.end_row() : next.first_row() - meeting_row();
    }

    // A screen ready to be shot: as measured, and the reading right after the move
    // that brought it, before the page could react to it (that one says whether the
    // move reached the edge).
    struct Placed {
        ScreenFrame frame;
        ScrollInfo moved;
    };

    // The screen in view, ready and measured (`measured`: by the step that brought it).
    // The step was chosen from the last screen's shown rows; when this one shows fewer
    // (a bar turned sticky on the way), the container is moved back until the two meet.
    Placed place_next(const ScrollInfo& moved, const std::optional<ScreenFrame>& measured = std::nullopt) {
        Placed next{measured ? *measured : settled(), moved};
        if (!frame_shot_) return next;
        for (int round = 0; round < kMaxPlacementRounds; ++round) {
            // Never back to or behind the last screen: the capture must move on.
            const long long gap = std::min(shortfall(next.frame), ahead_of_last(next.frame.info) - 1);
            if (gap <= 0) break;
            const SteppedScreen back = step_by(up() ? gap : -gap);
            if (!back.move->moved) break;
            next = {*back.frame, back.move->info};
        }
        return next;
    }

    // At an edge the capture cannot pass: true when rows there are still under a bar
    // and the content was extended so that the loop can move them out; otherwise
    // those rows are recorded as missing and false is returned.
    bool edge_rows_uncovered() {
        if (!frame_shot_) return false;
        // The room made at an edge is not content: at the end it adds to the height,
        // at the start it moves every row down by its size.
        const content::EdgeRoom current = content::extend_scroll_edge(c_.page, !up(), 0);
        const long long content_start = up() ? current.room : 0;
        const long long content_end = current.info.scrollHeight - (up() ? 0 : current.room);
        const long long hidden = up() ? frame_.first_row() - content_start : content_end - frame_.end_row();
        if (hidden <= kEdgeSlackPx) return false;
        if (edge_extensions_ < kMaxEdgeExtensions) {
            ++edge_extensions_;
            const long long wanted = current.room + hidden + c_.plan.overlap_px;
            c_.log.info("The last " + std::to_string(hidden) + " px of the content are under a bar at the " +
                        (up() ? "top" : "bottom") + "; making room to scroll them out.");
            // A container that throws the room out again leaves these rows covered.
            if (content::extend_scroll_edge(c_.page, !up(), wanted).room > current.room) return true;
        }
        const long long from = up() ? 0 : frame_.end_row();
        const long long to = up() ? frame_.first_row() - content_start : content_end;
        record_gap({GapCause::CoveredAtEdge, from, to, static_cast<int>(captured_.size())});
        return false;
    }

    void record_gap(const CoverageGap& gap) {
        // An empty or reversed range names no row.
        if (gap.to_px <= gap.from_px) return;
        outcome_.gaps.push_back(gap);
        c_.progress.coverage_gaps = outcome_.gaps;
        c_.log.warn(describe(gap));
    }

    // `placed` is the screen now in view, measured after the move that brought it.
    // False, and nothing shot, when it does not lie past the last screen.
    bool shoot(const Placed& placed) {
        ScreenFrame frame = placed.frame;
        ScrollInfo moved = placed.moved;
        if (ahead_of_last(frame.info) <= 0) return false;
        c_.cancel.raise_if_cancelled();
        const int number = next_number_++;
        const fs::path path = screenshot_path(c_.names, number, c_.plan.image_format);
        take(path, frame);
        const ShownRows* before = earlier();
        std::optional<ShownRows> rows = before ? first_look(path, frame) : std::nullopt;
        for (int again = 0; rows && before && again <= kMaxReshoots; ++again) {
            OverlapVerdict verdict = check_overlap(*before, *rows, !up());
            if (verdict == OverlapVerdict::Undecided) {
                rows = read_rows(path, frame);
                if (!rows) break;
                verdict = check_overlap(*before, *rows, !up());
            }
            if (verdict != OverlapVerdict::Lost) break;
            // The layout moved under the capture: shoot again from half a screen back,
            // but never back to the last screen, or the capture would stand still.
            const long long back =
                std::min(std::max<long long>(1, static_cast<long long>(frame.shown_height() / 2)),
                         ahead_of_last(frame.info) - 1);
            if (again == kMaxReshoots || back <= 0) {
                record_lost_rows(frame);
                break;
            }
            c_.log.info("Screen " + std::to_string(number) +
                        " does not meet the one before (the layout moved); shooting it again.");
            const SteppedScreen again_at = step_by(up() ? back : -back);
            if (!again_at.move->moved || !again_at.frame || ahead_of_last(again_at.frame->info) <= 0) {
                record_lost_rows(frame);
                break;
            }
            frame = *again_at.frame;
            moved = frame.info;
            take(path, frame);
            rows = first_look(path, frame);
        }
        recheck_overlays(path, frame);
        note_covered_rows(frame);
        keep_collected(number);
        // Only a screen whose content was collected too joins the record; otherwise a
        // resume takes this number again and collects its content then.
        captured_.push_back(path);
        recompression_.add(path);
        outcome_.new_pages += 1;
        // The record of the step that led here was written while the screen was shot;
        // once a screen is told, it is on disk.
        files_.flush();
        const ScrollInfo& info = frame.info;
        c_.log.line("[CAPTURE] page=" + std::to_string(number) + " top=" + std::to_string(info.scrollTop) +
                    "/" + std::to_string(info.maxScrollTop) + " height=" + std::to_string(info.scrollHeight) +
                    " direction=" + std::string(to_text(outcome_.direction)));
        last_shot_at_edge_ = at_edge(moved) || at_edge(info);
        frame_ = frame;
        frame_shot_ = true;
        // Read whole while the page moves on; the next screen's check waits for it.
        shown_.reset();
        pending_ = std::async(std::launch::async, [path, frame] { return read_shown_rows(path, frame); });
        c_.progress.scroll_top = info.scrollTop;
        c_.progress.last_scroll_info = info;
        save_progress(app::ProgressStatus::PageCaptured);
        promote_anchor_ = true;
        return true;
    }

    // The rows between the last screen and `frame` that no screenshot holds, once the
    // pixels say the two do not meet. The element at the last screen's edge says how
    // far the layout moved it; without it, the rows the two should share are named.
    void record_lost_rows(const ScreenFrame& frame) {
        const int after = static_cast<int>(captured_.size());
        if (!frame.anchor_shift) {
            record_gap({GapCause::LayoutMoved, up() ? frame_.first_row() : frame.first_row(),
                        up() ? frame.end_row() : frame_.end_row(), after});
            return;
        }
        const auto shift = static_cast<long long>(std::llround(*frame.anchor_shift));
        const long long from = up() ? frame.end_row() : frame_.end_row() + shift;
        const long long to = up() ? frame_.first_row() + shift : frame.first_row();
        if (to <= from)
            c_.log.info(
                "The screen does not look like the one before where they meet, but the layout "
                "left no rows between them.");
        record_gap({GapCause::LayoutMoved, from, to, after});
    }

    // An overlay that came about the time of the screenshot (a dialog on a timer):
    // measured again, one now hidden means the screenshot is taken again; one still
    // there covers rows of this screen. Whether the screenshot holds a new one is not
    // known (it may have come just after), so the screen is taken again with it: the
    // rows named as hidden are then the rows the screenshot lacks.
    void recheck_overlays(const fs::path& path, ScreenFrame& frame) {
        const content::CaptureFrame now = content::get_capture_frame(c_.page, c_.plan.crop);
        bool shoot_again = now.hidden_now > 0;
        const auto covering = [&frame](const content::StillBox& s) {
            return s.covers && s.box.width >= frame.clip.width * kCoveringShare;
        };
        for (const content::StillBox& still : now.still) {
            if (!covering(still)) continue;
            const bool known =
                std::any_of(frame.still.begin(), frame.still.end(), [&](const content::StillBox& old) {
                    return covering(old) && old.box.y < still.box.y + still.box.height &&
                           still.box.y < old.box.y + old.box.height &&
                           old.box.x < still.box.x + still.box.width &&
                           still.box.x < old.box.x + old.box.width;
                });
            if (known) continue;
            frame.still.push_back(still);
            shoot_again = true;
        }
        if (shoot_again) take(path, frame);
    }

    // Notes the rows of `frame` that it shows and those an overlay over the content hides
    // on it; the hidden ones are named at the end, less what another screen showed.
    void note_covered_rows(const ScreenFrame& frame) {
        const double width = frame.clip.width;
        const long long first = frame.first_row();
        std::vector<CoverageGap> bands;
        for (const content::StillBox& still : frame.still) {
            if (!still.covers || still.box.width < width * kCoveringShare) continue;
            const auto row = [&](double y) {
                return std::clamp<long long>(
                    first + static_cast<long long>(std::llround(y - frame.shown_top)), first,
                    frame.end_row());
            };
            bands.push_back({GapCause::CoveredByOverlay, row(still.box.y),
                             row(still.box.y + still.box.height), static_cast<int>(captured_.size())});
        }
        std::sort(bands.begin(), bands.end(),
                  [](const CoverageGap& a, const CoverageGap& b) { return a.from_px < b.from_px; });
        long long from = first;
        for (const CoverageGap& band : bands) {
            if (band.from_px > from) seen_.emplace_back(from, band.from_px);
            from = std::max(from, band.to_px);
        }
        if (frame.end_row() > from) seen_.emplace_back(from, frame.end_row());
        covered_.insert(covered_.end(), bands.begin(), bands.end());
    }

    // The rows that overlays hid and no screen showed, each stretch a gap.
    void name_covered_rows() {
        std::sort(seen_.begin(), seen_.end());
        for (const CoverageGap& band : covered_) {
            long long from = band.from_px;
            for (const auto& [a, b] : seen_) {
                if (from >= band.to_px) break;
                if (b <= from) continue;
                if (a > from) {
                    if (std::min(a, band.to_px) - from > kEdgeSlackPx)
                        record_gap({band.cause, from, std::min(a, band.to_px), band.after_screen});
                }
                from = std::max(from, b);
            }
            if (band.to_px - from > kEdgeSlackPx)
                record_gap({band.cause, from, band.to_px, band.after_screen});
        }
        covered_.clear();
    }

    // Shoots `frame` into `path`. A screen whose content is collected has it collected
    // beside the screenshot (the page holds still while the browser encodes the
    // picture); the answer waits in `collected_` until the screen is accepted.
    void take(const fs::path& path, const ScreenFrame& frame, bool collect = true) {
        browser::ScreenshotOptions shot;
        shot.path = path;
        shot.type =
            c_.plan.image_format == ImageFormat::Jpeg ? browser::ImageType::jpeg : browser::ImageType::png;
        shot.jpeg_quality = c_.plan.jpeg_quality;
        shot.clip = frame.clip;
        collected_.reset();
        const std::optional<content::ScreenContentCall> call =
            collect ? c_.content.screen_call(frame.clip) : std::nullopt;
        if (!call) {
            save_screenshot(c_.page, shot);
            return;
        }
        // The frames of other origins are read for the content collected beside the shot.
        content::copy_other_origin_frames(c_.page);
        collected_ = save_screenshot_beside(c_.page, shot, call->script, call->arg, call->limit);
    }

    // Merges the content collected beside the accepted screen's screenshot.
    void keep_collected(int number) {
        if (!collected_) return;
        browser::ShotBeside answer = std::move(*collected_);
        collected_.reset();
        c_.content.add_screen(
            [&answer]() -> Json {
                if (answer.script_error) std::rethrow_exception(answer.script_error);
                return std::move(answer.result);
            },
            number);
    }

    // The earlier screen's shown rows, once its reading in the background has ended;
    // null when there is none or it could not be read.
    const ShownRows* earlier() {
        if (pending_.valid()) {
            try {
                shown_ = pending_.get();
            } catch (const std::exception& error) {
                shown_.reset();
                c_.log.warn(std::string("The overlap of a screenshot could not be checked: ") + error.what());
            }
        }
        return shown_ ? &*shown_ : nullptr;
    }

    // Of a screen just shot, as much as the check needs first: going down, only the
    // rows it should share with the one before (the top of the picture costs little).
    std::optional<ShownRows> first_look(const fs::path& path, const ScreenFrame& frame) const {
        if (up()) return read_rows(path, frame);
        try {
            return read_shown_top(path, frame, frame_.end_row() - frame.first_row() + 2);
        } catch (const std::exception& error) {
            c_.log.warn("The overlap of " + path.filename().string() +
                        " could not be checked: " + error.what());
            return std::nullopt;
        }
    }

    // The shown rows of a screenshot just written; none when it cannot be decoded
    // (the overlap is then not checked, which the file check reports anyway).
    std::optional<ShownRows> read_rows(const fs::path& path, const ScreenFrame& frame) const {
        try {
            return read_shown_rows(path, frame);
        } catch (const std::exception& error) {
            c_.log.warn("The overlap of " + path.filename().string() +
                        " could not be checked: " + error.what());
            return std::nullopt;
        }
    }

    void save_progress(app::ProgressStatus status) {
        c_.progress.status = status;
        c_.progress.image_paths = reading_order();
        files_.save(c_.progress);
    }

    // After a scroll step the record says so; its position stays the last screen's,
    // which is where a resume must go back to. The side files have not changed.
    void save_step() {
        c_.progress.status = app::ProgressStatus::ScrollPositionSaved;
        c_.progress.image_paths = reading_order();
        files_.save(c_.progress);
    }

    // Between renames the record must name the files as they stand on disk.
    void write_progress_record() {
        files_.save_record(c_.progress);
        files_.flush();
    }

    const CaptureContext& c_;
    ProgressFiles files_{c_.names.capture_progress_path(), c_.content};
    CaptureOutcome outcome_;
    std::vector<fs::path> captured_;                // capture order
    ScreenFrame frame_;                             // the newest screen, as measured when shot
    bool frame_shot_ = false;                       // frame_ belongs to a screen of this run
    std::optional<ShownRows> shown_;                // its shown rows, for the next overlap check
    std::future<ShownRows> pending_;                // ... while they are still being read
    std::optional<browser::ShotBeside> collected_;  // content collected beside the last screenshot
    int edge_extensions_ = 0;                       // times room was made at the edge
    int next_number_ = 1;
    long long resume_top_ = 0;
    bool overlap_warned_ = false;
    bool last_shot_at_edge_ = false;  // the newest screen showed the edge of the content
    bool promote_anchor_ = false;     // the next step makes the newest screen's edge the reference
    std::vector<std::pair<long long, long long>> seen_;  // content rows that screens showed uncovered
    std::vector<CoverageGap> covered_;                   // rows an overlay hid on a screen
    int growth_ = 0;                                     // times the edge moved away after it was reached
    // Last, so that it stops (and waits for the file in work) before the rest goes.
    ScreenshotRecompression recompression_{c_.log};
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
