/*
 * Lists the conversations of an export ZIP in two index files and exports them one by one into
 * numbered folders. The batch walks the same text twice: first to build the rows, then to export,
 * where the position in the second walk selects the row. Both walks must therefore deliver the
 * conversations in the same order. Failures inside the export of one conversation end up in its
 * entry, and the manifest is built from the entries after the walk.
 */
#include "chatgpt/batch_export.hpp"

#include <cstdio>

#include "chatgpt/conversation_export.hpp"
#include "chatgpt/conversation_list.hpp"
#include "chatgpt/conversation_stream.hpp"
#include "chatgpt/export_zip.hpp"
#include "chatgpt/text_rules.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"

namespace tkv::chatgpt {
namespace {

// Title, times and identifier come from the export and are escaped before they enter the markup;
// the numbers go in as they are. Without rows the page still has its heading and a count of 0.
std::string index_html(const std::vector<ConversationListRow>& rows) {
    std::vector<std::string> lines = {
        "<!doctype html><html><head><meta charset='utf-8'><title>ChatGPT Export Index</title>",
        "<style>body{font-family:system-ui;margin:32px}.row{padding:12px;border-bottom:1px solid #ddd}"
        ".idx{font-weight:700}.meta{color:#666;font-size:13px}</style>",
        "</head><body>",
        "<h1>ChatGPT Export Index</h1>",
        "<p>Conversations: " + std::to_string(rows.size()) + "</p>",
    };
    for (const ConversationListRow& row : rows) {
        lines.emplace_back("<div class='row'>");
        lines.push_back("<div><span class='idx'>#" + std::to_string(row.index) + "</span> " +
                        text::html_escape(row.title) + "</div>");
        lines.push_back("<div class='meta'>Created: " + text::html_escape(row.create_time_text) +
                        " | Updated: " + text::html_escape(row.update_time_text) +
                        " | Visible messages: " + std::to_string(row.message_count_visible) +
                        " | ID: " + text::html_escape(row.id) + "</div>");
        lines.emplace_back("</div>");
    }
    lines.emplace_back("</body></html>");
    return text::join(lines, "\n");
}

}  // namespace

void write_index_files(const std::vector<ConversationListRow>& rows,
                       const std::filesystem::path& output_dir) {
    // Starting from an explicit array makes an export without conversations give "[]"; a default
    // Json value would be written as "null".
    Json list = Json::array();
    for (const ConversationListRow& row : rows) list.push_back(row_to_json(row));
    // The files are written one after the other, so an error on the HTML file leaves the new JSON
    // index in place.
    write_file_atomic(output_dir / "ChatGPT_Export_Index.json", dump_json(list, 2));
    write_file_atomic(output_dir / "ChatGPT_Export_Index.html", index_html(rows));
}

std::vector<ConversationListRow> write_index(const std::filesystem::path& zip_path,
                                             const std::filesystem::path& output_dir) {
    create_folders(output_dir);
    std::vector<ConversationListRow> rows = list_conversations(zip_path);
    write_index_files(rows, output_dir);
    return rows;
}

std::string batch_folder_name(const ConversationListRow& row) {
    char number[32];
    // Index 7 with the title "Notes" gives "007_Notes", and index 1234 gives "1234_Notes". The
    // number in front keeps conversations with equal titles in separate folders.
    std::snprintf(number, sizeof number, "%03zu_", row.index);
    return fit_name_bytes(number + safe_filename(row.title, "conversation"), kMaxNameBytes);
}

std::vector<ExportAllEntry> export_all_conversations(const std::filesystem::path& zip_path,
                                                     const std::filesystem::path& output_dir,
                                                     bool include_hidden, const Log& log) {
    create_folders(output_dir);
    // Read once: the listing and the exports parse the same text, one conversation at a time.
    const std::string text = read_conversation_text(zip_path);
    const std::vector<ConversationListRow> rows = list_conversations_in_text(text);
    // The index is written before the first export, so it is there even when the walk below ends
    // early.
    write_index_files(rows, output_dir);
    // The archive and its name list are opened once here and shared by all exports of the batch.
    const ExportZip zip(zip_path);
    const std::vector<std::string> names = zip.names();
    ExportOptions options;
    options.include_hidden = include_hidden;
    options.log = log;
    std::vector<ExportAllEntry> entries;
    for_each_conversation(text, [&](std::size_t index, const Json& raw) {
        // The walk's position selects the row, while the folder name uses the row's own index. A
        // position beyond the rows throws here, outside the try block, and ends the batch.
        const ConversationListRow& row = rows.at(index);
        const std::filesystem::path folder =
            output_dir / "conversations" / path_from_utf8(batch_folder_name(row));
        // The entry starts with 0 messages and no error. When the export throws, the assignment
        // below never happens and the count stays 0.
        ExportAllEntry entry{row.index, row.title, path_to_utf8(folder), 0, {}};
        // One conversation that cannot be written costs that conversation, not the batch.
        try {
            entry.messages =
                export_raw_conversation(zip, names, zip_path, folder, raw, index, options).messages.size();
        } catch (const std::exception& error) {
            entry.error = error.what();
        }
        entries.push_back(std::move(entry));
    });
    Json manifest = Json::array();
    for (const ExportAllEntry& entry : entries) {
        Json item = Json::object();
        item["index"] = entry.index;
        item["title"] = entry.title;
        item["folder"] = entry.folder;
        item["messages"] = entry.messages;
        // The key exists only for a failed conversation, so a reader of the manifest can test for
        // its presence.
        if (!entry.error.empty()) item["error"] = entry.error;
        manifest.push_back(std::move(item));
    }
    // An error that leaves the walk skips this line, so the manifest is written only after the
    // walk has finished.
    write_file_atomic(output_dir / "export_all_manifest.json", dump_json(manifest, 2));
    return entries;
}

}  // namespace tkv::chatgpt
