// The flowing text document read back by pdfinfo and pdftotext.
#include "support/pdf/text_document.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/fixtures/file_size_limit.hpp"
#include "support/fixtures/temp_folder.hpp"
#include "support/platform/process.hpp"

namespace tkv::pdf {
namespace {
namespace fs = std::filesystem;

// Text of a single page counted from 1; the final "-" sends it to standard output instead of a
// file.
std::string page_text(const fs::path& pdf, int page) {
    const auto result = platform::run_process(
        {"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), pdf.string(), "-"});
    if (result.exit_code != 0) throw std::runtime_error("pdftotext failed: " + result.err);
    return result.out;
}

int pdfinfo_pages(const fs::path& pdf) {
    const auto result = platform::run_process({"pdfinfo", pdf.string()});
    const auto at = result.out.find("Pages:");
    // Skips the six characters of "Pages:", and stoi passes over the blanks after it. Without such
    // a line the result is 0, which matches no expected count.
    return at == std::string::npos ? 0 : std::stoi(result.out.substr(at + 6));
}

// A column exactly five lines of 20 points high, so where each line lands is known.
PageLayout five_line_page() {
    PageLayout layout;
    layout.width = 300;
    layout.height = 200;
    // 200 - 50 - 50 leaves 100 points of height, and the column is 300 - 50 - 50 = 200 points
    // wide.
    layout.left = layout.right = layout.top = layout.bottom = 50;
    return layout;
}

TextStyle twenty_point_lines() {
    TextStyle style;
    style.font_size = 12;
    // The leading, not the font size, sets the distance between lines: 5 · 20 fills the column
    // exactly.
    style.leading = 20;
    return style;
}

TEST(TextDocument, AGapThatDoesNotFitEndsThePageButNeverStartsOne) {
    testing::TempFolder folder;
    const struct {
        int lines;        // one-line paragraphs before the gap
        double gap;       // spacer height after them
        bool text_after;  // a paragraph follows the gap
        int pages;
    } cases[] = {
        {4, 30, false, 1},  // the last line ends 20 points above the bottom: the gap falls off the page
        {5, 5, false, 1},   // the page is full to the last point
        {4, 30, true, 2},   // what follows the gap goes to the next page
        {3, 10, true, 1},   // a gap that fits keeps the page
    };
    // Worked through for the last case: 3 · 20 + 10 + 20 = 90 points, which fits in 100. In the
    // third, 4 · 20 + 30 = 110 does not, so the text moves to page 2.
    for (const auto& c : cases) {
        TextDocument document(five_line_page(), {});
        for (int i = 1; i <= c.lines; ++i)
            document.add_paragraph("Line " + std::to_string(i), twenty_point_lines());
        document.add_spacer(1, c.gap);
        if (c.text_after) document.add_paragraph("After the gap", twenty_point_lines());
        const fs::path pdf = folder.path() / "gap.pdf";
        document.write(pdf);
        // The count is read after write, once the pages have been laid out, and is then compared
        // with what pdfinfo finds in the file.
        EXPECT_EQ(document.page_count(), c.pages) << c.lines << " lines, gap " << c.gap;
        EXPECT_EQ(pdfinfo_pages(pdf), c.pages);
        const std::string last = page_text(pdf, c.pages);
        // The last text added must stand on the last expected page, so a right count with the text
        // on the wrong page still fails.
        EXPECT_NE(last.find(c.text_after ? "After the gap" : "Line " + std::to_string(c.lines)),
                  std::string::npos)
            << last;
    }
}

TEST(TextDocument, APictureThatCannotBeDrawnGivesItsFallbackAndTheDocumentGoesOn) {
    testing::TempFolder folder;
    const fs::path picture = folder.path() / "picture.png";
    // A fixed seed gives the same noise on each run, and noise compresses badly, so half of the
    // file is far from holding the whole picture.
    const auto made =
        platform::run_process({"convert", "-seed", "5", "-size", "300x200", "plasma:", picture.string()});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    TextDocument document(five_line_page(), {});
    document.add_paragraph("Before", twenty_point_lines());
    // The file is still whole at this point. The picture would fit: 20 + 60 + 20 points is exactly
    // one page.
    document.add_image(picture, 100, 60, PictureFallback{"The picture is missing", twenty_point_lines()});
    document.add_paragraph("After", twenty_point_lines());
    // The file is cut off between the check and the layout.
    const std::string whole = read_file(picture);
    // The first half keeps the PNG header, so the size can still be read while the pixel data ends
    // early.
    write_file_atomic(picture, whole.substr(0, whole.size() / 2));
    document.write(folder.path() / "fallback.pdf");
    const std::string text = page_text(folder.path() / "fallback.pdf", 1);
    // The replacement text must take the picture's place in the flow, between its neighbours and
    // on the same page.
    EXPECT_NE(text.find("Before\nThe picture is missing\nAfter"), std::string::npos) << text;

    TextDocument strict(five_line_page(), {});
    // The file is restored first so that add_image accepts it; the error must then come from
    // write, as no fallback was given.
    write_file_atomic(picture, whole);
    strict.add_image(picture, 100, 60);
    write_file_atomic(picture, whole.substr(0, whole.size() / 2));
    EXPECT_THROW(strict.write(folder.path() / "strict.pdf"), std::runtime_error);
}

TEST(TextDocument, AFullDiskKeepsTheEarlierFileWholeAndLeavesNoPart) {
    testing::TempFolder folder;
    const fs::path out = folder.path() / "Conversation.pdf";
    // Forty one-line paragraphs at five to a page make eight pages, and the words tell an earlier
    // file from a later one.
    const auto write = [&](const std::string& words) {
        TextDocument document(five_line_page(), {});
        for (int i = 0; i < 40; ++i)
            document.add_paragraph(words + " " + std::to_string(i), twenty_point_lines());
        document.write(out);
    };
    write("Earlier");
    const std::string earlier = read_file(out);
    for (const std::uintmax_t room : {std::uintmax_t{0}, std::uintmax_t{2000}, earlier.size() / 2}) {
        {
            // Ending the block ends the limit, so the comparison below and the next round start
            // without it.
            testing::FileSizeLimit limit;
            limit.apply(room);
            EXPECT_THROW(write("Later"), WriteError) << room;
        }
        EXPECT_EQ(read_file(out), earlier) << room;
        // The PDF itself is the only entry allowed, so an unfinished temporary file would be
        // counted.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1) << room;
    }
    // With the limit gone the same write must succeed and replace the earlier file, so the
    // failures left nothing in the way.
    write("Later");
    EXPECT_NE(page_text(out, 1).find("Later 0"), std::string::npos);
}

}  // namespace
}  // namespace tkv::pdf
