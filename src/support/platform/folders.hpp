#pragma once
// The user's folders as this operating system defines them.
#include <filesystem>
#include <optional>
#include <vector>

namespace tkv::platform {

/// The home folder: $HOME, else the password database entry.
std::filesystem::path home_folder();
/// Expands a leading "~" or "~/" to the home folder; other paths ("~user" too) are
/// returned unchanged.
std::filesystem::path expand_user(const std::filesystem::path& path);
/// Per-user application data: $LOCALAPPDATA when set and not empty, else the XDG
/// data folder ($XDG_DATA_HOME, else ~/.local/share).
std::filesystem::path local_app_data_folder();
/// The user's documents folder: the XDG documents folder when configured, else ~/Documents.
std::filesystem::path documents_folder();
/// The folders that hold installed fonts, the user's own first: $XDG_DATA_HOME/fonts
/// (when absolute, else ~/.local/share/fonts), ~/.fonts, /usr/local/share/fonts, /usr/share/fonts.
std::vector<std::filesystem::path> font_folders();
/// The Fonts folder of the Windows folder that $WINDIR names, when it is set and
/// not empty; nullopt otherwise (this system has no Windows folder to assume).
std::optional<std::filesystem::path> windows_fonts_folder();
/// True when a graphical display can be opened ($DISPLAY or $WAYLAND_DISPLAY set).
bool has_display();

}  // namespace tkv::platform
