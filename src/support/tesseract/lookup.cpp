#include "support/tesseract/lookup.hpp"

#include <system_error>
#include <vector>

#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "support/platform/this_process.hpp"

namespace tkv::tesseract {

namespace fs = std::filesystem;

namespace {
// Folder and file name of a copy shipped next to our own executable.
constexpr const char* kLocalFolder = "tesseract";
constexpr const char* kLocalProgram = "tesseract";
constexpr const char* kBareName = "tesseract";

bool is_existing_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}
}  // namespace

LookupPlaces current_lookup_places() {
    LookupPlaces places;
    if (const fs::path self = platform::executable_path(); !self.empty())
        places.program_folder = self.parent_path();
    places.environment_command = platform::environment_value("TESSERACT_CMD");
    return places;
}

std::string find_tesseract_command(std::string_view custom_command) {
    return find_tesseract_command(custom_command, current_lookup_places());
}

std::string find_tesseract_command(std::string_view custom_command, const LookupPlaces& places) {
    const std::string configured = text::trim(custom_command);
    const std::string environment = text::trim(places.environment_command);
    if (!places.program_folder.empty()) {
        const fs::path local = places.program_folder / kLocalFolder / kLocalProgram;
        std::error_code ec;
        if (fs::exists(local, ec)) return path_to_utf8(local);
    }
    std::vector<std::string> candidates;
    if (!configured.empty()) candidates.push_back(configured);
    if (!environment.empty()) candidates.push_back(environment);
    candidates.emplace_back(kBareName);
    for (const auto& candidate : candidates) {
        const fs::path path = path_from_utf8(candidate);
        if (!path.is_absolute()) return candidate;
        if (is_existing_file(path)) return path_to_utf8(path.lexically_normal());
    }
    return kBareName;
}

}  // namespace tkv::tesseract
