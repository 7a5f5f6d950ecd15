#pragma once
// Which bytes the archive stores as a picture: what an image decoder reads as one
// of the formats a browser shows, whatever the address or the MIME type said.
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace tkv::offline {

enum class PictureKind {
    none,    // not a picture a browser shows
    vector,  // SVG: a picture in img, but a document that runs script in object or embed
    raster,  // PNG, JPEG, GIF, WebP, AVIF, BMP, ICO
};

/// What `bytes` are; never throws.
PictureKind picture_kind(std::string_view bytes);

/// A file in the form the archive stores it, and the extension its bytes prove.
struct StoredFile {
    std::string bytes;
    std::string extension;  // with its dot: ".png", ".woff2"
};

/// A picture as the archive stores it: raster bytes as they are, an SVG drawn as a
/// PNG. Opened on its own, an SVG file is a document that runs its scripts and loads
/// its references; drawn, it is pixels. Throws std::runtime_error saying what the
/// bytes are when they are not a picture a browser shows, or the SVG cannot be drawn.
StoredFile stored_picture(std::string_view bytes, std::string_view reported_type);

/// The extension of a font file (".woff2", ".woff", ".ttf", ".otf", ".ttc", ".eot")
/// by its signature; empty when the bytes are no font.
std::string font_extension(std::string_view bytes);

/// Whether an href (as the copy holds it) is one of `stored_hrefs` and names a file
/// under `session_dir` that is a raster picture: the addresses an object or embed of
/// the copy may keep. Each file is read at most once.
std::function<bool(std::string_view)> stored_raster_picture_check(const std::filesystem::path& session_dir,
                                                                  std::set<std::string> stored_hrefs);

}  // namespace tkv::offline
