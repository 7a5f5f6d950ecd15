/*
 * Appends the fixed settings location to the per-user application-data folder on each call.
 */
#include "ui/settings_path.hpp"

#include "support/platform/folders.hpp"

namespace tkv::ui {

std::filesystem::path settings_path() {
    return platform::local_app_data_folder() / "Kestrune" / "TKV" / "tkv_settings.json";
}

}  // namespace tkv::ui
