/*
 * Takes one archive from its plan to a finished folder: it starts the browser, opens the page,
 * shoots the screens or takes over those of a finished earlier capture, builds the screenshot PDF,
 * exports and reports what is on disk. The steps share the fields of one run object, so their
 * order matters: the folder names are set before the first state is written, and the capture fills
 * the outcome, settings and content that the exports read. Milestones go to the run state file, as
 * does a cancel or an error during capture or export before it travels on.
 */
#include "capture/run_capture.hpp"

#include <system_error>

#include "app/archive_cancelled.hpp"
#include "app/archive_names.hpp"
#include "app/capture_progress.hpp"
#include "app/capture_quality.hpp"
#include "app/release_notes.hpp"
#include "app/run_state.hpp"
#include "capture/cancel_check.hpp"
#include "capture/capture_context.hpp"
#include "capture/full_document_capture.hpp"
#include "capture/page_opening.hpp"
#include "capture/page_preparation.hpp"
#include "capture/reading_order_names.hpp"
#include "capture/run_plan.hpp"
#include "capture/scroll_capture.hpp"
#include "capture/visual_pdf.hpp"
#include "content/capture_content.hpp"
#include "content/scroll_calls.hpp"
#include "export/stage/export_stage.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/time.hpp"
#include "support/base/url.hpp"
#include "support/base/wait_notice.hpp"
#include "support/browser/bridge_connection.hpp"
#include "support/browser/browser_session.hpp"

namespace tkv::capture {
namespace fs = std::filesystem;

namespace {
// Asked of the browser at launch, and also the fallback for a page that reports no size of its
// own.
constexpr int kViewportWidth = 1400;
constexpr int kViewportHeight = 1000;

// The root files of each output, removed when that output is not selected.
struct RootFile {
    // A pointer to a member of OutputOptions: finish applies it to the plan's outputs, so one loop
    // can test the flag that belongs to each file.
    bool OutputOptions::*flag;
    std::string_view name;
};
constexpr RootFile kRootFiles[] = {
    {&OutputOptions::pdf, app::kArchivePdf},   {&OutputOptions::docx, app::kArchiveDocx},
    {&OutputOptions::html, app::kArchiveHtml}, {&OutputOptions::markdown, app::kArchiveMarkdown},
    {&OutputOptions::ocr, app::kArchiveOcr},
};

// Whether a resume of `session_dir` would find a record to continue from: a run
// that ends before its first screen leaves a folder that cannot be resumed.
bool holds_resume_record(const std::string& session_dir) {
    // A new run has no folder until name_archive creates one, so a browser that fails before that
    // has nothing to offer for a resume.
    if (session_dir.empty()) return false;
    try {
        // Loading the record is the test itself: whatever the loader rejects with an exception
        // counts as not resumable, and the loaded value is thrown away.
        app::load_capture_progress(path_from_utf8(session_dir));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Where a run stands, for the sentence that says where a browser failure happened.
enum class RunStage { Starting, Opening, Capturing, Exporting };

// What the run waits for in a stage, for a log that would otherwise fall silent.
std::string_view waited_for(RunStage stage) {
    switch (stage) {
        case RunStage::Starting:
            return "the browser to start";
        case RunStage::Opening:
            return "the page to open";
        case RunStage::Capturing:
            return "the browser during the capture";
        case RunStage::Exporting:
            return "the exports";
    }
    // Reached just for a value outside the enumeration. With no default label in the switch, a
    // compiler can point out a stage added later without its text.
    return "the browser during the capture";
}

std::string_view while_text(RunStage stage) {
    switch (stage) {
        case RunStage::Starting:
            return "while it was starting";
        case RunStage::Opening:
            return "while the page was opening";
        case RunStage::Capturing:
            return "during the capture";
        case RunStage::Exporting:
            return "during the exports";
    }
    return "during the capture";
}

// Turns a browser failure into the sentence a window shows.
[[noreturn]] void rethrow_as_sentence(const std::string& session_dir, RunStage stage) {
    // Runs while the browser's exception is being handled. An exception that holds_resume_record
    // throws and catches inside is over when it returns, so the bare throw below still finds the
    // browser's one.
    const std::string resumable = holds_resume_record(session_dir) ? " What was captured is kept in " +
                                                                         session_dir + " and can be resumed."
                                                                   : "";
    const std::string when(while_text(stage));
    // The bare throw raises the exception being handled once more, so this must be called from
    // inside a catch block; with none active the program would terminate. The two browser types
    // become an EngineError, and another type would pass through unchanged.
    try {
        throw;
    } catch (const browser::BrowserClosed&) {
        throw EngineError("The browser was closed or crashed " + when + "." + resumable);
    } catch (const browser::BrowserTimeout&) {
        throw EngineError("The browser stopped responding " + when + "." + resumable);
    }
}

class ArchiveRun {
  public:
    ArchiveRun(const CaptureOptions& options, const Log& log)
        : options_(options), log_(log), cancel_(options.cancel_event) {}

    CaptureResult run() {
        // Taken before the browser starts, so the new folder's stamp, the run state and the PDF
        // carry the moment the run began, however long the page takes to open. A resume keeps its
        // folder and leaves the stamp unused.
        stamp_ = app::format_capture_stamp();
        started_at_ = local_iso_time();
        plan_ = make_run_plan(options_.request);
        create_output_root();
        // A resume knows its folder already, so even a browser that fails to start can be reported
        // together with what that folder still holds.
        if (plan_.resume) cancel_.set_session_dir(path_to_utf8(plan_.resume->session_dir));
        cancel_.raise_if_cancelled();
        // A browser failure during the capture arrives here as an EngineError, already worded by
        // with_page, and passes these handlers untouched. What they do catch comes from the steps
        // around the capture: starting, opening, the first records, the exports or closing.
        try {
            return with_browser();
        } catch (const browser::BrowserClosed&) {
            rethrow_as_sentence(cancel_.session_dir(), stage_);
        } catch (const browser::BrowserTimeout&) {
            rethrow_as_sentence(cancel_.session_dir(), stage_);
        }
    }

  private:
    void create_output_root() {
        try {
            create_folders(plan_.output_root);
        } catch (const FileError&) {
            throw FileError("The output folder " + path_to_utf8(plan_.output_root) + " cannot be created.");
        }
    }

    // Any step of a stage that waits long without a notice of its own is still said.
    void enter(RunStage stage) {
        stage_ = stage;
        waiting_.rename(std::string(waited_for(stage)));
    }

    CaptureResult with_browser() {
        browser::LaunchOptions launch;
        launch.profile_dir = plan_.profile_dir;
        launch.headless = plan_.headless;
        launch.viewport_width = kViewportWidth;
        launch.viewport_height = kViewportHeight;
        launch.chromium = options_.chromium_path;
        // The same cancel check is handed over twice: to the launch, because no session exists
        // yet, and to the session as soon as there is one. It stops a wait by throwing.
        launch.interrupt = [this] { cancel_.raise_if_cancelled(); };
        log_.info(std::string("Starting Chromium") + (plan_.headless ? " (headless)" : "") +
                  " with profile " + path_to_utf8(plan_.profile_dir));
        browser::BrowserSession session(launch);
        session.set_interrupt([this] { cancel_.raise_if_cancelled(); });
        session_ = &session;
        enter(RunStage::Opening);
        browser::Page page = open_start_page(session, plan_.open_url, options_.load_limit, cancel_, log_,
                                             options_.status_callback);
        if (plan_.manual_start) {
            page = run_manual_start(session, options_.manual_start_callback, cancel_, log_);
        } else if (options_.status_callback) {
            options_.status_callback("Capturing archive...");
        }
        // A pane drawn by a timer after the load would otherwise be shot as its placeholder;
        // a capture that had finished shoots nothing.
        page_drawn_ =
            wait_for_network_settle(page, !(plan_.resume && plan_.resume->capture_finished()), cancel_, log_);
        // Judged on the page that is captured: with a manual start the user may have
        // loaded another one, or let the first one finish.
        page_loaded_ = page_has_loaded(page);
        // An unfinished load does not end the run. It is warned about here and reaches the exports
        // through coverage.page_loaded.
        if (!page_loaded_) log_.warn(describe_unfinished_load());
        report_refused_file_reads(session, log_);
        enter(RunStage::Capturing);
        CaptureResult result = with_page(page);
        session.close();
        return result;
    }

    // Goes from a ready page to the result. Capture and exports have separate try blocks because
    // they fail differently: an error in the capture still tries for a partial PDF, while an error
    // in the exports comes after the screenshot PDF has been built, if it was selected.
    CaptureResult with_page(const browser::Page& page) {
        const browser::PageInfo info = page.info();
        final_url_ = info.url;
        title_ = info.title;
        // Each dimension falls back on its own, so the capture does not work with a zero viewport:
        // a page reporting 1280 by 0 is treated as 1280 by 1000.
        viewport_width_ = info.viewport_width > 0 ? info.viewport_width : kViewportWidth;
        viewport_height_ = info.viewport_height > 0 ? info.viewport_height : kViewportHeight;
        // Has to come before the first record call, which takes its path from names_. It can also
        // replace title_ with the saved one.
        name_archive();
        state_.started_at = started_at_;
        state_.source_url = plan_.url;
        state_.final_url = final_url_;
        state_.base_name = names_.base_name;
        state_.session_dir = path_to_utf8(names_.session_dir);
        state_.resume_mode = plan_.resume.has_value();
        record(app::RunStatus::Created);
        release_notes_path_ = app::save_release_notes_file(names_.release_notes_path());
        // A resume captures with the saved settings: the file keeps those it recorded.
        if (!plan_.resume || !fs::exists(names_.effective_settings_path()))
            write_json_file(names_.effective_settings_path(), options_.effective_settings);
        record(app::RunStatus::SettingsSaved);

        try {
            capture(page);
            // What every file will name, before an export gives the page time to move on.
            captured_page_ = page.info();
            if (session_) report_refused_file_reads(*session_, log_);
        } catch (const app::ArchiveCancelled&) {
            // A cancel has its own handler ahead of the general one, so it is recorded as
            // Cancelled, and no partial PDF is made for it.
            record_cancel();
            throw;
        } catch (const std::exception& error) {
            // Neither of these two calls lets a std::exception of its own out, so the error that
            // ended the capture is the one that travels on.
            record_error(error);
            write_partial_pdf();
            if (dynamic_cast<const browser::BrowserClosed*>(&error) ||
                dynamic_cast<const browser::BrowserTimeout*>(&error))
                rethrow_as_sentence(cancel_.session_dir(), stage_);
            throw;
        }

        enter(RunStage::Exporting);
        try {
            record(app::RunStatus::ExportsStarted);
            cancel_.raise_if_cancelled();
            stage_outcome_ = stage::save_text_html_manifest(export_request(page), log_);
            // Catches a cancel that arrived during the last export. Without it the run would be
            // recorded as a success and, in customer mode, lose the records a resume needs.
            cancel_.raise_if_cancelled();
        } catch (const app::ArchiveCancelled&) {
            record_cancel();
            throw;
        } catch (const std::exception& error) {
            record_error(error);
            throw;
        }
        return finish();
    }

    void name_archive() {
        // On a resume the names come from the saved run, not from the live page: folder and base
        // name stay as they were, and a saved title wins over the one the page shows now, so the
        // archive keeps one identity across runs. An empty saved title leaves the page's title in
        // place.
        if (plan_.resume) {
            const auto& resume = *plan_.resume;
            names_.session_dir = resume.session_dir;
            names_.folder_name = path_to_utf8(resume.session_dir.filename());
            names_.base_name = resume.progress.base_name;
            if (!resume.progress.title.empty()) title_ = resume.progress.title;
            create_folders(names_.visual_pages_dir());
            create_folders(names_.technical_dir());
            remove_stale_writes();
        } else {
            names_ = app::create_archive_folder(plan_.output_root, final_url_, title_, stamp_);
        }
        cancel_.set_session_dir(path_to_utf8(names_.session_dir));
        log_.info("Archive folder: " + path_to_utf8(names_.session_dir));
    }

    // A killed run leaves the temporary files of the writes it was making; nothing
    // reads them, and the resume writes those files again.
    void remove_stale_writes() const {
        std::vector<fs::path> folders = {names_.session_dir, names_.technical_dir(),
                                         names_.visual_pages_dir()};
        // Without an assets folder the iterator sets ec and equals end, so the loop does not start
        // and that is no error. The loop adds the direct subfolders of assets, not what lies
        // deeper.
        std::error_code ec;
        // The copied companion files of a local page are the page's own: left alone.
        for (fs::directory_iterator it(names_.session_dir / "assets", ec), end; !ec && it != end;
             it.increment(ec))
            if (it->is_directory(ec) && it->path().filename() != "local_source")
                folders.push_back(it->path());
        std::size_t removed = 0;
        for (const fs::path& folder : folders) removed += remove_stale_temporary_files(folder);
        if (removed > 0)
            log_.info("Removed " + std::to_string(removed) + " unfinished file" + (removed == 1 ? "" : "s") +
                      " of the interrupted run.");
    }

    // Fills outcome_, settings_, progress_ and content_ in one of two ways, from the record of a
    // finished capture or by shooting the page. The PDF, the snapshot and the final state after
    // the branch read those fields and need not know which way was taken.
    void capture(const browser::Page& page) {
        const bool finished_before = plan_.resume && plan_.resume->capture_finished();
        progress_ = app::CaptureProgress{};
        progress_.source_url = plan_.url;
        progress_.final_url = final_url_;
        progress_.title = title_;
        progress_.base_name = names_.base_name;
        const Json resumed_rich = plan_.resume ? plan_.resume->rich_docx_content : Json::object();
        const Json resumed_sources = plan_.resume ? plan_.resume->original_image_sources : Json::array();
        // A named object rather than a temporary: with an lvalue on both sides the conditional
        // below yields a reference, so a resume's journal is not copied.
        const app::ContentJournal no_journal;
        const app::ContentJournal& journal = plan_.resume ? plan_.resume->content_journal : no_journal;
        content_.emplace(plan_.outputs.needs_content(), resumed_rich, resumed_sources, journal, log_);
        // Belongs before the capture adds anything, because the saved counts describe the content
        // as it was restored and not as it grows afterwards.
        if (plan_.resume && plan_.resume->saved_counts) content_->check_restored(*plan_.resume->saved_counts);

        if (finished_before) {
            // The capture had finished: rebuild the PDF from the saved screenshots.
            const auto& saved = plan_.resume->progress;
            // The saved record is taken over whole, settings, gaps and scroll position included.
            // Just the address is replaced, by the one the page has in this run.
            progress_ = saved;
            progress_.final_url = final_url_;
            outcome_.image_paths = saved.image_paths;
            // A run stopped while renaming an upward capture's files finishes that here.
            if (saved.capture_direction == CaptureDirection::Up)
                outcome_.image_paths = number_in_reading_order(saved.image_paths, [this](const auto& images) {
                    // progress_ changes first because the record is written from it. For
                    // page_0003, page_0002, page_0001 this runs twice: with renumber_0001 to
                    // renumber_0003, then with page_0001 to page_0003. A record that already names
                    // the renumber_ files gets the second call alone, and one already in order
                    // gets none.
                    progress_.image_paths = images;
                    rewrite_resumed_record();
                });
            // A record that lacks a stop reason or a direction is read as a full document captured
            // downward.
            outcome_.stop_reason = saved.stop_reason.value_or(StopReason::FullDocument);
            outcome_.direction = saved.capture_direction.value_or(CaptureDirection::Down);
            outcome_.effective_strategy = saved.capture_settings.effective_scroll_strategy;
            outcome_.gaps = saved.coverage_gaps;
            settings_ = saved.capture_settings;
            log_.info("The saved capture had finished; rebuilding the archive from " +
                      std::to_string(outcome_.image_paths.size()) + " screenshots.");
            // The exports read the live page and judge where the capture ended: put
            // the page back where the finished capture left it.
            content::scroll_to_saved_position(page, saved.scroll_top);
            record(app::RunStatus::CaptureStarted);
        } else {
            const Preparation prep = prepare_page_for_capture(page, plan_, cancel_, log_);
            if (plan_.hide_floating_ui) {
                const int hidden = content::hide_floating_ui(page);
                log_.info("Hidden floating interface elements: " + std::to_string(hidden));
            }
            wait_for_web_fonts(page, cancel_, log_);
            // These settings name the strategy the preparation chose, so progress_ has them while
            // the capture runs. Afterwards the strategy is replaced by the one the capture
            // reports, and progress_ gets the settings again.
            settings_ = capture_settings(prep, prep.effective_strategy);
            progress_.capture_settings = settings_;
            record(app::RunStatus::CaptureStarted);
            const CaptureContext context{
                page, plan_,           names_,          prep, *content_, progress_, cancel_,
                log_, viewport_width_, viewport_height_};
            outcome_ =
                prep.full_document ? capture_full_document_pdf(context) : capture_visual_scroll_pdf(context);
            // After a stalled preload, reaching an edge does not show that the content ended
            // there, so the outcome is reported as stalled. A capture limit keeps its own reason.
            if (prep.preload_stalled && outcome_.stop_reason != StopReason::CaptureLimit)
                outcome_.stop_reason = StopReason::ScrollStalled;
            settings_.effective_scroll_strategy = outcome_.effective_strategy;
            // Stands before the copies into progress_ below because it can still change the stop
            // reason and add a gap; run later, the snapshot would miss both. A full-document
            // capture skips the check.
            if (!prep.full_document) check_growth_after_end(page);
            progress_.capture_settings = settings_;
            progress_.stop_reason = outcome_.stop_reason;
            progress_.coverage_gaps = outcome_.gaps;
            progress_.image_paths = outcome_.image_paths;
            log_.info("Capture finished: " + std::to_string(outcome_.image_paths.size()) +
                      " screens, stop reason " + std::string(to_text(outcome_.stop_reason)) + ", direction " +
                      std::string(to_text(outcome_.direction)) + ".");
            if (outcome_.stop_reason == StopReason::ScrollStalled)
                log_.warn("The capture did not reach the edge of the content (scroll_stalled).");
        }
        if (plan_.outputs.pdf) {
            build_visual_pdf(names_.session_dir / app::kArchivePdf, outcome_.image_paths, pdf_facts());
            log_.info("Screenshot PDF written: " + path_to_utf8(names_.session_dir / app::kArchivePdf));
        }
        // Set after the PDF is built: if that fails, the exception leaves before this run writes a
        // snapshot that calls the capture finished.
        progress_.status = app::ProgressStatus::CaptureFinished;
        app::write_capture_snapshot(names_.capture_snapshot_path(), progress_);
        record(app::RunStatus::CaptureFinished);
    }

    // An end judged reached that the page then outgrew: the capture did not reach it
    // after all, and the rows that came are in no screenshot.
    void check_growth_after_end(const browser::Page& page) {
        // Without a last scroll reading there is no height to compare with, and the two stop
        // reasons named here already say that the capture ended short of the edge.
        if (!progress_.last_scroll_info || outcome_.stop_reason == StopReason::CaptureLimit ||
            outcome_.stop_reason == StopReason::ScrollStalled)
            return;
        const ScrollInfo now = content::get_scroll_info(page);
        const long long before = progress_.last_scroll_info->scrollHeight;
        if (now.scrollHeight <= before + app::kBoundaryTolerancePx) return;
        // Tells at which end the new rows are taken to lie. With a height of 5000 before and 6200
        // now, a downward capture misses 5000 to 6200, the part below its last screen, while an
        // upward one misses 0 to 1200 at the top.
        const bool up = outcome_.direction == CaptureDirection::Up;
        const CoverageGap gap{GapCause::GrewAfterEnd, up ? 0 : before,
                              up ? now.scrollHeight - before : now.scrollHeight,
                              static_cast<int>(outcome_.image_paths.size())};
        outcome_.gaps.push_back(gap);
        outcome_.stop_reason = StopReason::ScrollStalled;
        // content_ is told the changed reason directly; progress_ picks it up from outcome_ once
        // this method has returned to capture.
        content_->finish(outcome_.stop_reason, outcome_.direction);
        log_.warn(describe(gap));
    }

    // The record the resume was read from, naming progress_'s screenshots.
    void rewrite_resumed_record() {
        // Writes back to the file the resume was loaded from, so it needs plan_.resume to be set.
        // A progress record is written together with the image sources and rich content, so
        // content_ must have been restored before this is called.
        if (plan_.resume->from_snapshot)
            app::write_capture_snapshot(plan_.resume->metadata_path, progress_);
        else
            app::write_capture_progress(plan_.resume->metadata_path, progress_,
                                        content_->original_image_sources(), content_->rich_content().value);
    }

    CaptureSettings capture_settings(const Preparation& prep, ScrollStrategy effective) const {
        CaptureSettings s;
        s.requested_scroll_strategy = plan_.scroll_strategy;
        s.effective_scroll_strategy = effective;
        s.page_profile = prep.page_profile;
        s.requested_crop_mode = plan_.crop;
        // A full-document capture counts as uncropped whatever crop was asked for;
        // requested_crop_mode still holds the request.
        s.effective_crop_mode = prep.full_document ? CropMode::Full : plan_.crop;
        s.overlap_px = plan_.overlap_px;
        s.image_format = plan_.image_format;
        s.jpeg_quality = plan_.jpeg_quality;
        s.hide_floating_ui_enabled = plan_.hide_floating_ui;
        s.max_pages = plan_.max_pages;
        s.cover_page_enabled = plan_.cover_page;
        s.reset_to_top_before_capture = prep.reset_to_top;
        return s;
    }

    VisualPdfFacts pdf_facts() const {
        VisualPdfFacts facts;
        // First the title given for the archive, then the page's or the resumed run's, and last
        // the address, which covers a page without a title.
        facts.title = !plan_.archive_title.empty() ? plan_.archive_title
                      : !title_.empty()            ? title_
                                                   : final_url_;
        facts.source_url = plan_.url;
        facts.final_url = final_url_;
        facts.captured_at = started_at_;
        facts.screens = static_cast<int>(outcome_.image_paths.size());
        facts.cover_page = plan_.cover_page;
        return facts;
    }

    // Needs a capture that succeeded, since content_ is dereferenced here. The page and the
    // session go in as plain pointers into with_browser's frame, so the request must not be kept
    // beyond that call.
    stage::ExportStageRequest export_request(const browser::Page& page) const {
        stage::ExportStageRequest call;
        call.page = &page;
        call.session = session_;
        call.session_dir = names_.session_dir;
        call.base_name = names_.base_name;
        call.url = plan_.url;
        call.visual_pdf_path = names_.session_dir / app::kArchivePdf;
        call.image_paths = outcome_.image_paths;
        call.capture_settings = settings_;
        call.effective_settings_path = names_.effective_settings_path();
        call.release_notes_path = release_notes_path_;
        call.run_state_path = names_.run_state_path();
        call.capture_snapshot_path = names_.capture_snapshot_path();
        call.output_options = plan_.outputs;
        call.output_mode = plan_.output_mode;
        call.rich_docx_content = content_->rich_content();
        call.original_image_sources = content_->original_image_sources();
        call.coverage.gaps = outcome_.gaps;
        call.coverage.page_loaded = page_loaded_;
        call.captured_page = captured_page_;
        call.coverage.page_drawn = page_drawn_;
        call.coverage.out_of_reach = outcome_.out_of_reach;
        if (progress_.last_scroll_info)
            call.coverage.captured_height = progress_.last_scroll_info->scrollHeight;
        return call;
    }

    CaptureResult finish() {
        std::error_code ec;
        // A resumed folder can hold outputs of an earlier run that this one did not select. A
        // removal that fails is ignored, so a leftover file does not turn a finished archive into
        // an error.
        for (const auto& file : kRootFiles)
            if (!(plan_.outputs.*file.flag)) fs::remove(names_.session_dir / file.name, ec);
        // A finished archive has no use for the partial PDF of an earlier failed attempt.
        fs::remove(names_.session_dir / app::kPartialArchivePdf, ec);
        record(app::RunStatus::Success);
        if (plan_.output_mode == OutputMode::Customer) {
            // The resume records go first: a removal cut short must not leave a record
            // whose side files are already gone, which a resume would take as empty.
            fs::remove(names_.capture_progress_path(), ec);
            fs::remove(names_.capture_snapshot_path(), ec);
            fs::remove_all(names_.technical_dir(), ec);
        }
        return result();
    }

    // Reports what lies on disk rather than what was asked for. An output gets a path when it was
    // selected and its file is not empty; otherwise the path stays empty and its entry in
    // created_outputs is false.
    CaptureResult result() const {
        CaptureResult r;
        r.session_dir = fs::absolute(names_.session_dir);
        const auto present = [&](bool selected, std::string_view name) {
            const fs::path path = r.session_dir / name;
            return selected && file_size_bytes(path) > 0 ? path : fs::path();
        };
        r.visual_pdf_path = present(plan_.outputs.pdf, app::kArchivePdf);
        r.html_archive_index_path = present(plan_.outputs.html, app::kArchiveHtml);
        r.docx_archive_path = present(plan_.outputs.docx, app::kArchiveDocx);
        r.markdown_archive_path = present(plan_.outputs.markdown, app::kArchiveMarkdown);
        r.ocr_archive_path = present(plan_.outputs.ocr, app::kArchiveOcr);
        // The values are matched by position: PDF, DOCX, HTML, Markdown, OCR. That is not the
        // order of the assignments above, where HTML precedes DOCX, so a reordering on either side
        // would mix up the flags without a compile error.
        r.created_outputs = {!r.visual_pdf_path.empty(), !r.docx_archive_path.empty(),
                             !r.html_archive_index_path.empty(), !r.markdown_archive_path.empty(),
                             !r.ocr_archive_path.empty()};
        r.requested_scroll_strategy = plan_.scroll_strategy;
        r.effective_scroll_strategy = outcome_.effective_strategy;
        r.output_mode = plan_.output_mode;
        r.pages = static_cast<int>(outcome_.image_paths.size());
        r.capture_direction =
            outcome_.direction == CaptureDirection::Up ? CaptureDirection::Up : CaptureDirection::Down;
        r.stop_reason = outcome_.stop_reason;
        r.capture_limit = options_.request.max_pages;
        r.resume_mode = plan_.resume.has_value();
        r.coverage_gaps = outcome_.gaps;
        r.quality_warnings = stage_outcome_.quality_warnings;
        if (!stage_outcome_.offline_html_content_path.empty())
            r.offline_html_content_path = fs::absolute(stage_outcome_.offline_html_content_path);
        r.original_images_saved = stage_outcome_.original_images_saved;
        r.ocr_status = stage_outcome_.ocr_status;
        return r;
    }

    // Unlike the cancel and error variants below, this lets a failed write out to the caller, as
    // there is no earlier reason for it to hide.
    void record(app::RunStatus status) {
        state_.status = status;
        state_.error.reset();
        app::write_run_state(names_.run_state_path(), state_);
    }

    // A state file that cannot be written is ignored, so the caller can go on to rethrow the
    // cancel itself. The log line then depends on whether the folder holds a loadable record.
    void record_cancel() {
        try {
            state_.status = app::RunStatus::Cancelled;
            state_.error = app::RunError{"ArchiveCancelled", "Archive cancelled by user."};
            app::write_run_state(names_.run_state_path(), state_);
        } catch (...) {
        }
        if (holds_resume_record(path_to_utf8(names_.session_dir)))
            log_.info("Archive cancelled; the folder can be resumed: " + path_to_utf8(names_.session_dir));
        else
            log_.info("Archive cancelled before any screen was saved; the folder cannot be resumed: " +
                      path_to_utf8(names_.session_dir));
    }

    void record_error(const std::exception& error) {
        try {
            state_.status = app::RunStatus::Error;
            state_.error = app::describe_error(error);
            app::write_run_state(names_.run_state_path(), state_);
        } catch (...) {
        }
    }

    // After a capture error, what was shot so far is still worth a PDF.
    void write_partial_pdf() {
        // Reads the screens from progress_, because outcome_ is assigned when the capture function
        // returns and so is still empty if that function threw. For the same reason the screen
        // count from pdf_facts is replaced below.
        if (!plan_.outputs.pdf || progress_.image_paths.empty()) return;
        try {
            VisualPdfFacts facts = pdf_facts();
            facts.screens = static_cast<int>(progress_.image_paths.size());
            build_visual_pdf(names_.session_dir / app::kPartialArchivePdf, progress_.image_paths, facts);
            log_.warn("The capture failed; the screens taken so far are in " +
                      std::string(app::kPartialArchivePdf) + ".");
        } catch (const std::exception& error) {
            log_.warn(std::string("The partial PDF could not be written: ") + error.what());
        }
    }

    // Options and log are held by reference and belong to the caller of run_capture, so both have
    // to outlive the run.
    const CaptureOptions& options_;
    const Log& log_;
    CancelCheck cancel_;
    RunPlan plan_;
    std::string stamp_, started_at_, final_url_, title_;
    int viewport_width_ = kViewportWidth, viewport_height_ = kViewportHeight;
    bool page_loaded_ = true;  // the page's load had ended when the capture began
    app::ArchiveNames names_;
    app::RunState state_;
    fs::path release_notes_path_;
    app::CaptureProgress progress_;
    // Empty until capture creates it. The growth check, the rewriting of a resumed record and the
    // export request dereference it unchecked, so they may run just after that point.
    std::optional<content::CaptureContent> content_;
    CaptureOutcome outcome_;
    std::optional<browser::PageInfo> captured_page_;  // after the last screen
    CaptureSettings settings_;
    stage::ExportStageOutcome stage_outcome_;
    const browser::BrowserSession* session_ = nullptr;  // valid while with_browser runs
    // Change it through enter, which renames the waiting notice along with it. Its value when a
    // browser failure is caught decides the words of the message.
    RunStage stage_ = RunStage::Starting;
    // Must stay declared after log_, which its initialiser uses: members are initialised in the
    // order of their declaration.
    WaitNotice waiting_{log_, std::string(waited_for(RunStage::Starting))};
    bool page_drawn_ = true;  // false: the page still changed when the capture began
};
}  // namespace

// Builds a fresh object for each run, since the fields fill up along the way and nothing resets
// them all. A run that does not return a result ends by an exception, a cancel included.
CaptureResult run_capture(const CaptureOptions& options, const Log& log) {
    return ArchiveRun(options, log).run();
}

}  // namespace tkv::capture
