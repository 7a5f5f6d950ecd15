#pragma once
// The ChatGPT export ZIP run: one conversation exported into its own folder,
// optionally followed by OCR of its images, recorded in its manifest.
#include <filesystem>
#include <string>
#include <vector>

#include "ui/services.hpp"

namespace tkv::ui {

/// "chatgpt_zip_" + local stamp "%Y%m%d-%H%M%S" + "_" + the safe form of the first
/// non-empty of the archive title, the list title and "conversation_NNN".
std::string zip_run_folder_name(const std::string& archive_title, const std::string& list_title,
                                long long index, const std::string& stamp);

/// Creates a new folder `name` in `parent` (and the missing parents): "_2", "_3", ...
/// is added when the name is taken, so a run never shares another run's folder.
/// The name is first cut to fit a file-system name with room for that suffix.
std::filesystem::path create_run_folder(const std::filesystem::path& parent, const std::string& name);

/// The pictures below `images` that OCR reads: every image except the PNG copies
/// made for the Word document (".docx.png"), which would repeat their original.
std::vector<std::filesystem::path> ocr_image_files(const std::filesystem::path& images);

/// The list title of the conversation with this index, "" when none matches.
std::string list_title_for(const std::vector<ConversationSummary>& rows, long long index);

/// Adds `outputs.ocr` and a top-level `ocr` record to the folder's manifest.
void add_ocr_to_manifest(const std::filesystem::path& manifest_path, const Json& ocr_record);

/// The conversations of an export ZIP, as the list shows them.
std::vector<ConversationSummary> list_zip_conversations(const std::filesystem::path& zip_path);
/// Runs the import on the calling thread. Throws app::ArchiveCancelled at its
/// check points, or the importer's error.
LastRun run_zip_archive(const CaptureSettingsSnapshot& snapshot, const std::vector<ConversationSummary>& rows,
                        const RunHooks& hooks);

}  // namespace tkv::ui
