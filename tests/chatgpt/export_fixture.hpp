#pragma once
// Small export ZIPs written by the tests themselves, and the pictures they hold.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/base/json.hpp"
#include "support/docx/docx_testing.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::chatgpt::testing {

/// A fresh folder under the system's temporary folder, removed with the object.
using tkv::testing::TempFolder;

/// Writes a ZIP with the members in order (a name ending "/" is a folder entry),
/// compressed, or stored as they are when `store`.
void write_zip(const std::filesystem::path& zip,
               const std::vector<std::pair<std::string, std::string>>& members, bool store = false);

/// A ZIP whose conversations.json is `conversations` dumped, plus `assets`.
void write_export(const std::filesystem::path& zip, const Json& conversations,
                  const std::vector<std::pair<std::string, std::string>>& assets = {});

/// Encoded pictures of one colour.
std::string png_bytes(int width, int height);
std::string webp_bytes(int width, int height);
std::string gif_bytes(int width, int height);
std::string jpeg_bytes(int width, int height);

/// A message node: role, parts, parent and optional extra message keys.
Json node(const std::string& parent, const std::string& role, const Json& parts,
          const Json& extra = Json::object());

/// The text of a file; empty when it is missing.
std::string slurp(const std::filesystem::path& file);

using tkv::testing::docx_text;

/// A member of a ZIP file (for reading packages back).
std::string zip_member(const std::filesystem::path& zip, const std::string& name);

/// pdftotext's plain text of a PDF.
std::string pdf_text(const std::filesystem::path& pdf);

}  // namespace tkv::chatgpt::testing
