#include "ui/zip_run.hpp"

#include <chrono>
#include <system_error>

#include "app/archive_cancelled.hpp"
#include "app/archive_names.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/json.hpp"
#include "support/base/text.hpp"
#include "support/base/time.hpp"
#include "ui/conversation_line.hpp"

#include "chatgpt/conversation_export.hpp"
#include "chatgpt/conversation_list.hpp"
#include "export/ocr/ocr_archive.hpp"
#include "export/ocr/ocr_images.hpp"

namespace tkv::ui {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxFolderNameBytes = 255;
constexpr std::size_t kCollisionSuffixBytes = 4;  // "_" and up to three digits
constexpr int kMaxFolderAttempts = 999;

std::string local_stamp() {
    return format_local_time(std::chrono::system_clock::now(), "%Y%m%d-%H%M%S");
}

void check_cancel(const RunHooks& hooks, const std::string& folder) {
    if (hooks.cancel && hooks.cancel->is_set())
        throw app::ArchiveCancelled("Archive cancelled by user.", folder);
}

std::string existing(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error) ? path_to_utf8(path) : std::string();
}

}  // namespace

std::string zip_run_folder_name(const std::string& archive_title, const std::string& list_title,
                                long long index, const std::string& stamp) {
    std::string digits = std::to_string(index);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    const std::string name = !archive_title.empty() ? archive_title
                             : !list_title.empty()  ? list_title
                                                    : "conversation_" + digits;
    return "chatgpt_zip_" + stamp + "_" + safe_output_name(name);
}

fs::path create_run_folder(const fs::path& parent, const std::string& name) {
    const std::string base = text::fit_bytes(name, kMaxFolderNameBytes - kCollisionSuffixBytes);
    const auto path_of = [&](int n) {
        return parent / path_from_utf8(n == 1 ? base : base + "_" + std::to_string(n));
    };
    return path_of(create_fresh_folder(parent, path_of, kMaxFolderAttempts));
}

std::vector<fs::path> ocr_image_files(const fs::path& images) {
    std::vector<fs::path> files;
    for (auto& path : ocr::collect_image_paths({images}, {}))
        if (!text::ends_with_ci(path_to_utf8(path.filename()), ".docx.png")) files.push_back(std::move(path));
    return files;
}

std::string list_title_for(const std::vector<ConversationSummary>& rows, long long index) {
    for (const auto& row : rows)
        if (row.index == index) return row.title;
    return {};
}

void add_ocr_to_manifest(const fs::path& manifest_path, const Json& ocr_record) {
    Json manifest = parse_json(read_file(manifest_path));
    if (!manifest.is_object()) throw std::runtime_error("manifest.json does not hold a JSON object.");
    if (!manifest.contains("outputs") || !manifest["outputs"].is_object())
        manifest["outputs"] = Json::object();
    manifest["outputs"].erase("ocr");
    manifest["outputs"]["ocr"] = app::kArchiveOcr;
    manifest.erase("ocr");
    manifest["ocr"] = ocr_record;
    write_file_atomic(manifest_path, dump_json(manifest, 2));
}

namespace {

// Reads the conversation's stored images into Archive_OCR.txt and records the
// result in its manifest. Returns the OCR status; a failure other than a cancel
// is logged and gives "error", so the conversation's own files stay a success.
std::string run_zip_ocr(const CaptureSettingsSnapshot& s, const fs::path& zip_path, const fs::path& folder,
                        const std::string& list_title, long long index, const RunHooks& hooks) {
    const std::string folder_text = path_to_utf8(folder);
    std::string status;
    check_cancel(hooks, folder_text);
    hooks.log("Starting OCR for images imported from ChatGPT ZIP...");
    try {
        ocr::OcrArchiveRequest request;
        request.output_path = folder / app::kArchiveOcr;
        request.explicit_files = ocr_image_files(folder / "assets" / "images");
        request.title = !s.request.archive_title.empty() ? s.request.archive_title
                        : !list_title.empty()            ? list_title
                                                         : "ChatGPT export conversation";
        request.source_url = "ChatGPT export ZIP: " + path_to_utf8(zip_path.filename());
        request.final_url = "conversation_index=" + std::to_string(index);
        request.languages = "eng+ces";
        request.max_images = 300;
        const auto result = ocr::save_ocr_archive(request);
        check_cancel(hooks, folder_text);
        status = std::string(ocr::to_text(result.status));
        hooks.log("OCR finished: status=" + status + ", images=" + std::to_string(result.image_candidates) +
                  ", with_text=" + std::to_string(result.images_with_text));
        const fs::path manifest = folder / "manifest.json";
        std::error_code error;
        if (fs::exists(manifest, error)) {
            try {
                Json record = Json::object();
                record["enabled"] = true;
                record["status"] = status;
                record["image_candidates"] = result.image_candidates;
                record["images_processed"] = result.images_processed;
                record["images_with_text"] = result.images_with_text;
                record["engine_available"] = result.engine_available;
                record["languages_requested"] = result.languages_requested;
                add_ocr_to_manifest(manifest, record);
            } catch (const std::exception& failure) {
                hooks.log(std::string("Could not update OCR manifest section: ") + failure.what());
            }
        }
    } catch (const app::ArchiveCancelled&) {
        throw;
    } catch (const std::exception& failure) {
        status = "error";
        hooks.log(std::string("OCR failed for ChatGPT ZIP images: ") + failure.what());
    }
    return status;
}

}  // namespace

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
    check_cancel(hooks, "");
    const fs::path zip_path = expand_user(path_from_utf8(s.chatgpt_zip));
    const long long index = s.conversation_index.value_or(0);
    const std::string list_title = list_title_for(rows, index);
    const fs::path folder =
        create_run_folder(s.request.output_root,
                          zip_run_folder_name(s.request.archive_title, list_title, index, local_stamp()));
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
    options.log = Log([&hooks](std::string_view line) { hooks.log(std::string(line)); });
    const auto conversation = chatgpt::export_conversation(zip_path, folder, options);
    check_cancel(hooks, folder_text);
    LastRun run;
    if (s.request.outputs.ocr) run.ocr_status = run_zip_ocr(s, zip_path, folder, list_title, index, hooks);
    run.output_folder = folder_text;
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
    run.pages = static_cast<long long>(conversation.messages.size());
    return run;
}

}  // namespace tkv::ui
