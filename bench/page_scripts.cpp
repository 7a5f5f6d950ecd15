// `rich-content-script`: prints the page script that collects a screen's rich
// content, as the capture sends it, so bench/collect_profile.js can profile it.
#include <cstdio>
#include <string>

#include "bench_commands.hpp"
#include "content/content_scripts.hpp"

namespace tkv::bench {

namespace {
int print_rich_content_script(const std::vector<std::string>& args) {
    if (!args.empty()) return 2;
    const std::string& script = content::rich_docx_content_js();
    std::fwrite(script.data(), 1, script.size(), stdout);
    return 0;
}
}  // namespace

Command rich_content_script_bench_command() {
    return {"rich-content-script", "", print_rich_content_script};
}

}  // namespace tkv::bench
