#pragma once
// The About box and the release-notes file.
#include <filesystem>
#include <functional>

#include "support/tk/dialogs.hpp"

namespace tkv::ui {

/// The window title: name, " - ", version, a blank and the build type.
std::string window_title();

/// Shows the About box "About Kestrune Web Archive" modally over `parent`: the
/// whole release summary in a read-only text that fits the screen and scrolls
/// when the screen is too short for it, closed with OK; returns when it closes.
void show_about_dialog(const tk::Widget& parent);

/// Writes the release summary to the release-notes file in `folder` (made when
/// missing) and opens it; any failure shows "Release Notes Error".
void open_release_notes(tk::Dialogs& dialogs, const tk::Widget& parent, const std::filesystem::path& folder,
                        const std::function<void(const std::filesystem::path&)>& open_path);

}  // namespace tkv::ui
