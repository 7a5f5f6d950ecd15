#pragma once
// The web, local HTML and resume run: the snapshot handed to the capture engine.
#include "ui/services.hpp"

namespace tkv::ui {

/// Runs one capture on the calling thread and returns the last-run fields.
/// Throws app::ArchiveCancelled or the engine's error.
LastRun run_web_archive(const CaptureSettingsSnapshot& snapshot, const std::filesystem::path& settings_path,
                        const RunHooks& hooks);

}  // namespace tkv::ui
