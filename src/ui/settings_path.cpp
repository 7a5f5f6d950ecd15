#include "ui/settings_path.hpp"

#include <cstdlib>

#include "support/base/files.hpp"
#include "support/platform/folders.hpp"

namespace tkv::ui {

std::filesystem::path settings_path() {
    const char* local = std::getenv("LOCALAPPDATA");
    const std::filesystem::path base = local ? path_from_utf8(local) : platform::home_folder();
    return base / "Kestrune" / "TKV" / "tkv_settings.json";
}

}  // namespace tkv::ui
