#include "ui/services.hpp"

#include "support/platform/folders.hpp"
#include "support/platform/open.hpp"
#include "ui/web_run.hpp"
#include "ui/zip_run.hpp"

namespace tkv::ui {

Services default_services() {
    Services services;
    services.settings_path = platform::local_app_data_folder() / "Kestrune" / "TKV" / "tkv_settings.json";
    services.open_path = platform::open_path;
    services.release_notes_folder = services.settings_path.parent_path();
    services.run_web_archive = [path = services.settings_path](const CaptureSettingsSnapshot& snapshot,
                                                               const RunHooks& hooks) {
        return run_web_archive(snapshot, path, hooks);
    };
    services.list_conversations = list_zip_conversations;
    services.run_zip_archive = run_zip_archive;
    return services;
}

}  // namespace tkv::ui
