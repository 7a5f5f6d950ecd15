/*
 * Turns one message text into PDF content and picks the fonts to show it with. add_text drives the
 * content side: pdf_text_blocks cleans the text, separates fenced code from prose and has
 * split_long bound the size of each piece, then add_text hands code over as preformatted text and
 * prose as escaped markup. Sizes are counted in code points, so cutting works on UTF-32 and
 * converts back to UTF-8. register_unicode_font stands apart from this path and only yields the
 * pair of faces.
 */
#include "chatgpt/pdf_text_blocks.hpp"

#include "support/base/regex.hpp"
#include "support/base/text.hpp"
#include "support/platform/this_process.hpp"

namespace tkv::chatgpt {
namespace {

// A cut point below this share of the limit would leave a piece too short.
constexpr double kCutThreshold = 0.55;
constexpr double kPieceGapMm = 2;

std::u32string trim32(const std::u32string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && text::is_space(s[b])) ++b;
    while (e > b && text::is_space(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::u32string trim_right32(const std::u32string& s) {
    std::size_t e = s.size();
    while (e > 0 && text::is_space(s[e - 1])) --e;
    return s.substr(0, e);
}

// Leading lines that hold only white space go; the next line's indentation stays.
std::u32string drop_blank_lines(const std::u32string& s) {
    // The start moves past each line break met while nothing but white space has been seen, so
    // "\n\n  x" gives "  x". Text of white space alone gives an empty string.
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == U'\n') {
            start = i + 1;
            continue;
        }
        if (!text::is_space(s[i])) return s.substr(start);
    }
    return {};
}

// The environment value is tried first and so overrides the listed files. A candidate that is
// missing, or that register_font_file rejects with an exception, is passed over. When none works,
// `face` and `found` stay as the caller set them.
void try_font(const char* env, const std::vector<std::string>& files, pdf::FontFace& face, bool& found) {
    std::vector<std::string> candidates;
    candidates.push_back(platform::environment_value(env));
    candidates.insert(candidates.end(), files.begin(), files.end());
    for (const std::string& candidate : candidates) {
        if (candidate.empty()) continue;
        // With an error code the existence test does not throw; a path that cannot be examined
        // counts as missing.
        std::error_code ec;
        if (!std::filesystem::exists(candidate, ec)) continue;
        try {
            face = pdf::register_font_file(candidate);
            found = true;
            return;
        } catch (const std::exception&) {
        }
    }
}

}  // namespace

PdfFontPair register_unicode_font() {
    pdf::FontFace regular, bold;
    bool has_regular = false, has_bold = false;
    try_font("KESTRUNE_PDF_FONT",
             {"C:\\Windows\\Fonts\\arial.ttf", "C:\\Windows\\Fonts\\calibri.ttf",
              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
              "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"},
             regular, has_regular);
    try_font("KESTRUNE_PDF_BOLD_FONT",
             {"C:\\Windows\\Fonts\\arialbd.ttf", "C:\\Windows\\Fonts\\calibrib.ttf",
              "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
              "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"},
             bold, has_bold);
    // A bold face is used only together with a regular one. A regular face alone serves for both,
    // so bold text then looks like normal text; a bold face alone is dropped for the standard
    // pair.
    if (has_regular && has_bold) return {"KestrunePDF", "KestrunePDF-Bold", regular, bold};
    if (has_regular) return {"KestrunePDF", "KestrunePDF", regular, regular};
    return {"Helvetica", "Helvetica-Bold", pdf::FontFace{"Helvetica", 400}, pdf::FontFace{"Helvetica", 700}};
}

std::string clean_pdf_text(std::string_view value) {
    // CRLF has to go before the lone CR. The other way round "a\r\nb" would get two line breaks,
    // which pdf_text_blocks would take for a paragraph boundary.
    std::string s = text::replace_all(value, "\r\n", "\n");
    s = text::replace_all(s, "\r", "\n");
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        // Where char is signed, bytes from 0x80 up are negative; without the cast the test below
        // would drop every non-ASCII character.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\t' && c != '\n') continue;
        out.push_back(c);
    }
    return text::trim(out);
}

std::vector<std::string> split_long(std::string_view input, std::size_t limit, bool keep_indent) {
    std::vector<std::string> pieces;
    std::u32string rest = text::to_u32(input);
    // A limit of zero gives no pieces, because `limit - 1` below would wrap round.
    if (rest.empty() || limit == 0) return pieces;
    // For a limit of 4300 the threshold is 2365. If the last line break is at 3000 it wins even
    // over a blank at 4200; if it is at 1000 it is passed over and the blank at 4200 is taken.
    const auto threshold = static_cast<std::size_t>(static_cast<double>(limit) * kCutThreshold);
    while (rest.size() > limit) {
        std::size_t cut = std::u32string::npos;
        const std::size_t lf = rest.rfind(U'\n', limit - 1);
        if (lf != std::u32string::npos && lf >= threshold) cut = lf;
        if (cut == std::u32string::npos) {
            const std::size_t blank = rest.rfind(U' ', limit - 1);
            if (blank != std::u32string::npos && blank >= threshold) cut = blank;
        }
        // The break character itself is skipped. Without a break `cut` is npos and this sum wraps
        // to 0, but the branch below then sets both values, and a hard cut has no character to
        // skip.
        std::size_t resume = cut + 1;
        if (cut == std::u32string::npos) {
            cut = limit;
            resume = limit;
        }
        // After a cut at a line break, `resume` is the start of the next line, so dropping whole
        // blank lines leaves the indentation of the code intact. Prose needs no indentation and is
        // trimmed on both sides.
        if (keep_indent) {
            pieces.push_back(text::to_utf8(trim_right32(rest.substr(0, cut))));
            rest = drop_blank_lines(rest.substr(resume));
        } else {
            pieces.push_back(text::to_utf8(trim32(rest.substr(0, cut))));
            rest = trim32(rest.substr(cut));
        }
    }
    if (!rest.empty()) pieces.push_back(text::to_utf8(rest));
    return pieces;
}

std::string paragraph_text(std::string_view input) {
    // Escaping must come first; after the replacement it would turn the inserted "<br/>" tags into
    // visible text.
    return text::replace_all(text::html_escape(input), "\n", "<br/>");
}

std::vector<PdfTextBlock> pdf_text_blocks(std::string_view input) {
    // The lazy match ends at the nearest closing fence, so two code blocks do not merge with the
    // prose between them. A fence that is never closed does not match and stays in the prose.
    static const Regex fence("```[\\s\\S]*?```");
    static const Regex language_line("^[a-zA-Z0-9_+\\-.#]*\\n");
    static const Regex blank_line("\\n\\s*\\n");
    std::vector<PdfTextBlock> blocks;
    const std::string cleaned = clean_pdf_text(input);
    if (cleaned.empty()) return blocks;
    std::vector<std::string> pieces;
    std::size_t at = 0;
    // Gaps and fences are collected in text order: "a```x```b" gives "a", "```x```" and "b". A gap
    // may be empty; the loop below skips it.
    for (const RegexMatch& m : fence.find_all(cleaned)) {
        pieces.push_back(cleaned.substr(at, m.begin - at));
        pieces.push_back(cleaned.substr(m.begin, m.end - m.begin));
        at = m.end;
    }
    pieces.push_back(cleaned.substr(at));
    for (const std::string& piece : pieces) {
        if (text::trim(piece).empty()) continue;
        if (piece.size() >= 3 && piece.rfind("```", 0) == 0 &&
            piece.compare(piece.size() - 3, 3, "```") == 0) {
            std::size_t b = 0, e = piece.size();
            while (b < e && piece[b] == '`') ++b;
            while (e > b && piece[e - 1] == '`') --e;
            std::string body = piece.substr(b, e - b);
            // The pattern needs a line break, so "py\nx = 1" loses "py" while the one-line fence
            // "```x```" keeps its body. If nothing follows the opening fence on its line, just the
            // line break goes.
            if (auto m = language_line.find(body); m && m->begin == 0) body.erase(0, m->end);
            for (std::string& part : split_long(body, kCodePieceLimit, true))
                blocks.push_back(PdfTextBlock{true, std::move(part)});
            continue;
        }
        for (const std::string& paragraph : blank_line.split(piece)) {
            const std::string trimmed = text::trim(paragraph);
            if (trimmed.empty()) continue;
            for (std::string& part : split_long(trimmed, kProsePieceLimit))
                blocks.push_back(PdfTextBlock{false, std::move(part)});
        }
    }
    return blocks;
}

void add_text(pdf::TextDocument& document, std::string_view input, const pdf::TextStyle& normal,
              const pdf::TextStyle& code) {
    const double gap = kPieceGapMm * pdf::kPointsPerMm;
    for (const PdfTextBlock& block : pdf_text_blocks(input)) {
        if (block.code)
            document.add_preformatted(block.text, code);
        else
            document.add_paragraph(paragraph_text(block.text), normal);
        document.add_spacer(1, gap);
    }
}

}  // namespace tkv::chatgpt
