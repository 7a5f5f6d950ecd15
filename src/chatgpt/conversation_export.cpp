/*
 * Picks one conversation while the ZIP's conversation file streams past, then copies its assets
 * and writes the requested renderings from the parsed record. export_conversation offers each
 * conversation to a ConversationSelector and takes its result; export_raw_conversation starts
 * after that choice, with a conversation its caller already holds. Both then run prepare_folder,
 * parse_conversation and write_renderings in that order, because the manifest written at the end
 * looks on disk for what the writers produced.
 */
#include "chatgpt/conversation_export.hpp"

#include <system_error>

#include "app/archive_names.hpp"
#include "chatgpt/archive_text_files.hpp"
#include "chatgpt/conversation_parser.hpp"
#include "chatgpt/conversation_shape.hpp"
#include "chatgpt/conversation_stream.hpp"
#include "chatgpt/docx_archive.hpp"
#include "chatgpt/pdf_archive.hpp"
#include "chatgpt/text_rules.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"

namespace tkv::chatgpt {
namespace {

// Caps the matches named in the error for an ambiguous title: of 25 matches the message names the
// first ten in file order.
constexpr std::size_t kListedTitleMatches = 10;

void prepare_folder(const std::filesystem::path& output_dir) {
    create_folders(output_dir);
    create_folders(output_dir / "assets" / "images");
    create_folders(output_dir / "assets" / "files");
    // A missing manifest is no error for remove, so a first export passes; ec is set only when the
    // removal itself failed, and going on then could leave the old manifest beside new files.
    std::error_code ec;
    std::filesystem::remove(output_dir / "manifest.json", ec);
    if (ec) throw FileError("The old manifest in " + path_to_utf8(output_dir) + " could not be removed.");
}

// One line per conversation for the kinds of content that were left out.
void log_unknown_kinds(const ChatGPTConversation& conv, const Log& log) {
    if (conv.unknown_kinds.empty()) return;
    // The number of messages picks "was" or "were", the number of kinds picks the wording before
    // the bracket: two messages of kind a and one of kind b give "3 messages of unknown kinds (a,
    // b) were left out."
    std::size_t count = 0;
    std::vector<std::string> kinds;
    for (const auto& [kind, n] : conv.unknown_kinds) {
        count += n;
        kinds.push_back(kind);
    }
    const bool one = count == 1;
    log.warn(conv.title + ": " + std::to_string(count) + (one ? " message" : " messages") + " of " +
             (kinds.size() == 1 ? "an unknown kind (" : "unknown kinds (") + text::join(kinds, ", ") + ") " +
             (one ? "was" : "were") + " left out.");
}

void write_manifest(const ChatGPTConversation& conv, const std::filesystem::path& output_dir,
                    const std::filesystem::path& zip_path) {
    write_file_atomic(output_dir / "manifest.json", dump_json(build_manifest(conv, output_dir, zip_path), 2));
}

}  // namespace

// Counts before any early return, because result() needs the total for its range message and for
// the rule about a single conversation. The chosen conversation is copied, so it does not depend
// on the caller's reference afterwards.
void ConversationSelector::offer(std::size_t index, const Json& conversation) {
    ++count_;
    if (options_.conversation_index) {
        // The sign is tested before the cast, since -1 as std::size_t would be a huge number. A
        // negative index matches nothing and ends in the error of result().
        if (*options_.conversation_index >= 0 &&
            static_cast<std::size_t>(*options_.conversation_index) == index)
            chosen_.emplace(index, conversation);
        return;
    }
    if (!options_.conversation_id.empty()) {
        // The first match wins when an identifier occurs twice, and later conversations are then
        // not checked for shape. Until then require_object throws for one that is not an object.
        if (!chosen_ && require_object(conversation, "a conversation").is_object() &&
            conversation_identifier(conversation) == options_.conversation_id)
            chosen_.emplace(index, conversation);
        return;
    }
    if (!options_.title_contains.empty()) {
        require_object(conversation, "a conversation");
        // Reads the stored title, not the "Conversation N" fallback of conversation_title, so an
        // untitled conversation does not match.
        const std::string title = text_member(conversation, "title");
        if (text::to_lower(title).find(text::to_lower(options_.title_contains)) == std::string::npos) return;
        // Only the first match is copied whole; further ones leave just index and title, enough
        // for result() to list them.
        if (title_matches_.empty()) chosen_.emplace(index, conversation);
        title_matches_.emplace_back(index, title);
        return;
    }
    // Without a selector only a file of exactly one conversation has a choice.
    if (count_ == 1) chosen_.emplace(index, conversation);
}

// Moves the choice out, so it is meant to be called once, after the last offer(). It tests the
// options in the same order as offer(), which ties each error to the selector that was in effect.
std::pair<std::size_t, Json> ConversationSelector::result() && {
    if (options_.conversation_index) {
        // The signed cast makes the range of an empty file read "0..-1"; in std::size_t, 0 - 1
        // would wrap around.
        if (!chosen_)
            throw UserError("Conversation index " + std::to_string(*options_.conversation_index) +
                            " is outside 0.." + std::to_string(static_cast<long long>(count_) - 1) + ".");
        return std::move(*chosen_);
    }
    if (!options_.conversation_id.empty()) {
        if (!chosen_) throw UserError("Conversation ID not found: " + options_.conversation_id);
        return std::move(*chosen_);
    }
    if (!options_.title_contains.empty()) {
        if (title_matches_.empty())
            throw UserError("No conversation title contains: " + options_.title_contains);
        if (title_matches_.size() > 1) {
            std::vector<std::string> listed;
            for (std::size_t i = 0; i < title_matches_.size() && i < kListedTitleMatches; ++i)
                listed.push_back("#" + std::to_string(title_matches_[i].first) + " " +
                                 title_matches_[i].second);
            throw UserError("More conversations match this title. Use --conversation instead. Matches: " +
                            text::join(listed, ", "));
        }
        return std::move(*chosen_);
    }
    // With two conversations offer() has still kept the first, so chosen_ alone does not settle
    // the choice; the count does.
    if (count_ == 1 && chosen_) return std::move(*chosen_);
    throw UserError("No conversation selected. Use --conversation, --conversation-id, or --title-contains.");
}

Json build_manifest(const ChatGPTConversation& conv, const std::filesystem::path& output_dir,
                    const std::filesystem::path& zip_path) {
    std::size_t images = 0, attachments = 0, characters = 0;
    for (const ChatGPTMessage& message : conv.messages) {
        // Placeholders for assets missing from the ZIP sit in these lists too and are counted.
        images += message.images.size();
        attachments += message.attachments.size();
        for (const MessageText& part : message.text_parts) characters += text::length(part.text);
        // Adds one character for each gap between parts: parts of 10, 5 and 5 give 20 + 2 = 22.
        // The check for empty keeps size() - 1 from wrapping around.
        if (!message.text_parts.empty()) characters += message.text_parts.size() - 1;
    }
    Json manifest = Json::object();
    manifest["source"] = "official_chatgpt_export_zip";
    manifest["source_zip_name"] = path_to_utf8(zip_path.filename());
    manifest["conversation_id"] = conv.conversation_id;
    manifest["conversation_index"] = conv.index;
    manifest["title"] = conv.title;
    manifest["created"] = format_dt(conv.create_time);
    manifest["updated"] = format_dt(conv.update_time);
    manifest["message_count"] = conv.messages.size();
    manifest["image_count"] = images;
    manifest["attachment_count"] = attachments;
    manifest["text_characters"] = characters;
    Json outputs = Json::object();
    for (const auto& [key, name] :
         {std::pair{"pdf", app::kArchivePdf}, std::pair{"html", app::kArchiveHtml},
          std::pair{"markdown", app::kArchiveMarkdown}, std::pair{"docx", app::kArchiveDocx}}) {
        std::error_code ec;
        // Presence on disk decides, not the options; a failed query counts as absent, because the
        // overload with ec does not throw.
        if (std::filesystem::exists(output_dir / name, ec)) outputs[key] = name;
    }
    // Entered without a look at the disk, since the file is written from this very object.
    outputs["manifest"] = "manifest.json";
    manifest["outputs"] = std::move(outputs);
    return manifest;
}

namespace {

void write_renderings(const ChatGPTConversation& conv, const std::filesystem::path& output_dir,
                      const std::filesystem::path& zip_path, const ExportOptions& options) {
    log_unknown_kinds(conv, options.log);
    if (options.create_html) write_html(conv, output_dir);
    if (options.create_markdown) write_markdown(conv, output_dir);
    if (options.create_docx) write_docx(conv, output_dir);
    if (options.create_pdf) write_chatgpt_conversation_pdf(conv, output_dir / app::kArchivePdf, output_dir);
    write_manifest(conv, output_dir, zip_path);
}

}  // namespace

ChatGPTConversation export_raw_conversation(const ExportZip& zip, const std::vector<std::string>& zip_names,
                                            const std::filesystem::path& zip_path,
                                            const std::filesystem::path& output_dir, const Json& raw,
                                            std::size_t index, const ExportOptions& options) {
    prepare_folder(output_dir);
    ChatGPTConversation conv =
        parse_conversation(zip, zip_names, output_dir, raw, index, options.include_hidden);
    write_renderings(conv, output_dir, zip_path, options);
    return conv;
}

ChatGPTConversation export_conversation(const std::filesystem::path& zip_path,
                                        const std::filesystem::path& output_dir,
                                        const ExportOptions& options) {
    ConversationSelector selector(options);
    for_each_conversation_in_zip(zip_path,
                                 [&](std::size_t index, const Json& conv) { selector.offer(index, conv); });
    // Selection errors leave the function here. From now on raw owns the conversation, so the swap
    // below can release it.
    auto [index, raw] = std::move(selector).result();
    ChatGPTConversation conv;
    {
        // The ZIP is open only while the assets are copied. The folder is touched only
        // once the input has been read: an export that fails before leaves an earlier one whole.
        const ExportZip zip(zip_path);
        prepare_folder(output_dir);
        conv = parse_conversation(zip, zip.names(), output_dir, raw, index, options.include_hidden);
    }
    // The parsed file is several times the size of its text: the writers need only the record.
    Json().swap(raw);
    write_renderings(conv, output_dir, zip_path, options);
    return conv;
}

}  // namespace tkv::chatgpt
