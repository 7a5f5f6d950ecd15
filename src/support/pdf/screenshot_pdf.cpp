/*
 * Builds a PDF in which each screenshot is an image object filling its own page, with an optional
 * cover in front. While the pages are assembled, add_image_page probes the image headers and
 * attaches an ImageData provider to each stream. The pixel data flows later, when QPDFWriter
 * reaches a stream and asks its provider, which writes into the pipeline that ends in the output
 * file. The image files must therefore stay in place and unchanged until the write has ended. The
 * probe result decides both the dictionary and the way the data is supplied, and the two must
 * agree.
 */
#include "support/pdf/screenshot_pdf.hpp"

#include <png.h>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/pdf/image_probe.hpp"

namespace tkv::pdf {
namespace fs = std::filesystem;

namespace {
constexpr std::size_t kCopyChunk = 1 << 16;

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Whatever goes wrong in the read is reported as a FileError naming the screenshot, a type that
// write_screenshot_pdf lets through unchanged.
std::string read_all(const fs::path& path) {
    try {
        return read_file(path);
    } catch (const std::exception&) {
        throw FileError("The screenshot " + path_to_utf8(path) + " cannot be read.");
    }
}

// Feeds the image's compressed data when the writer reaches its stream.
class ImageData : public QPDFObjectHandle::StreamDataProvider {
  public:
    ImageData(fs::path path, ImageProbe probe) : path_(std::move(path)), probe_(std::move(probe)) {}

    // Runs during QPDFWriter::write, not when the page is added. The three ways here match the
    // three filter choices in add_image_page; changing one side alone would give a stream that its
    // dictionary describes wrongly.
    void provideStreamData(QPDFObjGen const&, Pipeline* out) override {
        if (probe_.kind == ImageKind::jpeg) {
            copy_file(out);
        } else if (probe_.passthrough) {
            copy_idat(out);
        } else {
            reencode(out);
        }
        out->finish();
    }

  private:
    void copy_file(Pipeline* out) const {
        std::ifstream in(path_, std::ios::binary);
        if (!in) throw FileError("The screenshot " + path_to_utf8(path_) + " cannot be read.");
        std::vector<char> buffer(kCopyChunk);
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            // The last read usually comes up short and sets the fail state, yet its bytes are in
            // the buffer, so they are passed on before the loop tests the stream again.
            const auto got = static_cast<std::size_t>(in.gcount());
            if (got) out->write(reinterpret_cast<unsigned char*>(buffer.data()), got);
        }
    }

    // The concatenated IDAT chunks are exactly a zlib stream of PNG-predicted rows.
    void copy_idat(Pipeline* out) const {
        std::ifstream in(path_, std::ios::binary);
        if (!in) throw FileError("The screenshot " + path_to_utf8(path_) + " cannot be read.");
        in.seekg(8);
        std::vector<char> buffer(kCopyChunk);
        unsigned char head[8];
        while (in.read(reinterpret_cast<char*>(head), 8)) {
            std::uint32_t length = be32(head);
            const std::string type(reinterpret_cast<char*>(head + 4), 4);
            if (type == "IEND") break;
            if (type != "IDAT") {
                // Other chunks are passed over with their 4-byte CRC; a single foreign byte would
                // break the zlib stream.
                in.seekg(static_cast<std::streamoff>(length) + 4, std::ios::cur);
                continue;
            }
            while (length > 0) {
                // A chunk of 150000 bytes goes out as 65536, 65536 and 18928, so memory stays at
                // one buffer whatever the chunk size.
                const auto want = std::min<std::size_t>(length, buffer.size());
                if (!in.read(buffer.data(), static_cast<std::streamsize>(want)))
                    throw FileError("The screenshot " + path_to_utf8(path_) + " ends early.");
                out->write(reinterpret_cast<unsigned char*>(buffer.data()), want);
                length -= static_cast<std::uint32_t>(want);
            }
            in.seekg(4, std::ios::cur);
        }
    }

    // Alpha, transparency or interlacing: decode, composite on white, compress again.
    void reencode(Pipeline* out) const {
        const std::string bytes = read_all(path_);
        png_image image{};
        // libpng refuses the structure unless the version is set and the rest is zero.
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
            throw FileError("The screenshot " + path_to_utf8(path_) + " is not a readable PNG.");
        // Set after the header was read, since that call fills in the file's own format. libpng
        // then converts to three 8-bit samples per pixel, which is what image_dictionary declares
        // for a re-encoded image.
        image.format = PNG_FORMAT_RGB;
        const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
        std::vector<png_byte> pixels(stride * image.height);
        // With an output format that has no alpha, libpng blends transparent pixels onto this
        // colour.
        png_color white{255, 255, 255};
        if (!png_image_finish_read(&image, &white, pixels.data(), static_cast<png_int_32>(stride), nullptr)) {
            png_image_free(&image);
            throw FileError("The screenshot " + path_to_utf8(path_) + " is not a readable PNG.");
        }
        Pl_Flate flate("reencode", out, Pl_Flate::a_deflate);
        flate.write(pixels.data(), pixels.size());
        // Pushes out what the compressor still holds; without it the stream would be cut off.
        flate.finish();
    }

    fs::path path_;
    ImageProbe probe_;
};

// The writer's output, into a file whose every write is checked and which takes
// the destination's name only once it is whole.
class CheckedFileOutput : public Pipeline {
  public:
    explicit CheckedFileOutput(AtomicFileWriter& file) : Pipeline("checked file", nullptr), file_(file) {}
    void write(unsigned char const* data, size_t len) override {
        file_.write(std::string_view(reinterpret_cast<const char*>(data), len));
    }
    // The end of the PDF data does not yet make the file final; write_screenshot_pdf commits it
    // after the writer returns.
    void finish() override {}

  private:
    AtomicFileWriter& file_;
};

QPDFObjectHandle image_dictionary(QPDF& pdf, const ImageProbe& probe) {
    auto dict = QPDFObjectHandle::newDictionary();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(probe.width));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(probe.height));
    // Must be the same test that leads ImageData to reencode: the data is then 8-bit RGB whatever
    // the file's own depth and colours were.
    const bool reencoded = probe.kind == ImageKind::png && !probe.passthrough;
    dict.replaceKey("/BitsPerComponent",
                    QPDFObjectHandle::newInteger(reencoded ? 8 : probe.bits_per_component));
    if (probe.palette && !reencoded) {
        auto indexed = QPDFObjectHandle::newArray();
        indexed.appendItem(QPDFObjectHandle::newName("/Indexed"));
        indexed.appendItem(QPDFObjectHandle::newName("/DeviceRGB"));
        // PDF wants the highest index, not the number of colours: 768 palette bytes are 256
        // colours, so 255 is written.
        indexed.appendItem(
            QPDFObjectHandle::newInteger(static_cast<long long>(probe.palette_rgb.size() / 3) - 1));
        indexed.appendItem(QPDFObjectHandle::newString(probe.palette_rgb));
        dict.replaceKey("/ColorSpace", indexed);
    } else {
        const int components = reencoded ? 3 : probe.components;
        const char* space = components == 1 ? "/DeviceGray" : components == 4 ? "/DeviceCMYK" : "/DeviceRGB";
        dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(space));
        // Each pair turns one channel round, so a stored 255 is read as no ink and 0 as full ink.
        if (probe.adobe_inverted) dict.replaceKey("/Decode", QPDFObjectHandle::parse("[1 0 1 0 1 0 1 0]"));
    }
    (void)pdf;
    return dict;
}

// Tells the reader how to undo the PNG row filters. Predictor 15 means that each row starts with a
// filter byte; the other values give the row length, so an 8-bit RGB image 1000 pixels wide has
// rows of 1 + 3000 bytes. A palette image has one sample per pixel.
QPDFObjectHandle decode_parms(const ImageProbe& probe) {
    auto parms = QPDFObjectHandle::newDictionary();
    parms.replaceKey("/Predictor", QPDFObjectHandle::newInteger(15));
    parms.replaceKey("/Colors", QPDFObjectHandle::newInteger(probe.palette ? 1 : probe.components));
    parms.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(probe.bits_per_component));
    parms.replaceKey("/Columns", QPDFObjectHandle::newInteger(probe.width));
    return parms;
}

void add_image_page(QPDF& pdf, QPDFPageDocumentHelper& pages, const fs::path& path) {
    const ImageProbe probe = probe_image(path);
    auto image = QPDFObjectHandle::newStream(&pdf);
    // The dictionary goes in before the data, because replaceStreamData adds the filter entries to
    // it and replacing it later would lose them.
    image.replaceDict(image_dictionary(pdf, probe));
    auto provider = std::make_shared<ImageData>(path, probe);
    if (probe.kind == ImageKind::jpeg) {
        image.replaceStreamData(provider, QPDFObjectHandle::newName("/DCTDecode"),
                                QPDFObjectHandle::newNull());
    } else if (probe.passthrough) {
        image.replaceStreamData(provider, QPDFObjectHandle::newName("/FlateDecode"), decode_parms(probe));
    } else {
        // The re-encoded rows are compressed without PNG filters, so there are no decode
        // parameters.
        image.replaceStreamData(provider, QPDFObjectHandle::newName("/FlateDecode"),
                                QPDFObjectHandle::newNull());
    }

    double width = probe.width * kPointsPerPixel;
    double height = probe.height * kPointsPerPixel;
    // The larger side decides and both shrink alike: 1280 by 30000 pixels are 960 by 22500 points,
    // the scale is 0.64, and the page becomes 614.4 by 14400. Smaller images keep a scale of 1.
    const double scale = std::min(1.0, kMaxPageSidePt / std::max(width, height));
    width *= scale;
    height *= scale;
    const std::string w = QUtil::double_to_string(width, 4);
    const std::string h = QUtil::double_to_string(height, 4);

    auto resources = QPDFObjectHandle::newDictionary();
    auto xobjects = QPDFObjectHandle::newDictionary();
    xobjects.replaceKey("/Im0", image);
    resources.replaceKey("/XObject", xobjects);
    // An image is drawn into a unit square, which this matrix stretches to the page. It uses the
    // same strings as the MediaBox, so rounding cannot leave a gap between them.
    auto contents = QPDFObjectHandle::newStream(&pdf, "q " + w + " 0 0 " + h + " 0 0 cm /Im0 Do Q\n");

    auto page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 " + w + " " + h + "]"));
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", contents);
    pages.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
}
}  // namespace

void write_screenshot_pdf(const fs::path& output, const std::vector<fs::path>& images,
                          const ScreenshotPdfOptions& options) {
    try {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFPageDocumentHelper pages(pdf);
        // The cover's document must outlive the writer: its page is copied lazily.
        QPDF cover;
        if (!options.cover_pdf.empty()) {
            cover.processMemoryFile("cover page", options.cover_pdf.data(), options.cover_pdf.size());
            for (auto& page : QPDFPageDocumentHelper(cover).getAllPages()) pages.addPage(page, false);
        }
        // Reads headers only. A file that fails here throws before the output is opened.
        for (const auto& image : images) add_image_page(pdf, pages, image);

        auto info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        if (!options.title.empty())
            info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(options.title));
        if (!options.creator.empty()) {
            info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(options.creator));
            info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(options.creator));
        }
        pdf.getTrailer().replaceKey("/Info", info);

        AtomicFileWriter file(output);
        CheckedFileOutput out(file);
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&out);
        // These two settings have the writer copy streams as they are stored, so the JPEG and PNG
        // data is not unpacked or packed anew.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setStreamDataMode(qpdf_s_preserve);
        writer.setMinimumPDFVersion("1.5");
        writer.write();
        // Reached only when the whole PDF was written without an exception.
        file.commit();
    } catch (const FileError&) {
        throw;  // names the screenshot that could not be read, or the PDF
    } catch (const std::exception& error) {
        throw FileError("The PDF " + path_to_utf8(output) + " could not be written: " + error.what());
    }
}

}  // namespace tkv::pdf
