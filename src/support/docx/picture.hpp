#pragma once
// Picture data that a Word document can embed, read from bytes or a file.
#include <filesystem>
#include <string>
#include <string_view>

namespace tkv::docx {

/// The formats that Word shows as they are stored.
enum class PictureFormat { png, jpeg, gif, bmp, tiff };

/// File extension without the dot ("png", "jpeg", ...).
std::string_view picture_extension(PictureFormat format);
std::string_view picture_content_type(PictureFormat format);

/// Encoded picture bytes with the format and the pixel size read from their header.
struct Picture {
    std::string bytes;
    PictureFormat format = PictureFormat::png;
    int pixel_width = 0;
    int pixel_height = 0;
};

/// Reads the format and size from the header of `bytes` without decoding the pixels.
/// Throws EngineError when the bytes are none of the formats above or the header is damaged.
Picture picture_from_bytes(std::string bytes);

/// picture_from_bytes over a file's content. Throws FileError when the file cannot be read.
Picture read_picture_file(const std::filesystem::path& path);

/// Decodes any image the imaging library reads (WebP, SVG, AVIF, GIF, ...; the first
/// frame or page) and encodes it as PNG, keeping its alpha channel and converting the
/// colour to 8-bit sRGB. Throws EngineError when the image cannot be decoded.
Picture convert_to_png(std::string_view encoded);
Picture convert_file_to_png(const std::filesystem::path& path);

}  // namespace tkv::docx
