#include "export/word/html_blocks.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "export/word/block_pictures.hpp"
#include "export/word/inline_content.hpp"
#include "math/math_marker.hpp"
#include "math/math_rendering_error.hpp"
#include "math/normalize_math.hpp"
#include "support/base/numbers.hpp"
#include "support/base/text.hpp"
#include "support/html/document.hpp"

namespace tkv::word {

using docx::Length;

namespace {

constexpr std::string_view kBlockTags[] = {"p",  "div", "section",    "article", "main", "h1",
                                           "h2", "h3",  "h4",         "h5",      "h6",   "ul",
                                           "ol", "pre", "blockquote", "table",   "hr"};
constexpr std::string_view kSkippedTags[] = {"script", "style", "noscript", "svg", "button"};
// A form arrives without its controls but with its text (some sites wrap the whole
// page in one), so it is laid out like any other container.
constexpr std::string_view kContainerTags[] = {"div", "section", "article", "main", "form"};

constexpr std::string_view kRuleColor = "B7C9E2";
constexpr std::string_view kCodeFill = "F3F4F6";
constexpr double kCodeFontPoints = 9;
// Where the text of a list item starts, so a continuation lines up with it.
constexpr Length kListTextIndent = Length::twips(360);
// Word accepts at most 63 columns; what a wider row holds goes into its last column.
constexpr std::size_t kMaxTableColumns = 63;
// A span larger than this is a page's mistake, not a layout.
constexpr long long kMaxSpan = 1000;

template <std::size_t N>
bool in(const std::string_view (&names)[N], std::string_view name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

std::string lower_name(html::Node node) {
    return text::ascii_lower(node.name());
}

// A paragraph without text, picture or equation is taken out again.
void drop_if_empty(docx::Paragraph& paragraph) {
    if (text::trim(paragraph.text()).empty() && !paragraph_has_picture(paragraph)) paragraph.remove();
}

void inline_children(docx::Paragraph paragraph, html::Node node, const RenderContext& context,
                     bool force_italic, InlineFlags flags = {}) {
    InlineWriter writer(paragraph, context, force_italic);
    for (html::Node child = node.first_child(); child; child = child.next_sibling()) writer.add(child, flags);
}

void render_top_text(html::Node text_node, const RenderContext& context) {
    if (text::trim(clean_inline_text(text_node.value())).empty()) return;
    InlineWriter writer(context.document->add_paragraph(), context, context.force_italic);
    writer.add(text_node);
}

void render_list(html::Node list, bool numbered, const RenderContext& context) {
    const std::string style = numbered ? "List Number" : "List Bullet";
    // Each ordered list counts from its own start, never on from an earlier list.
    std::optional<int> list_id;
    if (numbered) {
        const auto start = numbers::parse_int(list.attr("start"));
        const int first = start && *start >= 0 && *start < 1000000 ? static_cast<int>(*start) : 1;
        list_id = context.document->new_list(docx::ListKind::number, first);
    }
    for (html::Node item : list.element_children()) {
        if (lower_name(item) != "li") continue;
        docx::Paragraph paragraph = context.document->add_paragraph({}, style);
        paragraph.format().set_space_after(Length::pt(2));
        if (list_id) paragraph.format().set_numbering(*list_id, 0);
        std::optional<InlineWriter> writer(std::in_place, paragraph, context, context.force_italic);
        // What follows a nested list stays after it, in a paragraph of its own that
        // continues the item without a bullet or number of its own.
        std::optional<docx::Paragraph> continuation;
        for (html::Node child = item.first_child(); child; child = child.next_sibling()) {
            const std::string name = lower_name(child);
            if (name == "ul" || name == "ol") {
                if (continuation) drop_if_empty(*continuation);
                continuation.reset();
                writer.reset();
                render_list(child, name == "ol", context);
                continue;
            }
            if (!writer) {
                if (child.is_text() && text::trim(clean_inline_text(child.value())).empty()) continue;
                continuation = context.document->add_paragraph();
                continuation->format().set_indent_left(kListTextIndent);
                continuation->format().set_space_after(Length::pt(2));
                writer.emplace(*continuation, context, context.force_italic);
            }
            writer->add(child);
        }
        if (continuation) drop_if_empty(*continuation);
    }
}

// The rows of this table only: a nested table keeps its rows to itself.
std::vector<html::Node> table_rows(html::Node table) {
    std::vector<html::Node> rows;
    for (html::Node child : table.element_children()) {
        const std::string name = lower_name(child);
        if (name == "tr") {
            rows.push_back(child);
        } else if (name == "thead" || name == "tbody" || name == "tfoot") {
            for (html::Node row : child.element_children())
                if (lower_name(row) == "tr") rows.push_back(row);
        }
    }
    return rows;
}

long long span_attr(html::Node cell, std::string_view name) {
    const auto value = numbers::parse_int(cell.attr(name));
    if (!value || *value < 1) return 1;
    return std::min(*value, kMaxSpan);
}

struct PlacedCell {
    html::Node node;
    std::size_t row = 0, column = 0, row_span = 1, column_span = 1;
    // Cells of a row wider than Word allows, written into this cell after its own content.
    std::vector<html::Node> folded;
};

struct TableGrid {
    std::vector<PlacedCell> cells;
    std::size_t columns = 0;
    bool folded = false;
};

constexpr std::size_t kFree = static_cast<std::size_t>(-1);

// Places the cells on a grid the way a browser does: a cell takes the first free
// column of its row, and spans reserve the columns and rows they cover. A column
// span stops where an earlier row's span already holds the grid, so two merged
// areas never cross (browsers overlap such cells; Word cannot). Cells beyond the
// last column Word allows go into the cell that holds that column in their row.
TableGrid place_cells(const std::vector<html::Node>& rows) {
    TableGrid grid;
    // owner[r][c]: the index in grid.cells of the cell covering row r, column c.
    std::vector<std::vector<std::size_t>> owner(rows.size());
    const auto free_at = [&](std::size_t r, std::size_t c) {
        return c >= owner[r].size() || owner[r][c] == kFree;
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::size_t column = 0;
        for (html::Node cell : rows[r].element_children()) {
            const std::string name = lower_name(cell);
            if (name != "td" && name != "th") continue;
            while (column < kMaxTableColumns && !free_at(r, column)) ++column;
            if (column >= kMaxTableColumns) {
                grid.cells[owner[r][kMaxTableColumns - 1]].folded.push_back(cell);
                grid.folded = true;
                continue;
            }
            std::size_t column_span = std::min<std::size_t>(
                static_cast<std::size_t>(span_attr(cell, "colspan")), kMaxTableColumns - column);
            for (std::size_t c = column + 1; c < column + column_span; ++c)
                if (!free_at(r, c)) column_span = c - column;
            const std::size_t row_span =
                std::min<std::size_t>(static_cast<std::size_t>(span_attr(cell, "rowspan")), rows.size() - r);
            const std::size_t index = grid.cells.size();
            for (std::size_t rr = r; rr < r + row_span; ++rr) {
                if (owner[rr].size() < column + column_span) owner[rr].resize(column + column_span, kFree);
                for (std::size_t c = column; c < column + column_span; ++c) owner[rr][c] = index;
            }
            grid.cells.push_back({cell, r, column, row_span, column_span, {}});
            grid.columns = std::max(grid.columns, column + column_span);
            column += column_span;
        }
    }
    return grid;
}

void fill_table(docx::Table& table, const TableGrid& grid, const RenderContext& context) {
    for (const PlacedCell& cell : grid.cells) {
        table.merge(cell.row, cell.column, cell.row_span, cell.column_span);
        InlineFlags flags;
        flags.bold = cell.row == 0 && lower_name(cell.node) == "th";
        docx::Cell target = table.cell(cell.row, cell.column);
        inline_children(target.first_paragraph(), cell.node, context, context.force_italic, flags);
        for (html::Node extra : cell.folded) {
            InlineFlags extra_flags;
            extra_flags.bold = cell.row == 0 && lower_name(extra) == "th";
            inline_children(target.add_paragraph(), extra, context, context.force_italic, extra_flags);
        }
    }
}

// The table's text, one paragraph per row with " | " between the cells: what is
// left of a table that Word could not be given.
void add_rows_as_paragraphs(const std::vector<html::Node>& rows, const RenderContext& context) {
    for (html::Node row : rows) {
        std::vector<std::string> cells;
        for (html::Node cell : row.element_children()) {
            const std::string name = lower_name(cell);
            if (name == "td" || name == "th") cells.push_back(text::trim(clean_inline_text(cell.text())));
        }
        const std::string line = text::join(cells, " | ");
        if (!text::trim(line).empty()) context.document->add_paragraph(line);
    }
}

void render_table(html::Node node, const RenderContext& context) {
    const std::vector<html::Node> rows = table_rows(node);
    if (rows.empty()) return;
    const TableGrid grid = place_cells(rows);
    if (grid.columns == 0) return;
    docx::Table table = context.document->add_table(grid.columns);
    for (std::size_t r = 0; r < rows.size(); ++r) table.add_row();
    try {
        fill_table(table, grid, context);
    } catch (const math::MathRenderingError&) {
        throw;  // a formula that must stay a formula fails the document, wherever it stands
    } catch (const std::exception& error) {
        // One table that Word cannot take costs its layout, not the document.
        table.remove();
        context.log.warn(std::string("A table could not be laid out in the Word document; its rows are "
                                     "written as paragraphs: ") +
                         error.what());
        add_rows_as_paragraphs(rows, context);
    }
    if (grid.folded) {
        context.log.warn(
            "A table row has more cells than the 63 columns that Word allows; the cells beyond "
            "them are written into the row's last column.");
        context.document->add_paragraph()
            .add_run(
                "Note: this table is wider than Word allows; the cells beyond its 63rd column are "
                "written into the last column of their row.")
            .format()
            .set_italic(true);
    }
    context.document->add_paragraph();
}

void render_container(html::Node node, const RenderContext& context) {
    bool open = has_block_descendant(node);
    if (!open)
        for (html::Node child : node.element_children())
            if (in(kBlockTags, lower_name(child))) open = true;
    if (!open) {
        docx::Paragraph paragraph = context.document->add_paragraph();
        inline_children(paragraph, node, context, context.force_italic);
        drop_if_empty(paragraph);
        return;
    }
    for (html::Node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.is_text())
            render_top_text(child, context);
        else if (child.is_element())
            render_block(child, context);
    }
}

}  // namespace

void render_html_fragment(std::string_view html_fragment, const RenderContext& context) {
    if (html_fragment.empty()) return;
    const html::Document parsed = html::Document::parse(math::normalize_math_html(html_fragment));
    for (html::Node node = parsed.root().first_child(); node; node = node.next_sibling()) {
        if (node.is_text())
            render_top_text(node, context);
        else if (node.is_element())
            render_block(node, context);
    }
}

void render_block(html::Node node, const RenderContext& context) {
    docx::Document& document = *context.document;
    const std::string name = lower_name(node);
    if (math::is_math_node(node)) {
        docx::Paragraph paragraph = document.add_paragraph();
        paragraph.format().set_space_after(Length::pt(6));
        add_formula_to_paragraph(paragraph, node, context);
        return;
    }
    if (in(kSkippedTags, name)) return;
    const std::string key = text::trim(node.attr("data-tkv-docx-image-key"));
    if (!key.empty()) {
        docx::Paragraph paragraph = document.add_paragraph();
        add_picture_to_paragraph(paragraph, key, context);
        return;
    }
    if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
        const int level = std::min(name[1] - '0', 3);
        inline_children(document.add_heading({}, level), node, context, false);
        return;
    }
    if (name == "p") {
        docx::Paragraph paragraph = document.add_paragraph();
        paragraph.format().set_space_after(Length::pt(6));
        inline_children(paragraph, node, context, context.force_italic);
        drop_if_empty(paragraph);
        return;
    }
    if (name == "ul" || name == "ol") return render_list(node, name == "ol", context);
    if (name == "pre") return add_code_block(document, node.text());
    if (name == "blockquote") {
        docx::Paragraph paragraph = document.add_paragraph();
        paragraph.format().set_indent_left(Length::inches(0.28));
        paragraph.format().set_space_after(Length::pt(8));
        inline_children(paragraph, node, context, true);
        return;
    }
    if (name == "hr") return add_horizontal_rule(document);
    if (name == "table") return render_table(node, context);
    if (in(kContainerTags, name)) return render_container(node, context);
    // Any other element is one paragraph of its content; it is handed over whole,
    // so a top-level b, i or code keeps its own formatting.
    docx::Paragraph paragraph = document.add_paragraph();
    InlineWriter writer(paragraph, context, context.force_italic);
    writer.add(node);
    drop_if_empty(paragraph);
}

std::string clean_code_text(std::string_view value) {
    return text::trim(text::replace_all(text::replace_all(value, "\r\n", "\n"), "\r", "\n"));
}

void add_code_block(docx::Document& document, std::string_view text) {
    docx::Paragraph paragraph = document.add_paragraph();
    auto format = paragraph.format();
    format.set_indent_left(Length::inches(0.18));
    format.set_indent_right(Length::inches(0.08));
    format.set_space_before(Length::pt(4));
    format.set_space_after(Length::pt(8));
    set_paragraph_shading(paragraph, kCodeFill);
    docx::Run run = paragraph.add_run(clean_code_text(text));
    run.format().set_font("Consolas");
    run.format().set_size(kCodeFontPoints);
}

void add_horizontal_rule(docx::Document& document) {
    docx::Paragraph paragraph = document.add_paragraph();
    paragraph.format().set_space_before(Length::pt(8));
    paragraph.format().set_space_after(Length::pt(8));
    set_paragraph_bottom_border(paragraph, kRuleColor);
}

void set_paragraph_bottom_border(docx::Paragraph& paragraph, std::string_view color) {
    paragraph.format().set_border(docx::BorderSide::bottom, docx::Border{"single", 6, 8, std::string(color)});
}

void set_paragraph_shading(docx::Paragraph& paragraph, std::string_view fill) {
    paragraph.format().set_shading(fill);
}

bool has_block_descendant(html::Node node) {
    for (html::Node child : node.element_children()) {
        if (in(kBlockTags, lower_name(child)) || child.attr("data-tkv-math-display") == "block") return true;
        if (has_block_descendant(child)) return true;
    }
    return false;
}

}  // namespace tkv::word
