/*
 * Recognises a picture's format from its first bytes and reads its pixel size from the header
 * without decoding the image. picture_from_bytes picks the branch and reads through Reader, which
 * notes a read past the end instead of throwing. One check after the branches turns such a read,
 * or a size that is not positive, into an error.
 */
#include "support/docx/picture.hpp"

#include <cstdint>
#include <cstdlib>

#include "support/base/errors.hpp"
#include "support/base/files.hpp"

namespace tkv::docx {

std::string_view picture_extension(PictureFormat format) {
    switch (format) {
        case PictureFormat::png:
            return "png";
        case PictureFormat::jpeg:
            return "jpeg";
        case PictureFormat::gif:
            return "gif";
        case PictureFormat::bmp:
            return "bmp";
        case PictureFormat::tiff:
            return "tiff";
    }
    return "png";
}

std::string_view picture_content_type(PictureFormat format) {
    switch (format) {
        case PictureFormat::png:
            return "image/png";
        case PictureFormat::jpeg:
            return "image/jpeg";
        case PictureFormat::gif:
            return "image/gif";
        case PictureFormat::bmp:
            return "image/bmp";
        case PictureFormat::tiff:
            return "image/tiff";
    }
    return "image/png";
}

namespace {

// Reads unsigned integers at byte offsets; a read past the end yields nullopt-like failure via `ok`.
struct Reader {
    std::string_view bytes;
    bool ok = true;
    std::uint32_t byte(std::size_t at) {
        if (at >= bytes.size()) {
            ok = false;
            return 0;
        }
        // Without the cast a byte such as 0xFF could be negative and spoil the higher bits when
        // combined.
        return static_cast<unsigned char>(bytes[at]);
    }
    // The bytes 01 02 give 258 here and 513 in le16.
    std::uint32_t be16(std::size_t at) { return byte(at) << 8 | byte(at + 1); }
    std::uint32_t le16(std::size_t at) { return byte(at) | byte(at + 1) << 8; }
    std::uint32_t be32(std::size_t at) { return be16(at) << 16 | be16(at + 2); }
    std::uint32_t le32(std::size_t at) { return le16(at) | le16(at + 2) << 16; }
};

[[noreturn]] void damaged(std::string_view kind) {
    throw EngineError("The " + std::string(kind) + " picture has a damaged header.");
}

void jpeg_size(Reader& r, Picture& out) {
    // Skips the two-byte start marker. Counted from at, a frame segment has its length at 2,
    // height at 5 and width at 7, which the loop's bound keeps inside the data.
    std::size_t at = 2;
    while (at + 9 < r.bytes.size()) {
        if (r.byte(at) != 0xFF) damaged("JPEG");
        const std::uint32_t marker = r.byte(at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // These markers stand alone, with no length field to skip by.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        const std::uint32_t length = r.be16(at + 2);
        // C4, C8 and CC lie in the same range but do not start a frame, so they carry no picture
        // size.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            out.pixel_height = static_cast<int>(r.be16(at + 5));
            out.pixel_width = static_cast<int>(r.be16(at + 7));
            return;
        }
        if (length < 2) damaged("JPEG");
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // leads on to 20.
        at += 2 + length;
    }
    damaged("JPEG");
}

void tiff_size(Reader& r, Picture& out) {
    const bool little = r.byte(0) == 'I';
    auto u16 = [&](std::size_t at) { return little ? r.le16(at) : r.be16(at); };
    auto u32 = [&](std::size_t at) { return little ? r.le32(at) : r.be32(at); };
    const std::size_t ifd = u32(4);
    const std::uint32_t count = u16(ifd);
    for (std::uint32_t i = 0; i < count && r.ok; ++i) {
        const std::size_t entry = ifd + 2 + 12 * static_cast<std::size_t>(i);
        const std::uint32_t tag = u16(entry);
        const std::uint32_t type = u16(entry + 2);
        // A type 3 value is 16 bits wide and sits in the first two bytes of the field. Read as 32
        // bits in a big-endian file, 640 would come out as 41943040.
        const std::uint32_t value = type == 3 ? u16(entry + 8) : u32(entry + 8);
        if (tag == 256) out.pixel_width = static_cast<int>(value);
        if (tag == 257) out.pixel_height = static_cast<int>(value);
    }
}

}  // namespace

Picture picture_from_bytes(std::string bytes) {
    Picture out;
    Reader r{bytes};
    const std::string_view view(bytes);
    if (view.starts_with("\x89PNG\r\n\x1a\n")) {
        out.format = PictureFormat::png;
        // The signature takes 8 bytes, and the first chunk's length and type take 4 each.
        out.pixel_width = static_cast<int>(r.be32(16));
        out.pixel_height = static_cast<int>(r.be32(20));
    } else if (view.starts_with("\xFF\xD8")) {
        out.format = PictureFormat::jpeg;
        jpeg_size(r, out);
    } else if (view.starts_with("GIF87a") || view.starts_with("GIF89a")) {
        out.format = PictureFormat::gif;
        out.pixel_width = static_cast<int>(r.le16(6));
        out.pixel_height = static_cast<int>(r.le16(8));
    } else if (view.starts_with("BM")) {
        out.format = PictureFormat::bmp;
        out.pixel_width = std::abs(static_cast<std::int32_t>(r.le32(18)));
        // The stored height is negative when the rows run from the top down.
        out.pixel_height = std::abs(static_cast<std::int32_t>(r.le32(22)));
    } else if (view.starts_with(std::string_view("II*\0", 4)) ||
               view.starts_with(std::string_view("MM\0*", 4))) {
        out.format = PictureFormat::tiff;
        tiff_size(r, out);
    } else {
        throw EngineError("The picture is not PNG, JPEG, GIF, BMP or TIFF data.");
    }
    if (!r.ok || out.pixel_width <= 0 || out.pixel_height <= 0) damaged(picture_extension(out.format));
    // Both r and view point into bytes, so the move has to follow the last read.
    out.bytes = std::move(bytes);
    return out;
}

Picture read_picture_file(const std::filesystem::path& path) {
    // The content decides the format; the file's extension is not consulted.
    return picture_from_bytes(read_file(path));
}

}  // namespace tkv::docx
