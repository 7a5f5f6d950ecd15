#pragma once
// The one Word (DOCX) document builder of the system. A Document starts from the
// built-in template (styles Normal, Title, Heading 1-9, List Bullet, List Number,
// Quote, Code, Caption and Table Grid; bullet and decimal numbering; one A4
// section) and is built in memory; nothing touches the disk before save().
//
// Handles (Paragraph, Run, Table, Cell, Blocks, Drawing) are small values that
// point into their document. They stay valid while the document lives and the
// element they name is still in it (Paragraph::remove ends that).
// Every text, attribute and property value passes through tkv::text::xml_safe, so
// characters that XML forbids are dropped and never corrupt the package.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "support/docx/length.hpp"
#include "support/docx/picture.hpp"
#include "support/docx/properties.hpp"

namespace tkv::docx {

struct DocumentState;
class Document;

/// An inline picture placed by Run::add_picture. Its id is unique in the document.
class Drawing {
  public:
    Drawing(pugi::xml_node doc_pr, int id) : doc_pr_(doc_pr), id_(id) {}
    /// The drawing's numeric id (`wp:docPr/@id`), counted from 1 in insertion order.
    int id() const { return id_; }
    /// The drawing's name and alternative text (`wp:docPr` `name` and `descr`).
    void set_name(std::string_view name);
    void set_description(std::string_view description);

  private:
    pugi::xml_node doc_pr_;
    int id_ = 0;
};

/// One run of text (`w:r`) with its properties.
class Run {
  public:
    Run(DocumentState* state, pugi::xml_node run) : state_(state), run_(run) {}

    /// Appends text: each line feed and each carriage return becomes a line break,
    /// each tab a tab; blanks at either end are kept (`xml:space="preserve"`).
    void add_text(std::string_view text);
    void add_break();
    void add_page_break();
    void add_tab();
    /// Appends an inline picture `width` wide; the height follows the picture's
    /// aspect ratio unless given. Identical bytes are stored once in the package.
    Drawing add_picture(const Picture& picture, Length width, std::optional<Length> height = std::nullopt);

    RunProperties format() { return RunProperties(run_); }
    pugi::xml_node xml() const { return run_; }

  private:
    DocumentState* state_;
    pugi::xml_node run_;
};

/// One paragraph (`w:p`).
class Paragraph {
  public:
    Paragraph(DocumentState* state, pugi::xml_node paragraph) : state_(state), p_(paragraph) {}

    /// Appends a run holding `text` (see Run::add_text); an empty text gives an empty run.
    Run add_run(std::string_view text = {});
    /// Appends `text` as a link to the outside address `url`, blue and underlined.
    Run add_hyperlink(std::string_view text, std::string_view url);
    /// Sets the paragraph style by its name ("List Bullet"). Throws EngineError for an unknown style.
    void set_style(std::string_view style_name);
    ParagraphProperties format() { return ParagraphProperties(p_); }
    /// The run properties of the paragraph mark.
    RunProperties mark_format() { return RunProperties(format().element()); }

    /// The text of the paragraph's runs: a break counts as "\n", a tab as "\t".
    std::string text() const;
    /// True when an element of this qualified name ("w:drawing", "m:oMath") lies anywhere inside.
    bool contains(std::string_view element_name) const;
    /// Appends WordprocessingML or Office Math elements given as XML text, such as an
    /// `m:oMath`. Prefixes w, r, wp, a, pic and m are declared by the document and need
    /// no declaration in the fragment. Throws EngineError when the text is not well formed.
    void append_xml(std::string_view fragment);
    /// Takes the paragraph out of the document; the handle must not be used afterwards.
    void remove();

    /// Text width and height of the section that the paragraph is written in.
    Length usable_width() const;
    Length usable_height() const;

    pugi::xml_node xml() const { return p_; }

  private:
    DocumentState* state_;
    pugi::xml_node p_;
};

class Table;

/// A place that holds paragraphs and tables in order: the body, a header or
/// footer, or a table cell. Appending is constant time.
class Blocks {
  public:
    Blocks(DocumentState* state, pugi::xml_node parent, pugi::xml_node before = {})
        : state_(state), parent_(parent), before_(before) {}

    /// A paragraph holding `text` in a run, in the named style ("" for Normal).
    /// Throws EngineError for an unknown style.
    Paragraph add_paragraph(std::string_view text = {}, std::string_view style_name = {});
    /// Level 0 gives style "Title", levels 1-9 "Heading 1" to "Heading 9".
    /// Throws std::invalid_argument for another level.
    Paragraph add_heading(std::string_view text, int level);
    /// A paragraph that holds only a page break.
    Paragraph add_page_break();
    /// A table of `columns` equal columns that together span `width` (default: the
    /// section's text width), in the named table style ("" for none).
    Table add_table(std::size_t columns, std::optional<Length> width = std::nullopt,
                    std::string_view style_name = "Table Grid");
    /// Appends block-level elements given as XML text (see Paragraph::append_xml).
    void append_xml(std::string_view fragment);

    pugi::xml_node xml() const { return parent_; }

  protected:
    DocumentState* state_;
    pugi::xml_node parent_;
    pugi::xml_node before_;
};

enum class CellAlignment { top, center, bottom };

/// One table cell. It always holds at least one paragraph.
class Cell : public Blocks {
  public:
    Cell(DocumentState* state, pugi::xml_node cell) : Blocks(state, cell) {}
    /// The cell's first paragraph, which every new cell has.
    Paragraph first_paragraph();
    void set_shading(std::string_view fill);
    void set_vertical_alignment(CellAlignment value);
};

/// A table (`w:tbl`) with a fixed number of grid columns.
class Table {
  public:
    Table(DocumentState* state, pugi::xml_node table, std::size_t columns, Length width);

    /// Appends a row of empty cells, one per column; returns its index.
    std::size_t add_row();
    std::size_t row_count() const;
    std::size_t column_count() const { return columns_; }
    /// The cell at grid position (row, column); for a merged area the cell at its
    /// top-left corner. Throws std::out_of_range outside the grid.
    Cell cell(std::size_t row, std::size_t column);
    /// Merges the area of `row_span` rows and `column_span` columns that starts at
    /// (row, column) into its top-left cell. The area must lie inside the rows added
    /// so far and must not cross another merged area; throws std::invalid_argument otherwise.
    void merge(std::size_t row, std::size_t column, std::size_t row_span, std::size_t column_span);
    /// Marks a row as a header row repeated on each page.
    void set_header_row(std::size_t row);
    /// Takes the table out of the document with everything in its cells; the handle
    /// and the handles of its cells must not be used afterwards.
    void remove();

    pugi::xml_node xml() const { return table_; }

  private:
    pugi::xml_node row_node(std::size_t row) const;
    DocumentState* state_;
    pugi::xml_node table_;
    std::size_t columns_;
};

enum class Orientation { portrait, landscape };

/// Page set-up of one section. The default is A4 portrait with 1 inch margins.
struct PageSetup {
    Length width = Length::mm(210);
    Length height = Length::mm(297);
    Orientation orientation = Orientation::portrait;
    Length top = Length::inches(1);
    Length bottom = Length::inches(1);
    Length left = Length::inches(1);
    Length right = Length::inches(1);
    Length header = Length::inches(0.5);
    Length footer = Length::inches(0.5);

    Length usable_width() const { return width - left - right; }
    Length usable_height() const { return height - top - bottom; }
};

/// The package's core properties (docProps/core.xml). Empty texts are left out;
/// `created` and `modified` are W3C date-times and default to the time of creation.
struct CoreProperties {
    std::string title;
    std::string subject;
    std::string creator;
    std::string keywords;
    std::string description;
    std::string last_modified_by;
    std::string category;
    std::string created;
    std::string modified;
    int revision = 1;
};

enum class ListKind { bullet, number };

/// A Word document being built.
class Document {
  public:
    Document();
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    /// The document body; the shortcuts below append to it.
    Blocks body();
    Paragraph add_paragraph(std::string_view text = {}, std::string_view style_name = {}) {
        return body().add_paragraph(text, style_name);
    }
    Paragraph add_heading(std::string_view text, int level) { return body().add_heading(text, level); }
    Paragraph add_page_break() { return body().add_page_break(); }
    Table add_table(std::size_t columns, std::optional<Length> width = std::nullopt,
                    std::string_view style_name = "Table Grid") {
        return body().add_table(columns, width, style_name);
    }

    /// Page set-up of the section being written (the last one).
    PageSetup& page_setup();
    const PageSetup& page_setup() const;
    /// Ends the current section at this point with its page set-up, header and footer;
    /// what follows is a new section on a new page with `next`.
    void start_section(const PageSetup& next);
    /// The header and footer of the current section, created on first use.
    Blocks header();
    Blocks footer();

    CoreProperties& core_properties();

    /// The style id of a style name ("Heading 1" gives "Heading1"). Throws EngineError when unknown.
    std::string style_id(std::string_view style_name) const;
    /// The paragraph and run properties of a named style, for changing the template's look.
    ParagraphProperties style_paragraph(std::string_view style_name);
    RunProperties style_run(std::string_view style_name);

    /// A new list instance that counts from `start`; give its id to ParagraphProperties::set_numbering.
    /// Each call restarts the count, so separate lists never continue each other.
    int new_list(ListKind kind, int start = 1);

    /// Number of distinct picture files stored so far.
    std::size_t media_count() const;

    /// The complete package as bytes.
    std::string to_bytes();
    /// Writes the package to `path` in one step (a reader sees the old file or the new),
    /// creating missing folders. Throws FileError.
    void save(const std::filesystem::path& path);

  private:
    std::unique_ptr<DocumentState> state_;
};

}  // namespace tkv::docx
