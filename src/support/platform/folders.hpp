#pragma once
// The user's folders as this operating system defines them.
#include <filesystem>

namespace tkv::platform {

/// The home folder: $HOME, else the password database entry.
std::filesystem::path home_folder();
/// Per-user application data: $LOCALAPPDATA when set and not empty, else the XDG
/// data folder ($XDG_DATA_HOME, else ~/.local/share).
std::filesystem::path local_app_data_folder();
/// The user's documents folder: the XDG documents folder when configured, else ~/Documents.
std::filesystem::path documents_folder();
/// True when a graphical display can be opened ($DISPLAY or $WAYLAND_DISPLAY set).
bool has_display();

}  // namespace tkv::platform
