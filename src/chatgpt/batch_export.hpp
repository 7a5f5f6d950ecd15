#pragma once
// Index files of an export ZIP and the export of every conversation into a
// folder of its own. The conversation file is read from the ZIP once per batch.
#include <filesystem>
#include <string>
#include <vector>

#include "chatgpt/records.hpp"
#include "support/base/log.hpp"

namespace tkv::chatgpt {

/// One exported conversation of a batch, as export_all_manifest.json stores it.
struct ExportAllEntry {
    std::size_t index = 0;
    std::string title;
    std::string folder;  // the conversation folder, built from the output folder given
    std::size_t messages = 0;
    std::string error;  // why the conversation could not be exported; empty when it was
};

/// Writes ChatGPT_Export_Index.json and ChatGPT_Export_Index.html of `rows` into `output_dir`.
void write_index_files(const std::vector<ConversationListRow>& rows, const std::filesystem::path& output_dir);

/// Creates `output_dir`, lists the ZIP's conversations, writes both index files and
/// returns the rows. Errors of the listing pass unchanged (the folder stays).
std::vector<ConversationListRow> write_index(const std::filesystem::path& zip_path,
                                             const std::filesystem::path& output_dir);

/// The folder name of a conversation in a batch: "007_" and its file-name-safe title.
std::string batch_folder_name(const ConversationListRow& row);

/// Writes the index files, exports every conversation with all four renderings into
/// output_dir/conversations/<folder>, then export_all_manifest.json. A conversation
/// whose export fails keeps what was written of it, gets an entry with its `error`
/// (and in the manifest), and the batch goes on with the next one. Errors of the ZIP
/// or of its conversation file as a whole pass unchanged. `log` receives the
/// conversations' warnings.
std::vector<ExportAllEntry> export_all_conversations(const std::filesystem::path& zip_path,
                                                     const std::filesystem::path& output_dir,
                                                     bool include_hidden = false, const Log& log = {});

}  // namespace tkv::chatgpt
