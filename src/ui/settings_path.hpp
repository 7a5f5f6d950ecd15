#pragma once
// Where the window keeps its settings file.
#include <filesystem>

namespace tkv::ui {

/// Kestrune/TKV/tkv_settings.json under the per-user application-data folder:
/// $LOCALAPPDATA when it is set and not empty, else the XDG data folder.
std::filesystem::path settings_path();

}  // namespace tkv::ui
