#include "support/browser/browser_programs.hpp"

#include <system_error>

#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/numbers.hpp"
#include "support/platform/process.hpp"
#include "support/platform/this_process.hpp"

#ifndef TKV_BRIDGE_SCRIPT_PATH
#error "TKV_BRIDGE_SCRIPT_PATH must name the bridge script"
#endif
#ifndef TKV_BRIDGE_SCRIPT_FROM_PROGRAM
#error "TKV_BRIDGE_SCRIPT_FROM_PROGRAM must name the installed bridge script relative to the program's folder"
#endif
#ifndef TKV_NODE_FROM_PROGRAM
#error "TKV_NODE_FROM_PROGRAM must name the installed Node relative to the program's folder"
#endif
#ifndef TKV_CHECKOUT_NODE_PATH
#error "TKV_CHECKOUT_NODE_PATH must name the Node that scripts/setup may fetch for the checkout"
#endif

namespace tkv::browser {
namespace fs = std::filesystem;

namespace {
fs::path executable_or_throw(const fs::path& candidate, const std::string& what) {
    if (auto found = platform::find_program(candidate.string())) return *found;
    throw UserError("The " + what + " program " + candidate.string() + " was not found or cannot be run.");
}

// An installed program keeps the bridge (and, where the system's Node is too old,
// a Node of its own) in its prefix's data folder, found relative to the program.
fs::path beside_program(const fs::path& relative) {
    const fs::path self = platform::executable_path();
    if (self.empty()) return {};
    return (self.parent_path() / relative).lexically_normal();
}

// A program run from its build folder has no installed bridge and uses the script of
// the tree it was built from.
fs::path default_bridge_script() {
    fs::path installed = beside_program(TKV_BRIDGE_SCRIPT_FROM_PROGRAM);
    std::error_code ec;
    if (!installed.empty() && fs::is_regular_file(installed, ec)) return installed;
    return TKV_BRIDGE_SCRIPT_PATH;
}
}  // namespace

fs::path find_chromium(const fs::path& setting) {
    if (!setting.empty()) return executable_or_throw(setting, "Chromium");
    if (const auto named = platform::environment_value("TKV_CHROMIUM"); !named.empty())
        return executable_or_throw(named, "Chromium");
    for (const char* name : {"chromium", "chromium-browser", "google-chrome", "google-chrome-stable"}) {
        if (auto found = platform::find_program(name)) return *found;
    }
    throw UserError("Chromium was not found. Install Chromium or name its program in the settings.");
}

fs::path find_node(const fs::path& setting) {
    if (!setting.empty()) return executable_or_throw(setting, "Node.js");
    if (const auto named = platform::environment_value("TKV_NODE"); !named.empty())
        return executable_or_throw(named, "Node.js");
    if (const fs::path shipped = beside_program(TKV_NODE_FROM_PROGRAM); !shipped.empty()) {
        if (auto found = platform::find_program(shipped.string())) return *found;
    }
    // Where the system's Node is too old, scripts/setup fetched one for the checkout.
    if (auto found = platform::find_program(TKV_CHECKOUT_NODE_PATH)) return *found;
    if (auto found = platform::find_program("node")) return *found;
    throw UserError("Node.js was not found. Install Node.js 20 or newer to capture web pages.");
}

fs::path find_bridge_script() {
    fs::path script = platform::environment_value("TKV_BRIDGE_SCRIPT");
    if (script.empty()) script = default_bridge_script();
    std::error_code ec;
    if (!fs::is_regular_file(script, ec))
        throw EngineError("The browser bridge script " + script.string() + " is missing.");
    // Node resolves playwright-core from the script's folder upwards, as we do here.
    for (fs::path dir = script.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_regular_file(dir / "node_modules" / "playwright-core" / "package.json", ec)) return script;
        if (dir == dir.parent_path()) break;
    }
    throw EngineError(
        "The Node package playwright-core is not installed beside the browser bridge; run scripts/setup.");
}

bool profile_in_use(const fs::path& profile_dir) {
    // Chromium's lock is a symbolic link whose target reads "host-pid".
    std::error_code ec;
    const fs::path lock = profile_dir / "SingletonLock";
    if (!fs::is_symlink(fs::symlink_status(lock, ec))) return false;
    const std::string target = fs::read_symlink(lock, ec).string();
    if (ec) return false;
    const auto dash = target.rfind('-');
    if (dash == std::string::npos) return false;
    if (target.substr(0, dash) != platform::host_name()) return true;  // held from another machine
    const auto pid = numbers::parse_int(target.substr(dash + 1));
    if (!pid || *pid <= 0) return false;
    if (!platform::process_exists(*pid)) return false;
    // Process numbers are reused soon on a busy machine: a live process holds the
    // lock only when it is a browser too (Chromium itself judges a lock so).
    const fs::path program = platform::process_program(*pid);
    if (program.empty()) return true;  // another user's process, or one that cannot be told
    return program.filename().string().find("chrom") != std::string::npos;
}

}  // namespace tkv::browser
