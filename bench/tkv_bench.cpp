// The measuring driver behind scripts/bench: one sub-command a measured job.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bench_commands.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty()) {
        for (const auto& command : tkv::bench::commands()) {
            if (command.name == args[0]) return command.run({args.begin() + 1, args.end()});
        }
    }
    std::fprintf(stderr, "usage: tkv_bench COMMAND [ARGUMENTS]\ncommands:\n");
    for (const auto& command : tkv::bench::commands())
        std::fprintf(stderr, "  %s %s\n", command.name.c_str(), command.usage.c_str());
    return 2;
}
