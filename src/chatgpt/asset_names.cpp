/*
 * Splits the names of ZIP members and stored files into parts and translates between suffixes and
 * MIME types by scanning one constant table. The suffix and the stem both start from the final
 * component, and the stem is cut by the suffix's length, so stem plus suffix gives the final
 * component back. The MIME lookups lower-case their input to match the table and answer an unknown
 * value with empty text, which extract_asset tests before it turns to the next fallback.
 */
#include "chatgpt/asset_names.hpp"

#include <array>
#include <utility>

#include "support/base/text.hpp"

namespace tkv::chatgpt {
namespace {

// Suffix and type pairs; the first suffix listed for a type is the one a type maps to.
constexpr std::array<std::pair<std::string_view, std::string_view>, 44> kMimeTable = {{
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".jpe", "image/jpeg"},
    {".gif", "image/gif"},
    {".webp", "image/webp"},
    {".bmp", "image/bmp"},
    {".tif", "image/tiff"},
    {".tiff", "image/tiff"},
    {".svg", "image/svg+xml"},
    {".ico", "image/vnd.microsoft.icon"},
    {".heic", "image/heic"},
    {".avif", "image/avif"},
    {".bin", "application/octet-stream"},
    {".pdf", "application/pdf"},
    {".json", "application/json"},
    {".zip", "application/zip"},
    {".gz", "application/gzip"},
    {".tar", "application/x-tar"},
    {".js", "text/javascript"},
    {".xml", "text/xml"},
    {".txt", "text/plain"},
    {".text", "text/plain"},
    {".log", "text/plain"},
    {".csv", "text/csv"},
    {".tsv", "text/tab-separated-values"},
    {".html", "text/html"},
    {".htm", "text/html"},
    {".css", "text/css"},
    {".md", "text/markdown"},
    {".py", "text/x-python"},
    {".c", "text/x-c"},
    {".rtf", "application/rtf"},
    {".doc", "application/msword"},
    {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {".xls", "application/vnd.ms-excel"},
    {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {".ppt", "application/vnd.ms-powerpoint"},
    {".pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {".odt", "application/vnd.oasis.opendocument.text"},
    {".mp3", "audio/mpeg"},
    {".wav", "audio/x-wav"},
    {".mp4", "video/mp4"},
    {".webm", "video/webm"},
}};

}  // namespace

std::string final_component(std::string_view name) {
    // A drive prefix needs no separator after it: "C:notes.txt" becomes "notes.txt". The bound
    // below 0x80 keeps the test to ASCII letters, whatever is_alpha says about higher byte values.
    if (name.size() >= 2 && name[1] == ':' && text::is_alpha(static_cast<unsigned char>(name[0])) &&
        static_cast<unsigned char>(name[0]) < 0x80)
        name.remove_prefix(2);
    // Both separators count on each platform. A name that ends in one, such as "images/", has an
    // empty final component.
    const std::size_t slash = name.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

std::string name_suffix(std::string_view name) {
    const std::string last = final_component(name);
    const std::size_t dot = last.rfind('.');
    // ".profile" and "notes." have no suffix, while "a.tar.gz" gives ".gz". A non-empty result
    // therefore holds the dot and at least one more character.
    if (dot == std::string::npos || dot == 0 || dot + 1 == last.size()) return "";
    return last.substr(dot);
}

std::string name_stem(std::string_view name) {
    const std::string last = final_component(name);
    // For "x/a.tar.gz" the final component has 8 bytes and the suffix 3, which leaves the 5 bytes
    // of "a.tar".
    return last.substr(0, last.size() - name_suffix(name).size());
}

bool is_image_extension(std::string_view suffix) {
    const std::string s = text::to_lower(suffix);
    // The dot is part of the comparison, so "png" is refused. The set is narrower than the image
    // types of the MIME table: ".svg" and ".tiff" are not in it.
    return s == ".png" || s == ".jpg" || s == ".jpeg" || s == ".gif" || s == ".webp" || s == ".bmp";
}

bool is_docx_image_extension(std::string_view suffix) {
    const std::string s = text::to_lower(suffix);
    return s == ".png" || s == ".jpg" || s == ".jpeg" || s == ".bmp";
}

std::string extension_for_mime(std::string_view mime_type) {
    const std::string type = text::ascii_lower(text::trim(mime_type));
    // The whole type has to match, parameters included: "text/plain; charset=utf-8" finds nothing.
    for (const auto& [suffix, mime] : kMimeTable)
        if (mime == type) return std::string(suffix);
    return "";
}

std::string mime_for_extension(std::string_view suffix) {
    const std::string s = text::ascii_lower(suffix);
    // Several suffixes share a type, so going there and back can change one: ".jpeg" gives
    // "image/jpeg", which gives ".jpg".
    for (const auto& [ext, mime] : kMimeTable)
        if (ext == s) return std::string(mime);
    return "";
}

}  // namespace tkv::chatgpt
