/*
 * Builds the labelled file lists in up to three steps: all_files gives every label its path, pick
 * copies the labels of one table in that table's order, and prune removes what the options leave
 * out. The analysis form stops after the pick, so its entries can lack a path or name a file that
 * was not written. The index and final forms are pruned, and prune looks at the disk for the two
 * basic documents, so those have to be written before these lists are built. No state is kept
 * between calls.
 */
#include "export/stage/output_file_lists.hpp"

#include <string_view>
#include <vector>

#include "support/base/files.hpp"

namespace tkv::stage {
namespace fs = std::filesystem;
namespace {

using Labels = std::vector<std::string_view>;

// Every label with its value; the forms pick from it in their own order.
OutputFiles all_files(const StagePaths& p, const ProducedPaths& produced, const OutputOptions& options) {
    // StagePaths marks a file the capture engine did not write by an empty path. Turning that into
    // nullopt keeps the label in the list without a path, where an empty path would look like a
    // real value.
    const auto received = [](const fs::path& path) -> std::optional<fs::path> {
        if (path.empty()) return std::nullopt;
        return path;
    };
    OutputFiles f;
    f.set("visual_pdf", p.visual_pdf);
    f.set("html_archive_index", p.html_archive_index);
    f.set("html_diagnostic", p.raw_html);
    f.set("txt_diagnostic", p.raw_txt);
    f.set("markdown_archive", p.basic_markdown);
    f.set("structured_markdown_archive", p.structured_markdown);
    f.set("docx_archive", p.basic_docx);
    f.set("structured_docx_archive", p.structured_docx);
    f.set("content_inventory", p.content_inventory);
    f.set("content_blocks", p.content_blocks);
    f.set("toc", p.toc);
    f.set("chapters", p.chapters);
    f.set("chapters_full", p.chapters_full);
    f.set("manifest", p.manifest);
    f.set("archive_summary", p.summary);
    f.set("capture_log", p.capture_log);
    f.set("effective_settings", received(p.effective_settings));
    f.set("release_notes", received(p.release_notes));
    f.set("run_state", received(p.run_state));
    f.set("capture_snapshot", received(p.capture_snapshot));
    f.set("offline_html_content", produced.offline_html_content);
    f.set("assets_images_dir", produced.assets_images_dir);
    // The analysis list is never pruned, so this condition is what keeps the OCR path out of it
    // when OCR is off. The PDF, Word and Markdown paths have no such condition and reach the
    // analysis even when their format is off.
    f.set("ocr_archive", options.ocr ? std::optional<fs::path>(p.ocr_archive) : std::nullopt);
    f.set("content_analysis_text", p.analysis_text);
    f.set("content_analysis_json", p.analysis_json);
    f.set("visual_pages_dir", p.visual_pages_dir);
    return f;
}

// The result of find is dereferenced unchecked, so a label added to one of the tables below must
// also be set in all_files. An entry without a path is copied as such and not dropped.
OutputFiles pick(const OutputFiles& all, const Labels& labels) {
    OutputFiles out;
    for (std::string_view label : labels) out.set(label, all.find(label)->path);
    return out;
}

// A missing path counts as not existing. The error_code overload keeps a failed file system query
// from throwing; such a file also counts as not existing.
bool exists_at(const std::optional<fs::path>& path) {
    std::error_code ec;
    return path && fs::exists(*path, ec);
}

// Selected formats are judged by the options alone: a selected file stays listed even if it is not
// on disk.
void prune(OutputFiles& files, const OutputOptions& options, bool drop_images_without_html) {
    if (!options.pdf) files.remove("visual_pdf");
    if (!options.html) {
        files.remove("html_archive_index");
        files.remove("offline_html_content");
        // The image folder can be filled while HTML is off, since images are also stored for the
        // Word document or OCR. The index tables do not carry this label, so the flag matters for
        // the final list.
        if (drop_images_without_html) files.remove("assets_images_dir");
    }
    if (!options.docx) files.remove("structured_docx_archive");
    if (!options.markdown) files.remove("structured_markdown_archive");
    if (!options.ocr) files.remove("ocr_archive");
    // The basic documents have no test of their own option here, so their presence on disk
    // decides. The customer tables lack both labels; find then returns null and the loop changes
    // nothing.
    for (std::string_view basic : {"markdown_archive", "docx_archive"}) {
        const auto* entry = files.find(basic);
        if (entry && !exists_at(entry->path)) files.remove(basic);
    }
}

// Holds the labels of kFinalAdvanced except assets_images_dir, in a different order: the two
// diagnostic files come after the chapters here and directly after the HTML index there. A new
// advanced label usually belongs in both tables.
const Labels kIndexAdvanced = {"visual_pdf",
                               "html_archive_index",
                               "markdown_archive",
                               "structured_markdown_archive",
                               "docx_archive",
                               "structured_docx_archive",
                               "content_inventory",
                               "content_blocks",
                               "toc",
                               "chapters",
                               "chapters_full",
                               "html_diagnostic",
                               "txt_diagnostic",
                               "manifest",
                               "archive_summary",
                               "capture_log",
                               "effective_settings",
                               "release_notes",
                               "run_state",
                               "capture_snapshot",
                               "offline_html_content",
                               "ocr_archive",
                               "content_analysis_text",
                               "content_analysis_json"};
// Leaves out the technical files, the basic documents and the image folder.
const Labels kIndexCustomer = {
    "visual_pdf",           "html_archive_index", "structured_docx_archive", "structured_markdown_archive",
    "offline_html_content", "ocr_archive",        "content_analysis_text",   "content_analysis_json"};
// The table order is the order in which pick sets the labels, so moving a line here changes the
// final list for its readers.
const Labels kFinalAdvanced = {"visual_pdf",
                               "html_archive_index",
                               "html_diagnostic",
                               "txt_diagnostic",
                               "markdown_archive",
                               "structured_markdown_archive",
                               "docx_archive",
                               "structured_docx_archive",
                               "content_inventory",
                               "content_blocks",
                               "toc",
                               "chapters",
                               "chapters_full",
                               "manifest",
                               "archive_summary",
                               "capture_log",
                               "effective_settings",
                               "release_notes",
                               "run_state",
                               "capture_snapshot",
                               "offline_html_content",
                               "assets_images_dir",
                               "ocr_archive",
                               "content_analysis_text",
                               "content_analysis_json"};
// The labels of kIndexCustomer plus assets_images_dir.
const Labels kFinalCustomer = {"visual_pdf",
                               "html_archive_index",
                               "structured_docx_archive",
                               "structured_markdown_archive",
                               "offline_html_content",
                               "assets_images_dir",
                               "ocr_archive",
                               "content_analysis_text",
                               "content_analysis_json"};
// The one table that carries visual_pages_dir. The two content_analysis files are absent because
// the analysis that receives this list is the step that writes them.
const Labels kAnalysisCandidates = {"visual_pdf",
                                    "structured_docx_archive",
                                    "structured_markdown_archive",
                                    "offline_html_content",
                                    "ocr_archive",
                                    "assets_images_dir",
                                    "visual_pages_dir"};

}  // namespace

// The options matter here only for the OCR path set in all_files.
OutputFiles analysis_candidate_files(const StagePaths& paths, const ProducedPaths& produced,
                                     const OutputOptions& options) {
    return pick(all_files(paths, produced, options), kAnalysisCandidates);
}

// With customer mode and only HTML and OCR off, the eight labels of the table lose
// html_archive_index, offline_html_content and ocr_archive, which leaves five.
OutputFiles output_files_for_index(const StagePaths& paths, const ProducedPaths& produced,
                                   const OutputOptions& options, OutputMode mode) {
    OutputFiles files = pick(all_files(paths, produced, options),
                             mode == OutputMode::Advanced ? kIndexAdvanced : kIndexCustomer);
    prune(files, options, false);
    return files;
}

// Passing true makes HTML off remove the image folder as well: the same customer example starts
// from nine labels, loses four and ends with the same five as the index.
OutputFiles final_output_files(const StagePaths& paths, const ProducedPaths& produced,
                               const OutputOptions& options, OutputMode mode) {
    OutputFiles files = pick(all_files(paths, produced, options),
                             mode == OutputMode::Advanced ? kFinalAdvanced : kFinalCustomer);
    prune(files, options, true);
    return files;
}

}  // namespace tkv::stage
