/*
 * Runs the export of one finished capture as a fixed sequence of steps over a single short-lived
 * object. `run` calls the steps, and each leaves its result in a member that later steps read:
 * image records feed the offline copy and the OCR text, settled rich content feeds the blocks, and
 * the blocks feed chapters, Markdown and analysis. The quality verdict is completed before the
 * analysis, index page and reports, because all of them carry it or what was derived beside it.
 * Page title and address are fixed once near the start, so the files agree even if the tab moves.
 * Reordering steps therefore means checking which members each one needs.
 */
#include "export/stage/export_stage.hpp"

#include <optional>
#include <stdexcept>

#include "app/archive_cancelled.hpp"
#include "app/archive_names.hpp"
#include "app/capture_quality.hpp"
#include "app/output_normalize.hpp"
#include "content/capture_content.hpp"
#include "content/content_collect.hpp"
#include "content/rich_content_collect.hpp"
#include "content/scroll_calls.hpp"
#include "export/ocr/ocr_archive.hpp"
#include "export/stage/archive_summary.hpp"
#include "export/stage/file_sizes.hpp"
#include "export/stage/html_index.hpp"
#include "export/stage/integrity_check.hpp"
#include "export/stage/markdown_basic.hpp"
#include "export/stage/markdown_structured.hpp"
#include "export/stage/neighbour_calls.hpp"
#include "export/stage/output_file_lists.hpp"
#include "export/stage/report_sections.hpp"
#include "export/stage/stage_paths.hpp"
#include "export/stage/stage_records.hpp"
#include "export/word/basic_docx.hpp"
#include "export/word/rich_docx.hpp"
#include "export/word/structured_docx.hpp"
#include "math/equation_page.hpp"
#include "math/math_rendering_error.hpp"
#include "math/word_math.hpp"
#include "model/content_inventory.hpp"
#include "model/quality_report.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "support/base/time.hpp"
#include "support/base/wait_notice.hpp"

namespace tkv::embedded {
std::string_view body_text_script();
}  // namespace tkv::embedded

namespace tkv::stage {
namespace fs = std::filesystem;
namespace {

// Tesseract joins language codes with a plus sign; these two are English and Czech.
constexpr std::string_view kDefaultOcrLanguages = "eng+ces";

// Turns an absent or empty path text into no value, so that callers can use the optional itself as
// the sign that something was produced.
std::optional<fs::path> path_in(const Json& record, const char* key) {
    const std::string text = json_string(record, key);
    if (text.empty()) return std::nullopt;
    return path_from_utf8(text);
}

// Keeps references to the request and the log, so both must outlive it. One object serves one run:
// the members are filled step by step and are not reset.
class ExportStage {
  public:
    ExportStage(const ExportStageRequest& request, const Log& log)
        : r_(request), page_(*request.page), log_(log) {}

    ExportStageOutcome run() {
        // Must come first: the settings record written below needs the normalized options and the
        // settings JSON made here.
        prepare();
        paths_ = stage_paths(r_.session_dir, r_.base_name, r_.visual_pdf_path);
        // `stage_paths` is given only the folder, base name and PDF path, so these four locations
        // are copied over from the request. An empty one stays empty, which the size report tests
        // for the snapshot.
        paths_.effective_settings = r_.effective_settings_path;
        paths_.release_notes = r_.release_notes_path;
        paths_.run_state = r_.run_state_path;
        paths_.capture_snapshot = r_.capture_snapshot_path;
        write_json_file(
            paths_.archive_settings,
            archive_settings_record(options_, settings_json_, r_.image_paths.size(), r_.rich_docx_content));
        save_raw_page();
        created_at_ = local_iso_time();
        // Fixed before any export that takes time. Reading the page again in each writer could
        // give two files different titles or addresses.
        captured_ = r_.captured_page ? *r_.captured_page : page_.info();
        final_info_ = content::get_scroll_info(page_);
        // The images come before the offline copy and the OCR text, since both read
        // `image_assets_`.
        store_images();
        store_offline_copy();
        write_ocr_text();
        write_inventory();
        // Settled before the blocks are built, because an empty capture may be replaced here by a
        // fresh collection. The Markdown and Word steps read the same settled content.
        settle_rich_content();
        write_content_blocks();
        write_chapters();
        if (options_.markdown) write_structured_markdown();
        if (options_.docx) write_word_document();
        if (options_.markdown && mode_ == OutputMode::Advanced) write_basic_markdown();
        if (options_.docx && mode_ == OutputMode::Advanced) write_basic_docx();
        // A direction text that cannot be read as a direction counts as a downward capture.
        const auto direction =
            capture_direction_from_text(json_string(r_.rich_docx_content.value, "capture_direction"));
        auto quality =
            app::evaluate_capture_quality(r_.visual_pdf_path, r_.image_paths, final_info_, settings_,
                                          direction.value_or(CaptureDirection::Down), r_.coverage);
        content::note_content_warnings(quality, r_.rich_docx_content);
        note_page_moved_on(quality);
        // The Word document was written before a quality report existed, so its failure was only
        // remembered and is added now.
        if (word_fallback_reason_) note_word_fallback(quality, *word_fallback_reason_);
        // Freezes the verdict for the files. A warning added to `quality` after this line would
        // reach the caller through the outcome but not the analysis, the summary or the manifest.
        quality_ = to_json(quality);
        write_analysis();
        write_index_page();
        write_reports();
        // Needs `facts_.output_files`, which `write_reports` fills; checked earlier, the list
        // would be empty.
        print_archive_output_check(
            verify_archive_outputs(facts_.output_files, r_.image_paths, r_.session_dir), log_);
        print_closing_block(facts_, log_);
        ExportStageOutcome outcome;
        if (produced_.offline_html_content)
            outcome.offline_html_content_path = *produced_.offline_html_content;
        outcome.original_images_saved = static_cast<int>(json_int(offline_info_, "saved_original_images"));
        outcome.ocr_status = ocr_status_;
        // Taken from the report itself, so the warnings about content, a moved page and the Word
        // fallback are included.
        outcome.quality_warnings = quality.warnings;
        return outcome;
    }

  private:
    // The one source of title and addresses for the writers. `source_url` is the address the run
    // was asked for, `final_url` the one the captured page had; a redirect makes them differ.
    // `created_at_` and `captured_` must be set before the first call.
    DocumentFacts live_facts() const { return {captured_.title, r_.url, captured_.url, created_at_}; }

    // A page that moved to another address after the last screen (a timer, a
    // redirect) shows content that no file holds: the files keep naming the
    // captured page, and the move is said.
    void note_page_moved_on(QualityReport& quality) const {
        // Asks the browser again, unlike the other steps, which use `captured_`. Any difference in
        // the address text counts as a move.
        const std::string now = page_.info().url;
        if (now == captured_.url) return;
        const std::string sentence = "The page moved on to " + now +
                                     " after the capture; the archive holds " + captured_.url +
                                     " as captured.";
        log_.warn(sentence);
        quality.warnings.push_back(sentence);
        quality.status = QualityStatus::Warning;
    }

    void prepare() {
        create_folders(r_.session_dir / app::kTechnicalFolder);
        options_ = app::normalize_output_options(std::optional<OutputOptions>(r_.output_options));
        mode_ = r_.output_mode;
        settings_ = r_.capture_settings;
        // The normalized options go back into the settings before these become JSON, so the
        // settings shown in the reports match the options the stage acts on.
        settings_.output_options = options_;
        settings_json_ = to_json(settings_);
    }

    void save_raw_page() {
        log_.info("Saving current HTML and visible DOM text...");
        write_file_atomic(paths_.raw_html, page_.content());
        const Json body = page_.evaluate(embedded::body_text_script());
        // A result that is not a string, such as null, leaves an empty text, and the export goes
        // on.
        text_content_ = body.is_string() ? body.get<std::string>() : std::string();
        write_text_file_atomic(paths_.raw_txt, text_content_);
        if (r_.rich_docx_content.capture_scope() == CaptureScope::Viewport) {
            // A capture limited to the screens shot holds more than the final page shows.
            std::vector<std::string> texts;
            for (const RichBlock& block : r_.rich_docx_content.blocks())
                texts.push_back(block.text_fallback());
            // Replaces the text in memory only. The raw text file written above keeps what the
            // final page showed, while the basic documents, the analysis and the index page get
            // the joined blocks.
            text_content_ = text::join(texts, "\n\n");
        }
    }

    void store_images() {
        // Starts from a "skipped" record so that later steps find a record to read even when no
        // format wants images.
        image_assets_ = skipped_image_assets();
        // The Word document and the OCR text use the stored images too, so turning off HTML alone
        // does not skip them.
        if (options_.html || options_.docx || options_.ocr)
            image_assets_ =
                store_original_image_assets(page_, r_.session_dir, r_.original_image_sources, log_);
        produced_.assets_images_dir = path_in(image_assets_, "assets_images_dir");
    }

    void store_offline_copy() {
        offline_info_ = skipped_offline_html_info(image_assets_);
        // Passes the request's rich content, not `rich_`, which is still empty at this point and
        // is only filled by `settle_rich_content`.
        if (options_.html)
            offline_info_ = store_offline_html_content(page_, r_.session_dir, r_.original_image_sources,
                                                       image_assets_, r_.rich_docx_content, log_, captured_);
        produced_.offline_html_content = path_in(offline_info_, "output_path");
    }

    void write_ocr_text() {
        ocr_info_ = skipped_ocr_info(paths_.ocr_archive);
        // With OCR off, the "skipped" record and the initial `ocr_status_` stand as the result.
        if (!options_.ocr) return;
        ocr::OcrArchiveRequest request;
        request.output_path = paths_.ocr_archive;
        // Without an images folder the request names no roots and no files, but the OCR step is
        // still run and its status recorded.
        if (produced_.assets_images_dir) {
            request.image_roots.push_back(*produced_.assets_images_dir);
            // The conditional yields a temporary, either a copy of the list or null, and binding
            // it to this reference keeps it alive until the block ends.
            const Json& saved =
                image_assets_.contains("saved_files") ? image_assets_.at("saved_files") : Json();
            // The record holds names relative to the images folder: "a.png" becomes that folder
            // plus "a.png". Entries that are not strings are passed over.
            if (saved.is_array())
                for (const Json& name : saved)
                    if (name.is_string())
                        request.explicit_files.push_back(*produced_.assets_images_dir /
                                                         path_from_utf8(name.get<std::string>()));
        }
        const DocumentFacts facts = live_facts();
        request.title = facts.title;
        request.source_url = facts.source_url;
        request.final_url = facts.final_url;
        request.created_at = created_at_;
        // The capture engine records neither a language nor a program: the defaults apply.
        request.languages = std::string(kDefaultOcrLanguages);
        ocr::OcrArchiveResult result;
        {
            // The inner braces end the notice as soon as the OCR call returns or throws, before
            // the result is logged.
            const WaitNotice waiting(log_, "the text of the " +
                                               std::to_string(request.explicit_files.size()) +
                                               " stored pictures from Tesseract");
            result = ocr::save_ocr_archive(request);
        }
        // The result is kept twice: as JSON for the analysis and the reports, and as a plain
        // status for the outcome.
        ocr_info_ = ocr::ocr_archive_result_json(result);
        ocr_status_ = result.status;
        log_.info("OCR archive created: status=" + std::string(ocr::to_text(result.status)) +
                  " processed=" + std::to_string(result.images_processed) +
                  " with_text=" + std::to_string(result.images_with_text));
    }

    void write_inventory() {
        inventory_ = to_json(content::collect_content_inventory(page_));
        write_json_file(paths_.content_inventory, inventory_);
    }

    void settle_rich_content() {
        rich_ = r_.rich_docx_content;
        const bool viewport = rich_.capture_scope() == CaptureScope::Viewport;
        // Only a capture that is not limited to the viewport is collected anew. A viewport capture
        // with no blocks stays empty, since the final page may show something other than the
        // screens that were shot.
        if (rich_.block_count() == 0 && !viewport) {
            log_.warn("No progressive rich DOCX blocks available; collecting from final page state.");
            rich_ = content::collect_rich_docx_content(page_, std::nullopt, log_);
        } else {
            log_.info("Using progressively collected rich DOCX content: blocks=" +
                      std::to_string(rich_.block_count()));
        }
    }

    void write_content_blocks() {
        // A full-document capture collected the whole page's rich content once; the
        // page script's own block finder sees only headings and articles on many
        // sites, which would leave the Markdown and chapters without the body text.
        const bool whole_page_collected =
            rich_.capture_scope() == CaptureScope::Full && !rich_.blocks().empty();
        // Either sign is enough: chat mode with any scope, or viewport scope with any mode. Such
        // captures take their blocks from the rich content even when it is empty.
        const bool progressive = rich_.mode() == "chat" || rich_.capture_scope() == CaptureScope::Viewport;
        if (progressive || whole_page_collected) {
            blocks_ = content::build_content_blocks_from_rich_content(rich_, captured_.title, captured_.url);
            // The line names a progressive capture; a whole-page collection is not one.
            if (progressive)
                log_.info("Structured content built from progressive chat capture: blocks=" +
                          std::to_string(blocks_.block_count));
        } else {
            // Reached when the content is neither chat nor viewport and gave no whole-page blocks,
            // for example a full capture whose fresh collection in `settle_rich_content` also came
            // back with 0 blocks.
            blocks_ = content::collect_content_blocks(page_);
        }
        write_json_file(paths_.content_blocks, to_json(blocks_));
    }

    void write_chapters() {
        write_chapters_and_toc(paths_.toc, paths_.chapters, live_facts(), blocks_);
        write_full_chapters_markdown(paths_.chapters_full, live_facts(), blocks_);
    }

    void write_structured_markdown() {
        const DocumentFacts f = live_facts();
        // The text comes from `blocks_`, but the code passages are taken from `rich_`, whose
        // blocks still carry the HTML that shows where code stands.
        save_structured_markdown_archive(
            paths_.structured_markdown,
            {f.title, f.source_url, f.final_url, f.created_at, blocks_, code_passages(rich_)});
    }

    void write_word_document() {
        const DocumentFacts f = live_facts();
        // Handlers are tried in order, so the three that rethrow must stay above the general one.
        // Placed below it, an error type derived from `std::exception` would end in the fallback
        // instead of stopping the stage.
        try {
            word::RichDocxRequest request;
            request.output_path = paths_.structured_docx;
            request.title = f.title;
            request.source_url = f.source_url;
            request.final_url = f.final_url;
            request.created_at = f.created_at;
            request.rich_content = rich_;
            request.image_assets = image_assets_;
            request.log = log_;
            // The callbacks below hold copies of the session pointer and the log, not a reference
            // to this object. The pointer may be null and is handed on as it is.
            const browser::BrowserSession* session = r_.session;
            const Log log = log_;
            request.math.prepare_images = [session, log](const RichContent& content, double width) {
                return math::prepare_math_images(session, content, width, log);
            };
            request.math.append_equation = [log](docx::Paragraph& paragraph, html::Node node) {
                math::append_word_math(paragraph, node, log);
            };
            word::save_rich_docx_archive(request);
            log_.info("Customer DOCX created using rich DOM formatting.");
        } catch (const math::MathRenderingError&) {
            // The structured document has no equations, so falling back here would trade a
            // reported failure for a document that lacks them.
            throw;
        } catch (const app::ArchiveCancelled&) {
            throw;  // a cancel that reached a browser call is not a document failure
        } catch (const WriteError&) {
            // A file that could not be written (a full disk, no permission) is no
            // reason for a lesser document: the run fails and can be resumed.
            throw;
        } catch (const std::exception& error) {
            log_.warn(std::string("Rich DOCX export failed, using structured text fallback: ") +
                      error.what());
            // Writes to the same path as the rich document, so the file name does not tell which
            // kind it holds; `word_fallback_reason_` does. An error thrown here is not caught by
            // the handlers above and ends the stage.
            word::save_structured_docx_archive(
                {paths_.structured_docx, f.title, f.source_url, f.final_url, f.created_at, blocks_});
            // Copied into a string because the exception is gone once the handler ends. It is set
            // only after the fallback has been written.
            word_fallback_reason_ = error.what();
        }
    }

    // The structured document keeps the text of the blocks alone.
    static void note_word_fallback(QualityReport& quality, const std::string& reason) {
        quality.warnings.push_back(
            "Archive.docx holds the structured text document, without the pictures, "
            "tables, lists and equations of the page, because the rich document could not "
            "be made (" +
            reason + ").");
        quality.status = QualityStatus::Warning;
    }

    void write_basic_markdown() {
        const DocumentFacts f = live_facts();
        // Uses `text_content_`, so for a viewport capture this document holds the joined blocks
        // and not the final page's text.
        write_text_file_atomic(paths_.basic_markdown,
                               build_markdown_archive_text({f.title, f.source_url, f.final_url, f.created_at,
                                                            settings_json_, final_info_, text_content_}));
    }

    void write_basic_docx() {
        const DocumentFacts f = live_facts();
        word::save_docx_archive({paths_.basic_docx, f.title, f.source_url, f.final_url, f.created_at,
                                 settings_json_, final_info_, text_content_});
    }

    void write_analysis() {
        AnalysisInputs in;
        in.json_path = paths_.analysis_json;
        in.text_path = paths_.analysis_text;
        in.facts = live_facts();
        in.text_content = text_content_;
        in.content_inventory = inventory_;
        in.content_blocks = blocks_;
        in.offline_html_info = offline_info_;
        in.ocr_info = ocr_info_;
        in.image_paths = r_.image_paths;
        // Built from the paths before the index page, the summary, the capture log and the
        // manifest are written in this run, so it cannot serve as the final list; `write_reports`
        // makes that one.
        in.output_files = analysis_candidate_files(paths_, produced_, options_);
        in.capture_settings = settings_json_;
        in.quality_report = quality_;
        // The returned record is kept for the index page and the reports, which must therefore run
        // after this step.
        analysis_ = write_content_analysis(in);
        const auto n = [&](const char* key) { return std::to_string(json_int(analysis_, key)); };
        log_.info("Content analysis created: words=" + n("estimated_words") + " blocks=" + n("block_count") +
                  " images=" + n("original_images_saved") + " ocr_text_images=" + n("ocr_images_with_text"));
    }

    void write_index_page() {
        const OutputFiles index_files = output_files_for_index(paths_, produced_, options_, mode_);
        // With HTML off no index page is written, while the analysis and the reports go on as
        // usual.
        if (!options_.html) return;
        const DocumentFacts f = live_facts();
        HtmlIndexFacts facts;
        facts.title = f.title;
        facts.source_url = f.source_url;
        facts.final_url = f.final_url;
        facts.created_at = f.created_at;
        facts.capture_settings = settings_json_;
        facts.final_info = to_json(final_info_);
        facts.output_files = index_files;
        facts.image_paths = r_.image_paths;
        facts.text_content = text_content_;
        facts.output_options = to_json(options_);
        facts.output_mode = std::string(to_text(mode_));
        facts.offline_archive_info = offline_info_;
        facts.content_analysis_info = analysis_;
        save_html_archive_index(paths_.html_archive_index, facts);
    }

    // Gathers the members into `facts_`, derives all report texts from that one record and only
    // then writes. It has to be the last writing step, since it copies the results of the others.
    void write_reports() {
        facts_.paths = paths_;
        facts_.produced = produced_;
        facts_.image_paths = r_.image_paths;
        facts_.url = r_.url;
        facts_.created_at = created_at_;
        facts_.options = options_;
        facts_.capture_settings = settings_json_;
        facts_.final_info = to_json(final_info_);
        facts_.content_inventory = inventory_;
        facts_.offline_html_info = offline_info_;
        facts_.ocr_info = ocr_info_;
        facts_.content_blocks = to_json(blocks_);
        facts_.content_analysis_info = analysis_;
        facts_.quality_report = quality_;
        facts_.output_files = final_output_files(paths_, produced_, options_, mode_);

        // Measured now, when the other exports are on disk. The summary, capture log and manifest
        // are not among the measured files, so writing them below does not make the numbers stale.
        const Json sizes = build_file_sizes(facts_);
        // Title and final address are still unset until here. The size report does not read them,
        // but the three reports composed next do.
        refresh_page_facts();
        const Json manifest = build_archive_manifest(facts_, sizes);
        const std::string metadata = metadata_block(settings_json_);
        const std::string summary = build_archive_summary_text(facts_, metadata);
        const std::string capture_log = build_capture_log_text(facts_, metadata);
        // All three reports are composed before the first is written, so an error while composing
        // leaves none of them half done beside the others.
        write_text_file_atomic(paths_.summary, summary);
        write_text_file_atomic(paths_.capture_log, capture_log);
        write_json_file(paths_.manifest, manifest);
    }

    // Reads the remembered page and does not ask the browser, so a tab that has moved on cannot
    // change the reports.
    void refresh_page_facts() {
        facts_.title = captured_.title;
        facts_.final_url = captured_.url;
    }

    const ExportStageRequest& r_;
    const browser::Page& page_;
    const Log& log_;
    OutputOptions options_;
    OutputMode mode_ = OutputMode::Customer;
    CaptureSettings settings_;
    Json settings_json_;
    StagePaths paths_;
    ProducedPaths produced_;
    std::string text_content_;
    std::string created_at_;
    browser::PageInfo captured_;  // the page every file names
    ScrollInfo final_info_;
    // The initializer belongs to `analysis_` alone; the other five start as null and get their
    // records from the steps of `run`.
    Json image_assets_, offline_info_, ocr_info_, inventory_, quality_, analysis_ = Json::object();
    ocr::OcrStatus ocr_status_ = ocr::OcrStatus::skipped;
    std::optional<std::string> word_fallback_reason_;  // set when Archive.docx is the structured one
    RichContent rich_;
    ContentBlocksRecord blocks_;
    ReportFacts facts_;
};

}  // namespace

ExportStageOutcome save_text_html_manifest(const ExportStageRequest& request, const Log& log) {
    // Tested before the object is built, because its constructor already dereferences the pointer.
    // The temporary lives until `run` has returned, and the outcome holds its own copies.
    if (!request.page) throw std::invalid_argument("The export stage needs the live page.");
    return ExportStage(request, log).run();
}

}  // namespace tkv::stage
