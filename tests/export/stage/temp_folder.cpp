/*
 * Makes a uniquely named folder under the system's temporary directory, fills it with files on
 * request and deletes the whole tree when the object is destroyed.
 */
#include "export/stage/temp_folder.hpp"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace tkv::testing {
namespace fs = std::filesystem;

StageTempFolder::StageTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tkv-stage-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

StageTempFolder::~StageTempFolder() {
    std::error_code ec;
    // The error_code overload reports a failed removal instead of throwing out of the destructor.
    fs::remove_all(path_, ec);
}

fs::path StageTempFolder::file(const fs::path& relative, std::string_view content) const {
    const fs::path target = path_ / relative;
    fs::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << content;
    return target;
}

}  // namespace tkv::testing
