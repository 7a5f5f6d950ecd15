#pragma once
// One conversation exported from the window: a new folder of its own, named by
// the time and the title, and the OCR of its pictures recorded in its manifest.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/base/json.hpp"
#include "support/base/log.hpp"

namespace tkv::chatgpt {

/// A folder name from a title: unsafe runs become "_", at most 90 characters,
/// no blanks, dots or underscores at the ends; `fallback` when nothing is left.
std::string safe_output_name(std::string_view value, std::string_view fallback = "conversation");

/// "chatgpt_zip_" + `stamp` + "_" + the safe form of the first non-empty of the
/// archive title, the list title and "conversation_NNN".
std::string single_export_folder_name(const std::string& archive_title, const std::string& list_title,
                                      long long index, const std::string& stamp);

/// Creates a new folder `name` in `parent` (and the missing parents): "_2", "_3", ...
/// is added when the name is taken, so an export never shares another's folder.
/// The name is first cut to fit a file-system name with room for that suffix.
/// Throws FileError when no folder can be made.
std::filesystem::path create_single_export_folder(const std::filesystem::path& parent,
                                                  const std::string& name);

/// The pictures below `images` that OCR reads: every image except the PNG copies
/// made for the Word document (".docx.png"), which would repeat their original.
std::vector<std::filesystem::path> ocr_image_files(const std::filesystem::path& images);

/// Adds `outputs.ocr` and a top-level `ocr` record, as the last key, to the folder's
/// manifest. Throws what reading, parsing or writing the manifest throws.
void add_ocr_to_manifest(const std::filesystem::path& manifest_path, const Json& ocr_record);

/// The OCR of an exported conversation's pictures.
struct PictureOcrJob {
    std::filesystem::path folder;    // the conversation's export folder
    std::filesystem::path zip_path;  // the export ZIP it came from, named in the text file
    std::string title;               // the archive title; empty: `list_title`
    std::string list_title;          // empty too: a generic title
    long long index = 0;             // the conversation's index in the ZIP
    Log log;
    /// Called before the reading and after it; what it throws passes unchanged.
    std::function<void()> check_stop = [] {};
};

/// Reads the stored pictures into Archive_OCR.txt and records the result in the
/// folder's manifest when there is one. Returns the OCR status word; any failure
/// other than what `check_stop` throws is logged and gives "error", so that the
/// conversation's own files stay a success. A manifest that cannot be updated is
/// logged and leaves the status as it was.
std::string ocr_exported_pictures(const PictureOcrJob& job);

}  // namespace tkv::chatgpt
