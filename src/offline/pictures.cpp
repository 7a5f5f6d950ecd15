/*
 * Decides from the bytes alone whether a resource is a picture or a font, and in which form it is
 * kept. The image decoder's header reading supplies a format name, which picture_kind sorts into a
 * kind; stored_picture builds on that kind to pass raster bytes through unchanged and to redraw an
 * SVG as PNG. Fonts are told by their signatures instead. The last function joins the same test to
 * the file system and returns a predicate that remembers its earlier answers.
 */
#include "offline/pictures.hpp"

#include <map>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "support/base/files.hpp"
#include "support/base/url.hpp"
#include "support/image/decode.hpp"
#include "support/image/encode.hpp"

namespace tkv::offline {
namespace {

// The decoder that reads BMP and ICO reads much else; their signatures decide.
bool bitmap_or_icon(std::string_view bytes) {
    // The length 4 is needed because the literal starts with a zero byte: read as a plain C string
    // it would be empty, and every input starts with an empty prefix.
    return bytes.starts_with("BM") || bytes.starts_with(std::string_view("\0\0\1\0", 4));
}

// The raster formats by the decoder's name; BMP and ICO by their signature.
std::string raster_extension(std::string_view bytes, const std::string& format) {
    // Expects bytes that picture_kind has called raster; stored_picture asks for that kind first.
    if (format == "png" || format == "gif" || format == "webp") return "." + format;
    if (format == "jpeg") return ".jpg";
    if (format == "heif") {
        // An ISO media file names its major brand in bytes 8 to 11. Input shorter than 12 bytes
        // gives an empty brand and so ends up as ".heic".
        const std::string_view brand = bytes.size() >= 12 ? bytes.substr(8, 4) : std::string_view();
        return brand == "avif" || brand == "avis" ? ".avif" : ".heic";
    }
    // What is left is the "magick" format, which picture_kind lets through only with one of the
    // two signatures, so anything without "BM" is an icon.
    return bytes.starts_with("BM") ? ".bmp" : ".ico";
}

std::string header_format(std::string_view bytes) {
    try {
        return image::read_image_header_from_bytes(bytes).format;
    } catch (const std::exception&) {
        // An empty name matches no format in picture_kind, so unreadable bytes become
        // PictureKind::none instead of an error.
        return {};
    }
}

// Embedded OpenType collections, WOFF and WOFF2, TrueType and CFF outlines.
constexpr std::pair<std::string_view, std::string_view> kFontSignatures[] = {
    {"wOF2", ".woff2"}, {"wOFF", ".woff"}, {"ttcf", ".ttc"},
    {"OTTO", ".otf"},   {"true", ".ttf"},  {std::string_view("\0\1\0\0", 4), ".ttf"},
};
// An embedded OpenType file has its magic number 0x504C ("LP") at byte 34.
constexpr std::size_t kEotMagicAt = 34;

}  // namespace

PictureKind picture_kind(std::string_view bytes) {
    const std::string format = header_format(bytes);
    if (format == "svg") return PictureKind::vector;
    if (format == "png" || format == "jpeg" || format == "gif" || format == "webp" || format == "heif")
        return PictureKind::raster;
    if (format == "magick" && bitmap_or_icon(bytes)) return PictureKind::raster;
    return PictureKind::none;
}

StoredFile stored_picture(std::string_view bytes, std::string_view reported_type) {
    const std::string format = header_format(bytes);
    switch (picture_kind(bytes)) {
        case PictureKind::raster:
            return {std::string(bytes), raster_extension(bytes, format)};
        case PictureKind::vector:
            try {
                return {image::encode_png(image::decode_image(bytes)), ".png"};
            } catch (const std::exception& error) {
                // A header that reads as SVG does not prove that the body can be drawn, so this
                // failure is told apart from "not a picture".
                throw std::runtime_error(std::string("the SVG picture could not be drawn: ") + error.what());
            }
        case PictureKind::none:
            break;
    }
    // The reported type serves the message only, as in "the resource is not a picture
    // (text/html)"; it has no part in the decision.
    throw std::runtime_error("the resource is not a picture (" +
                             (reported_type.empty() ? std::string("no type") : std::string(reported_type)) +
                             ")");
}

std::string font_extension(std::string_view bytes) {
    for (const auto& [signature, extension] : kFontSignatures)
        if (bytes.starts_with(signature)) return std::string(extension);
    // The size test covers both reads: 36 bytes is the shortest input for which index 35 exists.
    if (bytes.size() > kEotMagicAt + 1 && bytes[kEotMagicAt] == 'L' && bytes[kEotMagicAt + 1] == 'P')
        return ".eot";
    return {};
}

std::function<bool(std::string_view)> stored_raster_picture_check(const std::filesystem::path& session_dir,
                                                                  std::set<std::string> stored_hrefs) {
    // Held by shared pointer so that copies of the returned function use one memory, and so that
    // the lambda can add to it although its call operator is const.
    auto known = std::make_shared<std::map<std::string, bool, std::less<>>>();
    const auto folder = std::filesystem::weakly_canonical(std::filesystem::absolute(session_dir));
    return [folder, stored = std::move(stored_hrefs), known](std::string_view href) {
        if (!stored.contains(std::string(href))) return false;
        if (auto found = known->find(href); found != known->end()) return found->second;
        // The set is searched with the href as written, the disk with its decoded form:
        // "a%20b.png" names the file "a b.png".
        const auto path = folder / path_from_utf8(url::percent_decode(href));
        std::error_code error;
        bool raster = false;
        // Resolving ".." and links comes before the containment test, so a path that leads out of
        // the folder is refused. An error leaves the answer false, and false is remembered too.
        if (is_within(folder, std::filesystem::weakly_canonical(path, error)) && !error &&
            std::filesystem::is_regular_file(path, error))
            raster = picture_kind(read_file(path)) == PictureKind::raster;
        known->emplace(std::string(href), raster);
        return raster;
    };
}

}  // namespace tkv::offline
