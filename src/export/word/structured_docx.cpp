/*
 * Writes captured content blocks as a plain, text-only Word document. One group of blocks is
 * selected first, and the same list then feeds two passes: the contents list and, after a page
 * break, the cards. Both passes number from 1 in the same order, which is what ties a contents
 * entry to its card. Headings, colours and names are derived from a block's role and type, while
 * its text is cleaned, split into lines and cut into paragraphs of limited length. The file is
 * saved once everything has been added.
 */
#include "export/word/structured_docx.hpp"

#include "app/app_info.hpp"
#include "export/word/docx_text.hpp"
#include "support/base/text.hpp"

namespace tkv::word {

using docx::Length;

namespace {

constexpr std::string_view kDefaultTitle = "Kestrune Web Archive";
constexpr std::size_t kHeadingPreviewChars = 120;

// The comparison is exact, so "Article" does not match "article".
bool is_one_of(const std::string& value, std::initializer_list<std::string_view> words) {
    for (std::string_view word : words)
        if (value == word) return true;
    return false;
}

void shade(docx::Paragraph& paragraph, const std::string& fill) {
    paragraph.format().set_shading(fill);
}

}  // namespace

// One pass sorts copies of the blocks into three groups, keeping their order within each, and the
// first group with content wins. A record with one chat message and five articles yields just the
// chat message. Types outside the three groups are dropped, so the result can be empty and callers
// must cope with that.
std::vector<ContentBlock> select_structured_blocks(const ContentBlocksRecord& record) {
    std::vector<ContentBlock> chat, sections, documents;
    for (const ContentBlock& block : record.blocks) {
        if (block.block_type == "chat_message")
            chat.push_back(block);
        else if (is_one_of(block.block_type, {"article", "heading", "markdown_block"}))
            sections.push_back(block);
        else if (block.block_type == "document")
            documents.push_back(block);
    }
    if (!chat.empty()) return chat;
    if (!sections.empty()) return sections;
    return documents;
}

// `index` is printed as given, so the caller must count from 1. The role words are matched in
// lower case only.
std::string structured_block_heading(const ContentBlock& block, int index) {
    const std::string number = std::to_string(index);
    const std::string role = block.role.value_or("");
    if (block.block_type == "chat_message") {
        if (role == "user") return number + ". User message";
        if (role == "assistant") return number + ". Assistant response";
        if (!role.empty()) return number + ". Chat message - " + role;
        return number + ". Chat message";
    }
    if (block.block_type == "heading") {
        // Cleaning comes before the cut, so leading blanks and long gaps do not use up the limit
        // of 120. A preview that holds nothing but blanks ends up empty and becomes "Heading".
        const std::string preview =
            text::take(clean_structured_text(block.text_preview), kHeadingPreviewChars);
        return number + ". " + (preview.empty() ? std::string("Heading") : preview);
    }
    if (block.block_type == "article") return number + ". Article block";
    if (block.block_type == "markdown_block") return number + ". Markdown block";
    if (block.block_type == "document") return number + ". Document block";
    // The selection above passes on just the five types already handled, so this serves a block
    // that was not chosen by it.
    return number + ". " + block.block_type;
}

// Case is ignored here: "User" and "user" get the same fill. A missing role is treated as an empty
// one and gets the grey.
std::string role_fill_color(const std::optional<std::string>& role) {
    const std::string lowered = text::to_lower(role.value_or(""));
    if (lowered == "user") return "EAF2F8";
    if (lowered == "assistant") return "EAF7EA";
    return "F3F4F6";
}

// The block type is used only when the role is missing or empty: "chat_message" becomes "Chat
// Message".
std::string display_role_name(const std::optional<std::string>& role, const std::string& block_type) {
    std::string value = role.value_or("");
    if (value == "user") return "User";
    if (value == "assistant") return "Assistant";
    if (!value.empty()) return value;
    // Title case: the first letter of each run of letters upper, the rest lower.
    std::string out;
    bool in_word = false;
    // Walking code points rather than bytes keeps a letter of several UTF-8 bytes whole when its
    // case changes.
    for (char32_t cp : text::to_u32(text::replace_all(block_type, "_", " "))) {
        const std::string piece = text::to_utf8(cp);
        if (text::is_alpha(cp)) {
            out += in_word ? text::to_lower(piece) : text::to_upper(piece);
            in_word = true;
        } else {
            // Anything but a letter ends the word, digits included, so "mp3file" gives "Mp3File".
            out += piece;
            in_word = false;
        }
    }
    return out;
}

// Line feeds survive inside the text, because the card writer later splits on lines. Working on
// bytes is sound, as a blank or tab byte never occurs within a longer UTF-8 sequence.
std::string clean_structured_text(const std::string& value) {
    const std::string unified = text::replace_all(text::replace_all(value, "\r\n", "\n"), "\r", "\n");
    std::string collapsed;
    bool blank = false;
    for (char c : unified) {
        if (c == ' ' || c == '\t') {
            if (!blank) collapsed.push_back(' ');
            blank = true;
            continue;
        }
        // A line feed also ends a run of blanks, so "a  \n  b" becomes "a \n b", with one blank
        // kept on each side.
        blank = false;
        collapsed.push_back(c);
    }
    return text::trim(collapsed);
}

// The header, the note and the text pieces take the same fill, which makes separate paragraphs
// look like one card.
void add_styled_content_block(docx::Document& document, const std::optional<std::string>& role,
                              const std::string& block_type, const std::string& text) {
    const std::string fill = role_fill_color(role);
    docx::Paragraph header = document.add_paragraph();
    header.format().set_indent_left(Length::inches(0.12));
    header.format().set_space_before(Length::pt(8));
    header.format().set_space_after(Length::pt(4));
    shade(header, fill);
    docx::Run name = header.add_run(display_role_name(role, block_type));
    name.format().set_bold(true);
    name.format().set_size(10.5);

    const std::string cleaned = clean_structured_text(text);
    // Tested after cleaning, so text made up of blanks and line ends also gets the note instead of
    // a card with nothing under its header.
    if (cleaned.empty()) {
        docx::Paragraph note = document.add_paragraph("No text content detected for this block.");
        note.format().set_indent_left(Length::inches(0.22));
        note.format().set_space_after(Length::pt(8));
        shade(note, fill);
        return;
    }
    for (const std::string& line : normalize_docx_text(cleaned)) {
        // The cutting loop below writes nothing for an empty line, so the gap between paragraphs
        // needs a paragraph of its own.
        if (line.empty()) {
            docx::Paragraph spacer = document.add_paragraph();
            spacer.format().set_indent_left(Length::inches(0.22));
            spacer.format().set_space_after(Length::pt(2));
            continue;
        }
        // Cutting in UTF-32 counts code points and cannot split a UTF-8 sequence. A line of 6000
        // characters becomes pieces of 2800, 2800 and 400.
        std::u32string rest = text::to_u32(line);
        while (!rest.empty()) {
            const std::size_t take = std::min(rest.size(), kMaxCharsPerParagraph);
            docx::Paragraph piece = document.add_paragraph(text::to_utf8(rest.substr(0, take)));
            piece.format().set_indent_left(Length::inches(0.22));
            piece.format().set_indent_right(Length::inches(0.08));
            piece.format().set_space_after(Length::pt(4));
            shade(piece, fill);
            rest.erase(0, take);
        }
    }
}

std::filesystem::path save_structured_docx_archive(const StructuredDocxRequest& request) {
    docx::Document document;
    const std::string title = request.title.empty() ? std::string(kDefaultTitle) : request.title;
    set_archive_properties(document, title, "Structured web archive exported by Kestrune Web Archive");
    docx::PageSetup& page = document.page_setup();
    // 54 points are 0.75 inch, at 72 points to the inch.
    page.top = page.bottom = page.left = page.right = Length::pt(54);
    document.style_run("Normal").set_font("Segoe UI");
    document.style_run("Normal").set_size(10.5);

    // Selected once for both passes. When it is empty, neither loop runs, the two sections hold a
    // note each, and the document is still saved.
    const std::vector<ContentBlock> blocks = select_structured_blocks(request.content_blocks);
    document.add_heading(title, 0);
    docx::Paragraph intro = document.add_paragraph();
    intro.add_run("Structured web archive").format().set_bold(true);
    intro.add_run(" generated by Kestrune Web Archive.");
    document.add_heading("Archive Information", 1);
    add_key_value_paragraph(document, "Created at", request.created_at);
    add_key_value_paragraph(document, "Source URL", request.source_url);
    add_key_value_paragraph(document, "Final captured URL", request.final_url);
    add_key_value_paragraph(document, "App version", std::string(app::APP_VERSION));

    document.add_heading("Contents", 1);
    if (blocks.empty()) document.add_paragraph("No suitable structured content blocks were detected.");
    int index = 0;
    for (const ContentBlock& block : blocks) {
        ++index;
        docx::Paragraph entry = document.add_paragraph();
        entry.add_run(std::to_string(index) + ". " + structured_block_heading(block, index))
            .format()
            .set_bold(true);
        const std::string role = block.role.value_or("");
        entry.add_run(" \u2014 " + block.block_type + (role.empty() ? "" : " / " + role));
    }
    document.add_page_break();
    document.add_heading("Archived Content", 1);
    if (blocks.empty()) document.add_paragraph("No structured content available.");
    // Starts over so that the card headings carry the same numbers as in the contents list.
    index = 0;
    for (const ContentBlock& block : blocks) {
        ++index;
        document.add_heading(structured_block_heading(block, index), 2);
        document.add_paragraph()
            .add_run(display_role_name(block.role, block.block_type))
            .format()
            .set_bold(true);
        docx::Paragraph info = document.add_paragraph();
        info.add_run("Block type: ").format().set_bold(true);
        info.add_run(block.block_type);
        info.add_run("   Text length: ").format().set_bold(true);
        // An unknown length is left out rather than shown as 0.
        info.add_run(block.text_length ? std::to_string(*block.text_length) : std::string());
        if (block.full_text_truncated)
            document.add_paragraph()
                .add_run("Note: This block was truncated by the internal safety limit.")
                .format()
                .set_italic(true);
        // The preview stands in when there is no full text; if both are empty, the card shows its
        // own note.
        add_styled_content_block(document, block.role, block.block_type,
                                 block.full_text.empty() ? block.text_preview : block.full_text);
        document.add_paragraph();
    }
    add_generated_by_footer(document);
    document.save(request.output_path);
    return request.output_path;
}

}  // namespace tkv::word
