#pragma once
// The check of a finished archive folder: every listed file exists and is not
// empty, and the screenshots are in place. Printed only; it fails nothing.
#include <filesystem>
#include <string>
#include <vector>

#include "model/output_files.hpp"
#include "support/base/json.hpp"
#include "support/base/log.hpp"

namespace tkv::stage {

struct IntegrityItem {
    std::string label;
    bool ok = false;
    std::string detail;
};

struct IntegrityCheck {
    std::vector<IntegrityItem> checks;  // in the order the checks ran
    bool ok() const;                    // every item passed
    std::string status() const { return ok() ? "ok" : "warning"; }
};

/// {"status", "ok", "checks": [{"label", "ok", "detail"}...]}.
Json to_json(const IntegrityCheck& check);

/// One item per entry of `output_files` in its order (a label without a path passes
/// only for "effective_settings"; a file must hold at least one byte; a folder
/// passes), then "visual_pages_dir", "visual_pages_count" and "visual_page_files"
/// (existence of every screenshot; the first five missing named). Reads the file
/// system only; errors other than a missing path propagate.
IntegrityCheck verify_archive_outputs(const OutputFiles& output_files,
                                      const std::vector<std::filesystem::path>& image_paths,
                                      const std::filesystem::path& session_dir);

/// An empty line, "[CHECK] Archive output integrity:", "  STATUS: <status>" and
/// "  [OK] label: detail" / "  [WARN] label: detail" per item.
void print_archive_output_check(const IntegrityCheck& check, const Log& log);

}  // namespace tkv::stage
