#include "bench_commands.hpp"

#include <cstdio>
#include <string>

#include "support/base/json.hpp"
#include "support/base/text.hpp"

namespace tkv::bench {

namespace {
// Measures the JSON reader on a file: the baseline that record readers are compared with.
int parse_json_file(const std::vector<std::string>& args) {
    if (args.size() != 1) return 2;
    const auto value = read_json_file(args[0]);
    std::printf("%zu\n", value.size());
    return 0;
}
}  // namespace

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"parse-json", "FILE", parse_json_file},
        capture_bench_command(),
        chatgpt_bench_command(),
        docx_bench_command(),
        ocr_bench_command(),
        ocr_ratio_bench_command(),
        content_merge_bench_command(),
        image_docx_bench_command(),
        rich_content_script_bench_command(),
        content_collect_bench_command(),
    };
    return table;
}

}  // namespace tkv::bench
