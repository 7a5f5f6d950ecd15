#pragma once
// Finding the programs behind a browser session: Node, the bridge script and Chromium.
#include <filesystem>
#include <string>

namespace tkv::browser {

/// The Chromium program: `setting` when not empty, else $TKV_CHROMIUM, else the
/// first of chromium, chromium-browser, google-chrome on PATH. Throws UserError.
std::filesystem::path find_chromium(const std::filesystem::path& setting);
/// Node.js: `setting`, else $TKV_NODE, else the one installed with this program
/// (<prefix>/share/kestrune-web-archive/node/bin/node), else the checkout's own that
/// scripts/setup fetches where the system's is too old, else node on PATH. Throws UserError.
std::filesystem::path find_node(const std::filesystem::path& setting);
/// The bridge script: $TKV_BRIDGE_SCRIPT, else the one installed beside this program
/// (<prefix>/share/kestrune-web-archive/bridge), else the one of the source tree it
/// was built from. Throws EngineError when it or the playwright-core package beside it is missing.
std::filesystem::path find_bridge_script();

/// True when another running Chromium holds the profile's lock. A stale lock
/// left by a killed browser does not count, nor one whose process number now
/// belongs to a program that is no browser.
bool profile_in_use(const std::filesystem::path& profile_dir);

}  // namespace tkv::browser
