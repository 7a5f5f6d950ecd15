#pragma once
// The ChatGPT export ZIP run of the window: the importer's single export, with the
// run's log, cancel checks and the record of what it wrote.
#include <filesystem>
#include <string>
#include <vector>

#include "ui/services.hpp"

namespace tkv::ui {

/// The list title of the conversation with this index, "" when none matches.
std::string list_title_for(const std::vector<ConversationSummary>& rows, long long index);

/// The conversations of an export ZIP, as the list shows them.
std::vector<ConversationSummary> list_zip_conversations(const std::filesystem::path& zip_path);
/// Runs the import on the calling thread. Throws app::ArchiveCancelled at its
/// check points, or the importer's error.
LastRun run_zip_archive(const CaptureSettingsSnapshot& snapshot, const std::vector<ConversationSummary>& rows,
                        const RunHooks& hooks);

}  // namespace tkv::ui
