#pragma once
// The About box and the release-notes file.
#include <filesystem>
#include <functional>

#include "support/tk/dialogs.hpp"

namespace tkv::ui {

/// The window title: name, " - ", version, a blank and the build type.
std::string window_title();

/// Shows the release summary in an information box titled "About Kestrune Web Archive".
void show_about_dialog(tk::Dialogs& dialogs, const tk::Widget& parent);

/// Writes the release summary to the release-notes file in `program_folder` and
/// opens it; any failure shows "Release Notes Error".
void open_release_notes(tk::Dialogs& dialogs, const tk::Widget& parent,
                        const std::filesystem::path& program_folder,
                        const std::function<void(const std::filesystem::path&)>& open_path);

}  // namespace tkv::ui
