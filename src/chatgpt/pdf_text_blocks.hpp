#pragma once
// The text layer of the conversation PDF: the font pair, message text cleaned and
// cut into prose paragraphs and preformatted code blocks of bounded size.
#include <string>
#include <string_view>
#include <vector>

#include "support/pdf/text_document.hpp"

namespace tkv::chatgpt {

/// The registered names of the two faces and what they stand for.
struct PdfFontPair {
    std::string regular_name;  // "KestrunePDF" or "Helvetica"
    std::string bold_name;     // "KestrunePDF-Bold", "KestrunePDF" or "Helvetica-Bold"
    pdf::FontFace regular;
    pdf::FontFace bold;
};

/// The first usable regular and bold font of KESTRUNE_PDF_FONT / KESTRUNE_PDF_BOLD_FONT
/// and the usual system files; the standard faces when no regular one is found. Never throws.
PdfFontPair register_unicode_font();

/// Line breaks made LF, control characters but tab and LF removed, ends trimmed.
std::string clean_pdf_text(std::string_view value);

/// Cuts `text` into pieces of at most `limit` code points, preferring the last line
/// break, then the last blank, above 55 % of the limit. With `keep_indent` the pieces
/// lose blank lines at the cut but keep the indentation of their first line.
std::vector<std::string> split_long(std::string_view text, std::size_t limit = 4300,
                                    bool keep_indent = false);

/// Text escaped for paragraph markup, each LF a "<br/>".
std::string paragraph_text(std::string_view text);

/// One block of a message text: fenced code (shown as written) or a prose paragraph (plain text).
struct PdfTextBlock {
    bool code = false;
    std::string text;
};

/// The blocks of one message text in order: fenced code blocks (language line dropped,
/// cut at kCodePieceLimit keeping indentation) and the prose between them cut at blank
/// lines and at kProsePieceLimit.
std::vector<PdfTextBlock> pdf_text_blocks(std::string_view text);

/// Appends the blocks of one message text: prose paragraphs in `normal`, fenced code
/// in `code`, each followed by a 2 mm spacer.
void add_text(pdf::TextDocument& document, std::string_view text, const pdf::TextStyle& normal,
              const pdf::TextStyle& code);

/// Prose pieces at most this long go into one paragraph; code pieces at most the other.
inline constexpr std::size_t kProsePieceLimit = 4300;
inline constexpr std::size_t kCodePieceLimit = 3300;

}  // namespace tkv::chatgpt
