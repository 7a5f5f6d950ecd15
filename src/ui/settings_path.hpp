#pragma once
// Where the window keeps its settings file.
#include <filesystem>

namespace tkv::ui {

/// $LOCALAPPDATA/Kestrune/TKV/tkv_settings.json, or the same folders directly
/// under the home folder when the variable is not set at all (set but empty
/// gives the relative path "Kestrune/TKV/tkv_settings.json").
std::filesystem::path settings_path();

}  // namespace tkv::ui
