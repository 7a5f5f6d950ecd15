/*
 * Turns captured rich content into an editable Word file, one block after another. Page size and
 * styles are set first, because the text width they yield is handed to the equation preparation.
 * The prepared copy, not the request's own content, is then walked. A block writes its role
 * header, then its HTML or, without any, its plain text, and its renderers share one context whose
 * key sets record which pictures were placed. The per-block counts add up to the number in the
 * footer and the log, so both are written after the loop.
 */
#include "export/word/rich_docx.hpp"

#include <stdexcept>

#include "app/app_info.hpp"
#include "export/word/block_pictures.hpp"
#include "export/word/html_blocks.hpp"
#include "support/base/errors.hpp"
#include "support/base/text.hpp"

namespace tkv::word {

using docx::Length;

namespace {

constexpr std::string_view kDefaultTitle = "Kestrune Web Archive";
constexpr std::string_view kBodyFont = "Segoe UI";
constexpr double kBodyFontPoints = 10.5;
constexpr std::string_view kHeadingColor = "1F4E79";
constexpr std::string_view kRoleRuleColor = "D9E2F3";

// Must run before the text width is measured: 210 mm is about 8.27 inches, and 0.8 inch off either
// side leaves about 6.67 inches for content.
void prepare_document(docx::Document& document) {
    docx::PageSetup& page = document.page_setup();
    page.width = Length::mm(210);
    page.height = Length::mm(297);
    page.orientation = docx::Orientation::portrait;
    page.top = page.bottom = Length::inches(0.7);
    page.left = page.right = Length::inches(0.8);
    document.style_run("Normal").set_font(kBodyFont);
    document.style_run("Normal").set_size(kBodyFontPoints);
    for (const char* style : {"Heading 1", "Heading 2", "Heading 3"}) {
        document.style_run(style).set_font(kBodyFont);
        document.style_run(style).set_color(kHeadingColor);
    }
}

void add_role_header(docx::Document& document, std::string_view label) {
    docx::Paragraph paragraph = document.add_paragraph();
    paragraph.format().set_space_before(Length::pt(14));
    paragraph.format().set_space_after(Length::pt(7));
    docx::Run run = paragraph.add_run(label);
    run.format().set_bold(true);
    run.format().set_font(kBodyFont);
    run.format().set_size(12);
    run.format().set_color(kHeadingColor);
    set_paragraph_bottom_border(paragraph, kRoleRuleColor);
}

// `label` brings its own colon and blank, since the two runs are joined with nothing between them.
void add_label_line(docx::Document& document, std::string_view label, std::string_view value) {
    docx::Paragraph paragraph = document.add_paragraph();
    paragraph.format().set_space_after(Length::pt(2));
    paragraph.add_run(label).format().set_bold(true);
    paragraph.add_run(value);
}

// `label` views a string literal, so a returned header stays valid; `force_italic` reaches both
// the HTML renderers and the plain-text path.
struct RoleHeader {
    std::string_view label;
    bool force_italic = false;
};

// Expects `role` in lower case. The role is tested before the type, so a "user" block of type
// "document" is headed "Question:".
RoleHeader role_header(const std::string& role, const std::string& block_type) {
    if (role == "user") return {"Question:", true};
    if (role == "assistant") return {"Response:", false};
    if (block_type == "document") return {"Archived Content:", false};
    return {"Content:", false};
}

// The block's text as one paragraph when it has no HTML: line feeds become breaks.
void add_plain_text(docx::Document& document, const std::string& text, bool italic) {
    // The pair "\r\n" goes first: the other way round, "a\r\nb" would become "a\n\nb" and gain an
    // extra break.
    docx::Run run = document.add_paragraph().add_run(
        text::replace_all(text::replace_all(text, "\r\n", "\n"), "\r", "\n"));
    run.format().set_italic(italic);
}

// Returns the number of different picture keys inserted, so a key used twice in one block counts
// once. An entry that is not an object throws, which ends the export before anything is saved.
std::size_t write_block(docx::Document& document, const Json& value, const RichDocxRequest& request) {
    if (!value.is_object()) throw EngineError("A rich content block is not a record.");
    const RichBlock block{value};
    const std::string role = text::to_lower(block.role());
    std::string block_type = block.block_type();
    if (block_type.empty()) block_type = "content";
    const RoleHeader header = role_header(role, block_type);
    add_role_header(document, header.label);

    const BlockImagePaths images =
        build_block_image_paths(block, request.image_assets, request.output_path.parent_path());
    BlockImageKeys keys;
    // Filled by position, in the order of the struct's fields. It keeps the addresses of
    // `document`, `images` and `keys`, so these must outlive its use.
    const RenderContext context{&document, header.force_italic, &images, &keys, &request.math, request.log};
    const std::string html = block.html();
    const std::string plain = block.text_fallback();
    if (!html.empty())
        render_html_fragment(html, context);
    else if (!plain.empty())
        add_plain_text(document, plain, header.force_italic);
    else
        document.add_paragraph("No readable text detected for this section.");
    // By now `keys` holds what the HTML rendering recorded; the plain-text and "no text" branches
    // leave it empty.
    add_unplaced_block_images(context);
    if (json_bool(value, "html_truncated")) {
        document.add_paragraph()
            .add_run("Note: this very large section was shortened in the editable DOCX export.")
            .format()
            .set_italic(true);
    }
    document.add_paragraph();
    return keys.embedded.size();
}

}  // namespace

std::filesystem::path save_rich_docx_archive(const RichDocxRequest& request) {
    // An empty std::function fails only when it is called, so without this test the mistake would
    // stay hidden until a page with an equation came along.
    if (!request.math.append_equation)
        throw std::logic_error("The rich Word document needs an equation writer.");
    docx::Document document;
    prepare_document(document);
    // Both sides become double before the division, so the fraction of an inch is kept.
    const double width_inches = static_cast<double>(document.page_setup().usable_width().emu) /
                                static_cast<double>(docx::kEmuPerInch);
    const RichContent content = request.math.prepare_images
                                    ? request.math.prepare_images(request.rich_content, width_inches)
                                    : request.rich_content;

    document.add_heading(request.title.empty() ? kDefaultTitle : std::string_view(request.title), 0);
    add_label_line(document, "Created: ", request.created_at);
    add_label_line(document, "Source: ", request.source_url);
    document.add_paragraph();
    add_horizontal_rule(document);

    std::size_t embedded = 0;
    const auto blocks = content.value.find("blocks");
    // The end test must come first, as the iterator may not be dereferenced there. A missing,
    // non-array or empty list still gives a complete document, with a note and a count of 0.
    if (blocks == content.value.end() || !blocks->is_array() || blocks->empty()) {
        document.add_paragraph("No readable structured content was detected.");
    } else {
        // Key sets belong to one block, so a picture inserted in two blocks adds 2 to the total.
        for (const Json& block : *blocks) embedded += write_block(document, block, request);
    }

    docx::Paragraph footer = document.add_paragraph();
    footer.format().set_space_before(Length::pt(16));
    footer
        .add_run(
            app::generated_by_line() +
            ". Original content images embedded in this DOCX: " + std::to_string(embedded) +
            ". Display equations are preserved as images with source LaTeX in alternative text; supported "
            "inline mathematics stays editable.")
        .format()
        .set_italic(true);

    document.save(request.output_path);
    request.log.info("Rich DOCX original content images embedded: " + std::to_string(embedded));
    return request.output_path;
}

}  // namespace tkv::word
