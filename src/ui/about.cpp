#include "ui/about.hpp"

#include "app/release_notes.hpp"

namespace tkv::ui {

void show_about_dialog(tk::Dialogs& dialogs, const tk::Widget& parent) {
    dialogs.message(tk::BoxKind::info, "About Kestrune Web Archive", app::get_release_summary_text(), parent);
}

void open_release_notes(tk::Dialogs& dialogs, const tk::Widget& parent,
                        const std::filesystem::path& program_folder,
                        const std::function<void(const std::filesystem::path&)>& open_path) {
    try {
        const auto path = app::save_release_notes_file(program_folder / app::release_notes_file_name());
        open_path(path);
    } catch (const std::exception& error) {
        dialogs.message(tk::BoxKind::error, "Release Notes Error",
                        std::string("Could not open release notes:\n") + error.what(), parent);
    }
}

}  // namespace tkv::ui
