#include "offline/local_resources.hpp"

#include <set>
#include <system_error>

#include "offline/asset_names.hpp"
#include "offline/css_file_loads.hpp"
#include "offline/offline_scripts.hpp"
#include "offline/pictures.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"

namespace tkv::offline {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kWarningPartChars = 240;

Json strings_to_json(const std::vector<std::string>& list) {
    Json out = Json::array();
    for (const auto& item : list) out.push_back(item);
    return out;
}

// The relative path of `path` below `root`, or none when it lies outside or is the root.
std::optional<fs::path> relative_inside(const fs::path& root, const fs::path& path) {
    if (!is_within(root, path)) return std::nullopt;
    const auto relative = path.lexically_relative(root);
    if (relative.empty() || relative == ".") return std::nullopt;
    return relative;
}

// Names that a browser opens as text or media whatever the bytes hold; any other
// name may be read as a document that runs (a page, an SVG, a file it sniffs).
constexpr std::string_view kPassiveExtensions[] = {".css", ".txt", ".vtt", ".mp4", ".m4a", ".webm",
                                                   ".ogg", ".ogv", ".oga", ".mp3", ".wav", ".flac"};

// What a companion folder holds that the archive leaves out: files that could run
// the page's code when opened from the archive (scripts, pages, SVG documents).
struct LeftOut {
    long long active_files = 0;
    std::vector<std::string> svg_files;  // pictures, so their loss is said
};

bool passive_companion(const fs::path& file, LeftOut& left_out) {
    const std::string bytes = read_file(file);
    switch (picture_kind(bytes)) {
        case PictureKind::raster:
            return true;
        case PictureKind::vector:
            left_out.svg_files.push_back(path_to_utf8(file));
            return false;
        case PictureKind::none:
            break;
    }
    const std::string extension = text::ascii_lower(path_to_utf8(file.extension()));
    for (std::string_view passive : kPassiveExtensions)
        if (extension == passive) return true;
    if (!font_extension(bytes).empty()) return true;
    ++left_out.active_files;
    return false;
}

// Copies one file with its time and permissions, replacing a file of that name;
// false, and nothing copied, for a file that could run when opened (see LeftOut).
// A style sheet loses what would load from outside the archive `session_dir`.
bool copy_one_file(const fs::path& from, const fs::path& to, const fs::path& session_dir, LeftOut& left_out) {
    if (!passive_companion(from, left_out)) return false;
    fs::create_directories(to.parent_path());
    if (text::ascii_lower(path_to_utf8(to.extension())) == ".css")
        write_file_atomic(
            to, without_outside_loads(read_file(from), to.parent_path().lexically_relative(session_dir)));
    else
        copy_file_atomic(from, to);
    fs::permissions(to, fs::status(from).permissions());
    fs::last_write_time(to, fs::last_write_time(from));
    return true;
}

// Copies the folder `from` into `to`, merging with what is there. Entries whose
// resolved location leaves `root` (links out of the page's folder) and the
// archive folder being written are passed over.
void copy_folder(const fs::path& root, const fs::path& from, const fs::path& to, const fs::path& archive,
                 const fs::path& session_dir, LeftOut& left_out) {
    fs::create_directories(to);
    for (auto it = fs::recursive_directory_iterator(from, fs::directory_options::none);
         it != fs::recursive_directory_iterator(); ++it) {
        const auto& entry = *it;
        const fs::path resolved = fs::weakly_canonical(entry.path());
        if (!is_within(root, resolved) || is_within(archive, resolved)) {
            if (entry.is_directory()) it.disable_recursion_pending();
            continue;
        }
        const fs::path target = to / entry.path().lexically_relative(from);
        if (entry.is_directory()) {
            fs::create_directories(target);
        } else if (entry.is_regular_file()) {
            copy_one_file(entry.path(), target, session_dir, left_out);
        }
    }
}

long long count_files(const fs::path& folder) {
    long long count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) ++count;
    return count;
}

}  // namespace

Json to_json(const LocalResourceInfo& info) {
    Json out = Json::object();
    out["status"] = info.status;
    out["source_type"] = info.source_type;
    out["assets_local_source_dir"] =
        info.assets_local_source_dir ? Json(path_to_utf8(*info.assets_local_source_dir)) : Json();
    out["discovered_local_resource_references"] = info.discovered_local_resource_references;
    out["localized_local_resource_links"] = info.localized_local_resource_links;
    out["copied_resource_roots"] = strings_to_json(info.copied_resource_roots);
    out["copied_file_count"] = info.copied_file_count;
    out["resource_mapping"] = info.resource_mapping;
    out["warnings"] = strings_to_json(info.warnings);
    if (info.source_document) out["source_document"] = path_to_utf8(*info.source_document);
    return out;
}

LocalResourceInfo copy_local_page_resource_assets(const browser::Page& page, const fs::path& session_dir,
                                                  const Log& log) {
    const fs::path target_root = session_dir / "assets" / "local_source";
    LocalResourceInfo out;
    const auto page_path = file_url_to_local_path(page.info().url);
    if (!page_path) return out;

    const fs::path document = fs::weakly_canonical(fs::absolute(*page_path));
    const fs::path source_root = document.parent_path();
    const fs::path archive = fs::weakly_canonical(fs::absolute(session_dir));
    out.source_type = "local_html";
    out.source_document = document;

    Json references;
    try {
        references = page.evaluate(collect_local_resource_links_js());
    } catch (const std::exception& error) {
        out.status = "warning";
        out.warnings.push_back(std::string("Could not collect local resource references: ") + error.what());
        return out;
    }
    if (!references.is_array()) references = Json::array();

    std::set<std::string> copied_keys;
    LeftOut left_out;
    for (const auto& reference : references) {
        if (!reference.is_object()) continue;
        const std::string raw = text::trim(json_string(reference, "raw_url"));
        const std::string resolved_url = text::trim(json_string(reference, "resolved_url"));
        const auto path = file_url_to_local_path(resolved_url);
        if (!path) continue;
        std::error_code error;
        const fs::path resolved = fs::weakly_canonical(fs::absolute(*path), error);
        if (error) continue;
        const auto relative = relative_inside(source_root, resolved);
        if (!relative || !fs::exists(resolved, error)) continue;
        ++out.discovered_local_resource_references;

        const fs::path entry = *relative->begin();
        const fs::path source = source_root / entry;
        const fs::path target = target_root / entry;
        try {
            // Linux names are case-sensitive: two entries differing in case are two entries.
            const std::string key = path_to_utf8(fs::weakly_canonical(source));
            if (!copied_keys.contains(key)) {
                create_folders(target_root);
                long long count = 0;
                if (fs::is_directory(source)) {
                    copy_folder(source_root, source, target, archive, session_dir, left_out);
                    count = fs::exists(target) ? count_files(target) : 0;
                } else {
                    count = copy_one_file(source, target, session_dir, left_out) ? 1 : 0;
                }
                out.copied_file_count += count;
                out.copied_resource_roots.push_back(entry.generic_string());
                copied_keys.insert(key);
            }
            const std::string href = local_archive_href(relative->generic_string());
            if (!raw.empty()) out.resource_mapping[raw] = href;
            if (!resolved_url.empty()) out.resource_mapping[resolved_url] = href;
            ++out.localized_local_resource_links;
        } catch (const WriteError&) {
            throw;  // what cannot be stored ends the run; a resume finishes it
        } catch (const std::exception& failure) {
            out.warnings.push_back("Could not copy local resource " +
                                   text::take(path_to_utf8(resolved), kWarningPartChars) + ": " +
                                   text::take(failure.what(), kWarningPartChars));
        }
    }

    for (const std::string& svg : left_out.svg_files)
        out.warnings.push_back(
            "Local SVG picture not copied, since opened from the archive it could run the "
            "page's code: " +
            text::take(svg, kWarningPartChars));
    // A failed copy is reported as a warning even when nothing else was copied.
    if (!out.copied_resource_roots.empty())
        out.assets_local_source_dir = fs::weakly_canonical(fs::absolute(target_root));
    if (!out.warnings.empty())
        out.status = "warning";
    else
        out.status = out.copied_resource_roots.empty() ? "no_local_resources_found" : "created";
    log.line("");
    log.info("Local HTML companion resources:");
    log.line(std::string(kLogDetailIndent) + "status=" + out.status);
    log.line(std::string(kLogDetailIndent) +
             "resource roots copied=" + std::to_string(out.copied_resource_roots.size()));
    log.line(std::string(kLogDetailIndent) +
             "resource files copied=" + std::to_string(out.copied_file_count));
    log.line(std::string(kLogDetailIndent) +
             "HTML resource links localized=" + std::to_string(out.localized_local_resource_links));
    if (left_out.active_files > 0)
        log.line(std::string(kLogDetailIndent) +
                 "files that could run when opened, not copied=" + std::to_string(left_out.active_files));
    return out;
}

}  // namespace tkv::offline
