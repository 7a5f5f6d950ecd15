#pragma once
// Everything the closing reports of the export stage read: the stage's paths and
// records as JSON, the final file list, and the page's title and address.
#include <filesystem>
#include <string>
#include <vector>

#include "export/stage/output_file_lists.hpp"
#include "export/stage/stage_paths.hpp"
#include "model/output_files.hpp"
#include "model/output_options.hpp"
#include "support/base/json.hpp"

namespace tkv::stage {

struct ReportFacts {
    StagePaths paths;
    ProducedPaths produced;
    std::vector<std::filesystem::path> image_paths;
    std::string url;        // the run's source URL
    std::string title;      // the live page's title when the report is built
    std::string final_url;  // the live page's URL when the report is built
    std::string created_at;
    OutputOptions options;
    Json capture_settings = Json::object();  // the stage's extended capture settings
    Json final_info = Json::object();        // ScrollInfo
    Json content_inventory = Json::object();
    Json offline_html_info = Json::object();
    Json ocr_info = Json::object();
    Json content_blocks = Json::object();  // ContentBlocksRecord
    Json content_analysis_info = Json::object();
    Json quality_report = Json::object();
    OutputFiles output_files;  // the final list
};

}  // namespace tkv::stage
