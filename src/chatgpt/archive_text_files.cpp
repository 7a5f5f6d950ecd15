/*
 * Writes a conversation twice, as a Markdown file and as an HTML page with its style built in.
 * Both writers walk the messages in the same order, collect the output as a list of strings, join
 * it with newlines and write it in one call. Message texts are cut into plain and linked segments
 * by for_each_segment, and each format adds its own escaping. Pictures and attachments are linked
 * by output_rel_path, so those paths must be set before either writer runs; an empty one yields a
 * "not included" note.
 */
#include "chatgpt/archive_text_files.hpp"

#include <string>
#include <vector>

#include "app/archive_names.hpp"
#include "chatgpt/inert_markdown.hpp"
#include "chatgpt/message_text.hpp"
#include "chatgpt/text_rules.hpp"
#include "export/markdown_text.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "support/base/url.hpp"

namespace tkv::chatgpt {
namespace {

// The class names here must match those written by html_head_and_header and append_message_html.
// The pre-wrap rule on .text shows a message's own line breaks, which is why html_text adds no
// break tags. The dark block has to stay last: its selectors weigh the same as the light ones, so
// the later rule wins.
constexpr const char* kStyle =
    "\n<style>\n"
    ":root { color-scheme: light dark; }\n"
    "body { margin: 0; font-family: system-ui, -apple-system, Segoe UI, sans-serif; background: #f6f7fb; "
    "color: "
    "#1f2937; }\n"
    ".wrapper { max-width: 980px; margin: 0 auto; padding: 32px 20px 60px; }\n"
    ".header { background: #111827; color: white; border-radius: 18px; padding: 26px 30px; margin-bottom: "
    "22px; }\n"
    ".header h1 { margin: 0 0 12px; font-size: 30px; }\n"
    ".meta { color: #d1d5db; font-size: 14px; line-height: 1.6; }\n"
    ".message { border-radius: 16px; padding: 18px 20px; margin: 18px 0; box-shadow: 0 10px 28px "
    "rgba(15,23,42,0.08); background: white; }\n"
    ".message.user { border-left: 6px solid #2563eb; }\n"
    ".message.assistant { border-left: 6px solid #059669; }\n"
    ".message.tool { border-left: 6px solid #7c3aed; }\n"
    ".role { font-weight: 700; margin-bottom: 8px; }\n"
    ".time { color: #6b7280; font-size: 13px; font-weight: 400; margin-left: 8px; }\n"
    ".text { white-space: pre-wrap; line-height: 1.55; overflow-wrap: anywhere; }\n"
    ".asset img { max-width: 100%; height: auto; border-radius: 12px; margin: 12px 0; border: 1px solid "
    "#e5e7eb; }\n"
    ".attachment { margin: 10px 0; padding: 10px 12px; background: #f3f4f6; border-radius: 10px; }\n"
    "a { color: #2563eb; }\n"
    "@media (prefers-color-scheme: dark) {\n"
    "  body { background: #030712; color: #e5e7eb; }\n"
    "  .message { background: #111827; }\n"
    "  .attachment { background: #1f2937; }\n"
    "  .time { color: #9ca3af; }\n"
    "}\n"
    "</style>\n";

// A relative path as a link target: percent-encoded with its slashes kept, so that
// names with blanks, "#" or "%" open the file they name.
std::string link_target(std::string_view rel_path) {
    // The slash is exempted from encoding because it separates folders; an encoded one would
    // become part of a file name.
    return url::percent_encode(rel_path, "/");
}

// A source's address as a Markdown link target: blanks, parentheses and angle
// brackets percent-encoded so the target ends where the link does.
std::string markdown_address(std::string_view url) {
    // Only these five characters change. A percent sign passes through, so an address that is
    // already encoded is not encoded twice: "/a%20b_(c)" becomes "/a%20b_%28c%29".
    std::string out;
    for (char c : url) {
        switch (c) {
            case ' ':
                out += "%20";
                break;
            case '(':
                out += "%28";
                break;
            case ')':
                out += "%29";
                break;
            case '<':
                out += "%3C";
                break;
            case '>':
                out += "%3E";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A message text as Markdown: its sources as links, the whole made inert.
std::string markdown_text(const MessageText& part) {
    std::string composed;
    // A null url marks plain text, which is added raw here; a link's label goes through
    // markdown_plain at once, so that its characters can't break the brackets around it.
    for_each_segment(trimmed(part), [&](std::string_view piece, const std::string* url) {
        if (url == nullptr)
            composed += piece;
        else
            composed += "[" + markdown_plain(piece) + "](" + markdown_address(*url) + ")";
    });
    // This runs over the joined text, not piece by piece, so it also sees the links just built and
    // has to leave them working.
    return inert_markdown(composed);
}

// The HTML counterpart of markdown_text. Each piece is escaped on its own before the anchor tags
// are put around it; escaping the finished string would turn those tags into visible text.
std::string html_text(const MessageText& part) {
    std::string out;
    for_each_segment(trimmed(part), [&](std::string_view piece, const std::string* url) {
        if (url == nullptr)
            out += text::html_escape(piece);
        else
            out += "<a href='" + text::html_escape(*url) + "'>" + text::html_escape(piece) + "</a>";
    });
    return out;
}

// The caller supplies the number, counted from 1. When format_dt gives an empty time, the dash is
// dropped with it, so the heading ends after the role.
std::string message_heading(std::size_t number, const ChatGPTMessage& message) {
    std::string line = std::to_string(number) + ". " + markdown_plain(role_label(message.role));
    const std::string time = format_dt(message.create_time);
    if (!time.empty()) line += " \u2014 " + time;
    return line;
}

// The page's head and its header card: title, times, id and message count.
std::vector<std::string> html_head_and_header(const ChatGPTConversation& conv) {
    // Escaped once and used twice, in the title element and in the visible heading.
    const std::string title = text::html_escape(conv.title);
    std::vector<std::string> meta;
    if (is_present(conv.create_time))
        meta.push_back("Created: " + text::html_escape(format_dt(conv.create_time)));
    if (is_present(conv.update_time))
        meta.push_back("Updated: " + text::html_escape(format_dt(conv.update_time)));
    if (!conv.conversation_id.empty())
        meta.push_back("Conversation ID: " + text::html_escape(conv.conversation_id));
    // Added unconditionally, so the meta block has at least this line even when times and id are
    // absent.
    meta.push_back("Messages exported: " + std::to_string(conv.messages.size()));
    // The body and the wrapper div are opened here and stay open; write_html closes them after the
    // last message.
    return {
        "<!doctype html>",
        "<html lang='en'>",
        "<head>",
        "<meta charset='utf-8'>",
        "<meta name='viewport' content='width=device-width, initial-scale=1'>",
        "<title>" + title + "</title>",
        kStyle,
        "</head><body><div class='wrapper'>",
        "<section class='header'>",
        "<h1 dir='auto'>" + title + "</h1>",
        "<div class='meta'>" + text::join(meta, "<br>") + "</div>",
        "</section>",
    };
}

// One message's card: its numbered role line, text parts, pictures and attachments.
void append_message_html(std::vector<std::string>& items, std::size_t number, const ChatGPTMessage& message) {
    // Lower case is needed because the style's class selectors are case-sensitive: "User" must
    // become "user" to get its coloured border. An empty role gives "message message", which is
    // just the base card, as does a role without a rule of its own.
    const std::string role_class =
        text::html_escape(text::to_lower(message.role.empty() ? "message" : message.role));
    items.push_back("<article class='message " + role_class + "'>");
    // The div stays open so that the time span can be added inside it; the closing tag follows
    // when the line is pushed.
    std::string role_line =
        "<div class='role'>" + std::to_string(number) + ". " + text::html_escape(role_label(message.role));
    const std::string time = format_dt(message.create_time);
    if (!time.empty()) role_line += "<span class='time'>" + text::html_escape(time) + "</span>";
    items.push_back(role_line + "</div>");
    // Each text takes the direction of its own first strong letter, so an Arabic or
    // Hebrew answer with Latin words in it reads right to left in the right order.
    for (const MessageText& part : message.text_parts)
        items.push_back("<div class='text' dir='auto'>" + html_text(part) + "</div>");
    // The path is percent-encoded first and HTML-escaped second, since a browser undoes the two in
    // the opposite order. The display name serves as the alternative text, or as the name in the
    // note when there is no path.
    for (const ChatGPTAsset& image : message.images) {
        if (!image.output_rel_path.empty())
            items.push_back("<div class='asset'><img src='" +
                            text::html_escape(link_target(image.output_rel_path)) + "' alt='" +
                            text::html_escape(image.display_name) + "'></div>");
        else
            items.push_back("<div class='attachment'>Image not included in export: " +
                            text::html_escape(image.display_name) + "</div>");
    }
    for (const ChatGPTAsset& file : message.attachments) {
        if (!file.output_rel_path.empty())
            items.push_back("<div class='attachment'>Attachment: <a href='" +
                            text::html_escape(link_target(file.output_rel_path)) + "'>" +
                            text::html_escape(file.display_name) + "</a></div>");
        else
            items.push_back("<div class='attachment'>Attachment not included in export: " +
                            text::html_escape(file.display_name) + "</div>");
    }
    items.emplace_back("</article>");
}

}  // namespace

// Each entry of the list becomes one line, and an empty entry becomes the blank line that
// separates Markdown blocks.
void write_markdown(const ChatGPTConversation& conv, const std::filesystem::path& output_dir) {
    std::vector<std::string> lines = {"# " + markdown_plain(conv.title), ""};
    if (is_present(conv.create_time)) lines.push_back("- Created: " + format_dt(conv.create_time));
    if (is_present(conv.update_time)) lines.push_back("- Updated: " + format_dt(conv.update_time));
    // The id is written as a code span, so characters such as underscores show literally.
    if (!conv.conversation_id.empty())
        lines.push_back("- Conversation ID: " + exporting::markdown_code_span(conv.conversation_id));
    lines.insert(lines.end(), {"", "---", ""});
    // Incremented before use, so the first message is 1. write_html counts the same way, and a
    // message has the same number in both files.
    std::size_t number = 0;
    for (const ChatGPTMessage& message : conv.messages) {
        lines.push_back("## " + message_heading(++number, message));
        lines.emplace_back();
        for (const MessageText& part : message.text_parts) {
            lines.push_back(markdown_text(part));
            // Without this blank line the next text part or picture would run on in the same
            // paragraph.
            lines.emplace_back();
        }
        for (const ChatGPTAsset& image : message.images) {
            if (!image.output_rel_path.empty())
                lines.push_back("![" + markdown_plain(image.display_name) + "](" +
                                link_target(image.output_rel_path) + ")");
            else
                lines.push_back("[Image not included in export: " + markdown_plain(image.display_name) + "]");
            lines.emplace_back();
        }
        for (const ChatGPTAsset& file : message.attachments) {
            if (!file.output_rel_path.empty())
                lines.push_back("[Attachment: " + markdown_plain(file.display_name) + "](" +
                                link_target(file.output_rel_path) + ")");
            else
                lines.push_back("Attachment not included in export: " + markdown_plain(file.display_name));
            lines.emplace_back();
        }
    }
    // Each block leaves an empty entry behind it, so the joined text ends in surplus newlines.
    // Trimming and adding one back ends the file with exactly one, also when there are no
    // messages.
    write_file_atomic(output_dir / app::kArchiveMarkdown, text::trim_right(text::join(lines, "\n")) + "\n");
}

// The order of the items is the order of the page: head and header card, one card per message,
// then the closing tags. Without messages the page holds just the header card.
void write_html(const ChatGPTConversation& conv, const std::filesystem::path& output_dir) {
    std::vector<std::string> items = html_head_and_header(conv);
    std::size_t number = 0;
    for (const ChatGPTMessage& message : conv.messages) append_message_html(items, ++number, message);
    items.emplace_back("</div></body></html>");
    write_file_atomic(output_dir / app::kArchiveHtml, text::join(items, "\n"));
}

}  // namespace tkv::chatgpt
