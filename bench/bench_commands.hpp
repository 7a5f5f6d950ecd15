#pragma once
// The table of sub-commands of the measuring driver.
#include <functional>
#include <string>
#include <vector>

namespace tkv::bench {

struct Command {
    std::string name;
    std::string usage;
    std::function<int(const std::vector<std::string>& args)> run;
};

/// Every command the driver knows, in the order its usage lists them.
const std::vector<Command>& commands();

}  // namespace tkv::bench
