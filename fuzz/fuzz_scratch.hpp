#pragma once
// A scratch folder for fuzzers whose reader takes files: made once per process
// under the system's temporary folder and removed when the process ends.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tkv::fuzz {

class Scratch {
  public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tkv-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::filesystem::path& path() const { return path_; }

    /// An empty folder `name` inside the scratch folder (emptied when it exists).
    std::filesystem::path fresh(const std::string& name) const {
        const std::filesystem::path folder = path_ / name;
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder);
        return folder;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace tkv::fuzz
