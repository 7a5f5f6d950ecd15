/*
 * Runs a recognition and parses its tab-separated output into columns. An in-memory image is first
 * encoded as PNG and then takes the same path as an encoded one. Parsing keeps the columns equally
 * long, which rows() relies on when it measures just the first.
 */
#include "support/tesseract/word_table.hpp"

#include "support/base/text.hpp"
#include "support/image/encode.hpp"

namespace tkv::tesseract {

namespace {
// PNG compression for images handed to the program: speed matters more than size.
constexpr int kPipeCompression = 1;
}  // namespace

// The pointer refers into this table, so it is valid only while the table lives and its columns
// are not resized. With duplicate names the first one wins.
const std::vector<std::string>* WordTable::column(std::string_view name) const {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return &columns[i];
    return nullptr;
}

WordTable parse_word_table(std::string_view tsv) {
    WordTable table;
    const std::vector<std::string> lines = text::split_lines(tsv);
    if (lines.empty()) return table;
    table.names = text::split(lines.front(), "\t");
    table.columns.resize(table.names.size());
    for (std::size_t r = 1; r < lines.size(); ++r) {
        // An empty line would otherwise become a row of empty cells.
        if (lines[r].empty()) continue;
        const std::vector<std::string> cells = text::split(lines[r], "\t");
        // Looping over the names keeps the columns aligned: with 3 names, a row of 2 cells gets
        // one empty entry and a row of 5 loses its last two.
        for (std::size_t c = 0; c < table.names.size(); ++c)
            table.columns[c].push_back(c < cells.size() ? cells[c] : std::string());
    }
    return table;
}

WordTable read_word_table(std::string_view encoded_image, std::string_view languages, std::string_view config,
                          const RunOptions& options) {
    std::vector<std::string> args{"stdin", "stdout", "-l", std::string(languages)};
    for (const auto& word : text::split(text::collapse_spaces(config), " "))
        if (!word.empty()) args.push_back(word);
    // Tesseract expects config names after the options, so "tsv" comes last, behind the caller's
    // words.
    args.emplace_back("tsv");
    RunOptions run = options;
    run.stdin_data = std::string(encoded_image);
    return parse_word_table(run_tesseract(args, run));
}

WordTable read_word_table(const image::Image& image, std::string_view languages, std::string_view config,
                          const RunOptions& options) {
    return read_word_table(image::encode_png(image, kPipeCompression), languages, config, options);
}

}  // namespace tkv::tesseract
