/*
 * Works out per-user folders from environment variables, with fixed places as fallbacks, and tells
 * whether a display is configured. An empty variable counts as unset. Nothing is cached, and the
 * folders returned are not checked for existence.
 */
#include "support/platform/folders.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace tkv::platform {
namespace fs = std::filesystem;

namespace {
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}
}  // namespace

fs::path home_folder() {
    const std::string home = env("HOME");
    if (!home.empty()) return home;
    // Without HOME, the user's entry in the password database decides, then the working directory.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return fs::current_path();
}

fs::path expand_user(const fs::path& path) {
    const std::string s = path.string();
    if (s.empty() || s[0] != '~') return path;
    if (s.size() > 1 && s[1] != '/') return path;  // "~user" is left alone
    const fs::path home = home_folder();
    // "~" and "~/" give the home folder itself; "~/a" loses its first two characters and gives
    // home / "a".
    return s.size() <= 2 ? home : home / s.substr(2);
}

fs::path local_app_data_folder() {
    const std::string local = env("LOCALAPPDATA");
    if (!local.empty()) return local;
    const std::string xdg = env("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as it would depend on the working directory.
    if (!xdg.empty() && fs::path(xdg).is_absolute()) return xdg;
    return home_folder() / ".local" / "share";
}

fs::path documents_folder() {
    // user-dirs.dirs holds lines such as XDG_DOCUMENTS_DIR="$HOME/Dokumente".
    const std::string config = env("XDG_CONFIG_HOME");
    const fs::path dirs = (config.empty() ? home_folder() / ".config" : fs::path(config)) / "user-dirs.dirs";
    std::ifstream in(dirs);
    std::string line;
    // The first usable line wins; a missing file yields no lines and so leads to the fallback.
    while (std::getline(in, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=\"";
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (!value.empty() && value.back() == '"') value.pop_back();
        // With home /home/u, "$HOME/Dokumente" loses its five-character prefix and becomes
        // "/home/u/Dokumente".
        if (value.rfind("$HOME", 0) == 0) value = home_folder().string() + value.substr(5);
        // An entry equal to the home folder is how user-dirs.dirs marks a disabled folder, so it
        // is passed over.
        if (!value.empty() && fs::path(value).is_absolute() && fs::path(value) != home_folder()) return value;
    }
    return home_folder() / "Documents";
}

std::vector<fs::path> font_folders() {
    const std::string data = env("XDG_DATA_HOME");
    const fs::path user_data =
        !data.empty() && fs::path(data).is_absolute() ? fs::path(data) : home_folder() / ".local" / "share";
    return {user_data / "fonts", home_folder() / ".fonts", "/usr/local/share/fonts", "/usr/share/fonts"};
}

std::optional<fs::path> windows_fonts_folder() {
    const std::string windir = env("WINDIR");
    if (windir.empty()) return std::nullopt;
    return fs::path(windir) / "Fonts";
}

bool has_display() {
    return !env("DISPLAY").empty() || !env("WAYLAND_DISPLAY").empty();
}

}  // namespace tkv::platform
