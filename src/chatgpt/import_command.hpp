#pragma once
// The importer's command line: list, export one or export all conversations of an
// export ZIP. Needs no display, browser or Node.
#include <ostream>
#include <string>
#include <vector>

namespace tkv::chatgpt {

/// Runs the command with `args` (program name excluded). Results go to `out`, one line
/// per print. Returns 0 on success, 2 after a usage error (usage and message on `err`),
/// and 1 when the work fails, with the error as one sentence on `err`.
int run_import_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tkv::chatgpt
