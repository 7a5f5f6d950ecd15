#pragma once
// A temporary folder for one test, removed with everything in it.
#include <filesystem>
#include <string_view>

namespace tkv::testing {

class StageTempFolder {
  public:
    StageTempFolder();
    ~StageTempFolder();
    StageTempFolder(const StageTempFolder&) = delete;
    StageTempFolder& operator=(const StageTempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    /// Writes `content` to `relative` below the folder, creating folders.
    std::filesystem::path file(const std::filesystem::path& relative, std::string_view content) const;

  private:
    std::filesystem::path path_;
};

}  // namespace tkv::testing
