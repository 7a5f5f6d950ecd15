#pragma once
// Tesseract's per-word output in column form, and the run that produces it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/image/image.hpp"
#include "support/tesseract/run.hpp"

namespace tkv::tesseract {

/// The word table of one run: Tesseract's TSV columns by name ("level", "left",
/// "top", "width", "height", "conf", "text", ...), one text entry per row.
/// Every column has one entry per row; a row that holds no word has an empty text.
struct WordTable {
    std::vector<std::string> names;                 // column names in the program's order
    std::vector<std::vector<std::string>> columns;  // columns[i] belongs to names[i]
    /// The column called `name`, or nullptr.
    const std::vector<std::string>* column(std::string_view name) const;
    /// Number of rows (0 for an empty table).
    std::size_t rows() const { return columns.empty() ? 0 : columns.front().size(); }
};

/// Parses TSV text: the first line names the columns; a row with fewer cells is
/// padded with empty entries, extra cells are dropped. Empty text gives an empty table.
WordTable parse_word_table(std::string_view tsv);

/// One recognition run over an encoded image (PNG, JPEG, ... as Tesseract reads
/// it from standard input): "-l" `languages`, then the blank-separated words of
/// `config` (e.g. "--oem 3 --psm 6 -c preserve_interword_spaces=1"), then TSV output.
/// Throws TesseractError as run_tesseract does (missing language data included).
WordTable read_word_table(std::string_view encoded_image, std::string_view languages, std::string_view config,
                          const RunOptions& options = {});
/// The same for an image in memory (sent as PNG).
WordTable read_word_table(const image::Image& image, std::string_view languages, std::string_view config,
                          const RunOptions& options = {});

}  // namespace tkv::tesseract
