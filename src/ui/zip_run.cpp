/*
 * Imports one conversation of an export ZIP into a new folder and reports the result as a LastRun.
 * The order is fixed: the folder is made first, the export fills it, and OCR then works on what
 * the export left there. Between these steps the cancel flag is tested, and a cancel leaves as an
 * exception that carries the folder's path. The paths in the result come from looking at the disk,
 * not from the outputs that were asked for.
 */
#include "ui/zip_run.hpp"

#include <chrono>
#include <system_error>

#include "app/archive_cancelled.hpp"
#include "app/archive_names.hpp"
#include "support/base/files.hpp"
#include "support/base/time.hpp"
#include "support/platform/folders.hpp"

#include "chatgpt/conversation_export.hpp"
#include "chatgpt/conversation_list.hpp"
#include "chatgpt/single_export.hpp"

namespace tkv::ui {
namespace {

namespace fs = std::filesystem;

// Local time to the second: 07:15:00 on 29 December 2026 gives "20261229-071500".
std::string local_stamp() {
    return format_local_time(std::chrono::system_clock::now(), "%Y%m%d-%H%M%S");
}

// A null hooks.cancel means that the run cannot be cancelled. An empty folder tells the receiver
// that none had been made yet.
void check_cancel(const RunHooks& hooks, const std::string& folder) {
    if (hooks.cancel && hooks.cancel->is_set())
        throw app::ArchiveCancelled("Archive cancelled by user.", folder);
}

// "" stands for a file that is not there; a path that cannot be examined counts the same.
std::string existing(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error) ? path_to_utf8(path) : std::string();
}

}  // namespace

std::string list_title_for(const std::vector<ConversationSummary>& rows, long long index) {
    for (const auto& row : rows)
        if (row.index == index) return row.title;
    return {};
}

std::vector<ConversationSummary> list_zip_conversations(const fs::path& zip_path) {
    std::vector<ConversationSummary> rows;
    for (const auto& row : chatgpt::list_conversations(zip_path))
        rows.push_back(ConversationSummary{static_cast<long long>(row.index), row.title, row.create_time_text,
                                           row.update_time_text,
                                           static_cast<long long>(row.message_count_visible)});
    return rows;
}

LastRun run_zip_archive(const CaptureSettingsSnapshot& s, const std::vector<ConversationSummary>& rows,
                        const RunHooks& hooks) {
    // Tested before the folder is made, so a cancel this early leaves nothing on the disk.
    check_cancel(hooks, "");
    const fs::path zip_path = platform::expand_user(path_from_utf8(s.chatgpt_zip));
    // A snapshot without a chosen conversation falls back to index 0.
    const long long index = s.conversation_index.value_or(0);
    const std::string list_title = list_title_for(rows, index);
    const fs::path folder = chatgpt::create_single_export_folder(
        s.request.output_root,
        chatgpt::single_export_folder_name(s.request.archive_title, list_title, index, local_stamp()));
    const std::string folder_text = path_to_utf8(folder);
    check_cancel(hooks, folder_text);
    hooks.log("Starting ChatGPT export ZIP import.");
    hooks.log("ZIP file: " + path_to_utf8(zip_path));
    hooks.log("Conversation index: " + std::to_string(index));
    hooks.log("Output folder: " + folder_text);
    chatgpt::ExportOptions options;
    options.conversation_index = index;
    options.create_html = s.request.outputs.html;
    options.create_markdown = s.request.outputs.markdown;
    options.create_docx = s.request.outputs.docx;
    options.create_pdf = s.request.outputs.pdf;
    // The lambda holds hooks by reference, so options must not outlive this call.
    options.log = Log([&hooks](std::string_view line) { hooks.log(std::string(line)); });
    const auto conversation = chatgpt::export_conversation(zip_path, folder, options);
    // A cancel set while the export was running takes effect here at the latest; the files already
    // written stay in the folder.
    check_cancel(hooks, folder_text);
    LastRun run;
    // The last member passed is a callback that repeats the cancel check, so OCR can stop partway
    // by its exception. With OCR off, ocr_status keeps its default.
    if (s.request.outputs.ocr)
        run.ocr_status =
            chatgpt::ocr_exported_pictures({folder, zip_path, s.request.archive_title, list_title, index,
                                            options.log, [&] { check_cancel(hooks, folder_text); }});
    run.output_folder = folder_text;
    // An output that was asked for but not produced gets an empty path, and the flags in
    // run.created below follow from these paths.
    run.pdf_path = existing(folder / app::kArchivePdf);
    run.archive_index_path = existing(folder / app::kArchiveHtml);
    run.docx_path = existing(folder / app::kArchiveDocx);
    run.markdown_path = existing(folder / app::kArchiveMarkdown);
    run.ocr_path = existing(folder / app::kArchiveOcr);
    run.created =
        OutputOptions{!run.pdf_path.empty(), !run.docx_path.empty(), !run.archive_index_path.empty(),
                      !run.markdown_path.empty(), !run.ocr_path.empty()};
    run.scroll_strategy_used = kZipStrategy;
    run.output_mode = std::string(to_text(s.request.output_mode));
    // This run takes no screenshots, so the number of messages fills the page count.
    run.pages = static_cast<long long>(conversation.messages.size());
    return run;
}

}  // namespace tkv::ui
