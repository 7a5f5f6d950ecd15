// The importer's program: hands its arguments to the command and exits with its status.
#include <iostream>
#include <string>
#include <vector>

#include "chatgpt/import_command.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return tkv::chatgpt::run_import_command(args, std::cout, std::cerr);
}
