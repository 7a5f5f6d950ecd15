#pragma once
// Names of ZIP members and stored files: final component, suffix and stem, the two
// image suffix sets, and the MIME table that maps types and suffixes both ways.
#include <string>
#include <string_view>

namespace tkv::chatgpt {

/// The text after the last "/" or "\" (a leading drive letter and colon dropped first).
std::string final_component(std::string_view name);
/// The final component's part from its last "." on, when that dot is neither its first
/// nor its last character; otherwise the empty text.
std::string name_suffix(std::string_view name);
/// The final component without its suffix.
std::string name_stem(std::string_view name);

/// True when the lower-cased suffix is one of ".png", ".jpg", ".jpeg", ".gif", ".webp", ".bmp".
bool is_image_extension(std::string_view suffix);
/// True when the lower-cased suffix is one the Word document embeds unchanged: ".png", ".jpg", ".jpeg",
/// ".bmp".
bool is_docx_image_extension(std::string_view suffix);

/// The usual suffix of a MIME type (".png" for "image/png"), or the empty text.
std::string extension_for_mime(std::string_view mime_type);
/// The MIME type of a suffix, compared without regard to case, or the empty text.
std::string mime_for_extension(std::string_view suffix);

}  // namespace tkv::chatgpt
