// The screenshot PDF checked with the tools a reader would use: qpdf, pdfinfo,
// pdfimages, pdftotext and pdftoppm.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/regex.hpp"
#include "support/fixtures/file_size_limit.hpp"
#include "support/fixtures/temp_folder.hpp"
#include "support/pdf/cover_page.hpp"
#include "support/pdf/screenshot_pdf.hpp"
#include "support/platform/process.hpp"

namespace tkv::pdf {
namespace {
namespace fs = std::filesystem;

using testing::TempFolder;

// A solid red image; with `alpha`, its right half is fully transparent.
fs::path write_png(const fs::path& path, int width, int height, bool alpha) {
    // The struct must start zeroed with its version set, as libpng's simplified API requires
    // before any call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const int channels = alpha ? 4 : 3;
    std::vector<png_byte> pixels(static_cast<std::size_t>(width * height * channels));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            png_byte* p = &pixels[static_cast<std::size_t>((y * width + x) * channels)];
            p[0] = 220;
            // Green follows the row number and starts again after 200 rows, so the image data is
            // not one repeated row.
            p[1] = static_cast<png_byte>(y % 200);
            p[2] = 20;
            // The hidden half keeps its red colour, so merely dropping the alpha would make it
            // visible.
            if (alpha) p[3] = x < width / 2 ? 255 : 0;
        }
    // A row stride of 0 lets libpng work it out from width and format; a zero return means the
    // file was not written.
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("cannot write " + path.string());
    return path;
}

// Returns the standard output. A failing tool throws, which ends the calling test with the tool's
// own error text.
std::string run(const std::vector<std::string>& argv) {
    const auto r = platform::run_process(argv);
    if (r.exit_code != 0) throw std::runtime_error(argv[0] + " failed: " + r.err);
    return r.out;
}

// The concatenated IDAT data of a PNG: what must appear in the PDF unchanged.
std::string idat_of(const fs::path& png) {
    const std::string bytes = read_file(png);
    std::string data;
    // The first chunk follows the 8-byte PNG signature.
    std::size_t at = 8;
    while (at + 8 <= bytes.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        // Lengths are big-endian. The bytes are read as unsigned, since a negative char would
        // spoil the upper bits.
        const std::size_t length =
            (std::size_t{p[0]} << 24) | (std::size_t{p[1]} << 16) | (std::size_t{p[2]} << 8) | p[3];
        const std::string type = bytes.substr(at + 4, 4);
        // An encoder may split one compressed stream over several IDAT chunks, so their contents
        // are joined without the chunk headers.
        if (type == "IDAT") data += bytes.substr(at + 8, length);
        // Length, type and checksum take 4 bytes each beside the data: a 13-byte IHDR at 8 puts
        // the next chunk at 8 + 12 + 13 = 33.
        at += 12 + length;
    }
    return data;
}

// Height in points of a page counted from 1. With a page range, pdfinfo prints a line such as
// "Page 1 size: 300 x 225 pts", and the second number is taken.
double page_height(const fs::path& pdf, int page) {
    const std::string info =
        run({"pdfinfo", "-f", std::to_string(page), "-l", std::to_string(page), pdf.string()});
    const Regex size(R"(Page\s+\d+\s+size:\s+([\d.]+) x ([\d.]+))");
    const auto m = size.find(info);
    if (!m) throw std::runtime_error("no page size in " + info);
    return std::stod(m->str(2));
}

TEST(ScreenshotPdf, PassesImageDataThroughAndSizesPagesToTheImages) {
    const TempFolder dir("tkv-pdf");
    // Neither transparent nor interlaced, the kind of PNG whose compressed data can go into the
    // PDF as it is.
    const fs::path rgb = write_png(dir.path() / "a.png", 400, 300, false);
    const fs::path jpeg = dir.path() / "b.jpg";
    run({"convert", "-size", "200x100", "gradient:blue-yellow", "-quality", "80", jpeg.string()});
    const fs::path out = dir.path() / "Archive.pdf";
    write_screenshot_pdf(out, {rgb, jpeg}, {"Plain title", "Tester", ""});

    EXPECT_EQ(platform::run_process({"qpdf", "--check", out.string()}).exit_code, 0);
    const std::string pdf = read_file(out);
    // Finding the whole byte string in the file shows that the stream was copied in one piece and
    // not compressed again.
    EXPECT_NE(pdf.find(idat_of(rgb)), std::string::npos) << "PNG data was re-encoded";
    EXPECT_NE(pdf.find(read_file(jpeg)), std::string::npos) << "JPEG data was re-encoded";
    // The first image is already page 1, as no cover was put before it.
    EXPECT_DOUBLE_EQ(page_height(out, 1), 300 * kPointsPerPixel);
    EXPECT_DOUBLE_EQ(page_height(out, 2), 100 * kPointsPerPixel);
    const std::string images = run({"pdfimages", "-list", out.string()});
    EXPECT_NE(images.find("jpeg"), std::string::npos) << images;
}

TEST(ScreenshotPdf, ReencodesAlphaAndInterlacedPngsOnWhite) {
    const TempFolder dir("tkv-pdf");
    const fs::path alpha = write_png(dir.path() / "alpha.png", 200, 100, true);
    const fs::path interlaced = dir.path() / "interlaced.png";
    // Interlaced rows are stored in several passes, an order that PDF image data cannot express,
    // hence the second input.
    run({"convert", write_png(dir.path() / "plain.png", 120, 80, false).string(), "-interlace", "PNG",
         interlaced.string()});
    const fs::path out = dir.path() / "Archive.pdf";
    write_screenshot_pdf(out, {alpha, interlaced}, {"t", "", ""});
    EXPECT_EQ(platform::run_process({"qpdf", "--check", out.string()}).exit_code, 0);

    run({"pdftoppm", "-png", "-r", "96", "-f", "1", "-l", "1", out.string(), (dir.path() / "page").string()});
    fs::path rendered;
    // pdftoppm adds a page number of its own to the prefix, so the file is looked up by how its
    // name begins. No other file in the folder begins with "page".
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("page", 0) == 0) rendered = e.path();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, rendered.c_str()));
    // The output format has to be chosen between the two read calls, because PNG_IMAGE_SIZE
    // depends on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    const auto at = [&](std::size_t x, std::size_t y) { return &pixels[(y * image.width + x) * 3]; };
    const std::size_t mid = image.height / 2;
    // The samples lie at a quarter and three quarters of the width, well away from the edge
    // between the halves, so smoothing by the renderer does not reach them.
    EXPECT_GT(at(image.width / 4, mid)[0], 200);  // opaque red half
    EXPECT_LT(at(image.width / 4, mid)[2], 60);
    // The hidden red has a blue level of 20, so a value above 240 can only come from the white
    // background.
    EXPECT_GT(at(image.width * 3 / 4, mid)[2], 240);  // transparent half is white
    EXPECT_GT(at(image.width * 3 / 4, mid)[1], 240);
}

TEST(ScreenshotPdf, TallPagesStayWithinTheReaderLimitAndTitlesKeepTheirScript) {
    const TempFolder dir("tkv-pdf");
    const fs::path tall = write_png(dir.path() / "tall.png", 60, 24000, false);
    CoverPage cover{"Archiv – Příliš žluťoučký kůň 日本語のページ",
                    {{"Source URL", "https://example.org/日本"}},
                    "footer"};
    const fs::path out = dir.path() / "Archive.pdf";
    // The cover is rendered to a PDF of its own first and handed over as content. It becomes page
    // 1 and moves the screenshot to page 2.
    write_screenshot_pdf(out, {tall}, {cover.title, "Tester", render_cover_page_pdf(cover)});
    EXPECT_EQ(platform::run_process({"qpdf", "--check", out.string()}).exit_code, 0);
    EXPECT_NEAR(page_height(out, 1), kA4HeightPt, 0.5);
    EXPECT_LE(page_height(out, 2), kMaxPageSidePt);
    // This reads the title from the document's metadata; the pdftotext checks below read it from
    // the page itself.
    EXPECT_NE(run({"pdfinfo", out.string()}).find("Příliš žluťoučký kůň 日本語のページ"), std::string::npos);
    const std::string text = run({"pdftotext", "-f", "1", "-l", "1", out.string(), "-"});
    // Text comes back only if the font's glyphs are mapped to Unicode. Short pieces are searched
    // for, since a long title may be wrapped.
    EXPECT_NE(text.find("日本語のページ"), std::string::npos) << text;
    EXPECT_NE(text.find("Příliš"), std::string::npos) << text;
    EXPECT_NE(text.find("Source URL"), std::string::npos) << text;
}

TEST(ScreenshotPdf, MissingImageFailsNamingItAndLeavesNoFile) {
    const TempFolder dir("tkv-pdf");
    const fs::path good = write_png(dir.path() / "a.png", 10, 10, false);
    const fs::path out = dir.path() / "Archive.pdf";
    try {
        // The readable image comes first, so the failure concerns the second entry and the message
        // has to name that one.
        write_screenshot_pdf(out, {good, dir.path() / "gone.png"}, {});
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("gone.png"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(fs::exists(out));
    // Only a.png may remain, which also rules out a partly written file under another name.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// A disk that fills anywhere in the PDF, up to its very last byte: the write is
// refused, the PDF written before stays whole in place, and nothing else is left.
TEST(ScreenshotPdf, FullDiskFailsTheWriteAndKeepsTheEarlierPdfWhole) {
    const TempFolder dir("tkv-pdf");
    const fs::path a = write_png(dir.path() / "a.png", 400, 300, false);
    const fs::path b = write_png(dir.path() / "b.png", 300, 500, true);
    const fs::path out = dir.path() / "Archive.pdf";
    write_screenshot_pdf(out, {a}, {"Earlier", "", ""});
    const std::string earlier = read_file(out);
    // The same pages and title are written once without a limit to learn the full size, so that
    // whole - 1 below stops the write at the last byte.
    write_screenshot_pdf(dir.path() / "probe.pdf", {a, b}, {"Later", "", ""});
    const std::uintmax_t whole = file_size_bytes(dir.path() / "probe.pdf");
    // The probe must go before the loop, which expects exactly three files: a.png, b.png and
    // Archive.pdf.
    fs::remove(dir.path() / "probe.pdf");
    for (const std::uintmax_t room : {std::uintmax_t{0}, std::uintmax_t{1000}, whole / 2, whole - 1}) {
        {
            // The limit lives only in this inner block, so it is gone before the checks that
            // follow.
            testing::FileSizeLimit limit;
            limit.apply(room);
            try {
                write_screenshot_pdf(out, {a, b}, {"Later", "", ""});
                // Unlike FAIL, this does not leave the test, so the remaining sizes are tried as
                // well.
                ADD_FAILURE() << "no error with room for " << room << " of " << whole << " bytes";
            } catch (const WriteError& error) {
                EXPECT_NE(std::string(error.what()).find("Archive.pdf"), std::string::npos) << error.what();
            }
        }
        // Compared after every attempt, because a later one could spoil what an earlier one left
        // whole.
        EXPECT_EQ(read_file(out), earlier) << room;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3) << room;
    }
    EXPECT_EQ(platform::run_process({"qpdf", "--check", out.string()}).exit_code, 0);
}

}  // namespace
}  // namespace tkv::pdf
