/*
 * Holds the release record as built-in text, lays it out as a plain-text summary and saves that
 * summary to a file. The layout takes the first entry of release_history() as the current release
 * and the rest as earlier ones, so the list must never be empty and its order matters. Saving
 * builds the same text afresh and leaves the replacing of an earlier file to write_file_atomic.
 */
#include "app/release_notes.hpp"

#include "app/app_info.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"

namespace tkv::app {
namespace fs = std::filesystem;

const std::vector<Release>& release_history() {
    // Built once, on the first call, and kept until the program ends, so callers may hold the
    // reference. A newer release goes in front of the older ones. The capture profile is plain
    // text that nothing here compares with the real default settings, so a change of those
    // defaults needs a change here as well. The designated initialisers must stay in the order in
    // which Release declares its fields.
    static const std::vector<Release> kHistory = {Release{
        .version = std::string(APP_VERSION),
        .status = "Stable",
        .summary = "Durable, readable archives of web pages and chat conversations: a screenshot PDF, "
                   "an offline HTML copy, Word and Markdown documents and optional OCR text, with "
                   "captures that can be resumed.",
        .capture_profile =
            {
                {"scroll_strategy", {"auto"}},
                {"image_format", {"png"}},
                {"crop", {"content"}},
                {"overlap_px", {"10"}},
                {"output_mode", {"customer"}},
                {"outputs", {"pdf", "docx", "html", "markdown"}},
            },
        .sections =
            {
                {"Capture:",
                 {"Automatic scroll strategy for chat timelines, ordinary web pages and pages that grow "
                  "while they are scrolled.",
                  "The entire content, or a chosen number of screens from the current position, upward "
                  "or downward, always stored in reading order.",
                  "Floating headers and overlays are hidden without changing the page layout.",
                  "A persistent browser profile keeps logins; manual start lets you open the target "
                  "page first."}},
                {"Archive outputs:",
                 {"Screenshot PDF with an optional cover page.",
                  "Offline HTML copy with its images, style sheets and fonts stored locally.",
                  "Word document with native equations, a structured Markdown archive and an HTML index "
                  "page.",
                  "Optional OCR text of the stored content images."}},
                {"Reliability:",
                 {"Progress is saved after every screen, so an interrupted archive can be resumed.",
                  "A quality report warns about a missing PDF or screenshot, an end of content that was "
                  "not reached and images that had not loaded."}},
                {"Other sources:",
                 {"ChatGPT data-export ZIP conversations are archived without a browser.",
                  "An image or screenshot becomes an editable Word document through reviewable OCR "
                  "regions."}},
            },
        .previous_release = "No earlier release is recorded.",
    }};
    return kHistory;
}

std::string get_release_summary_text() {
    const auto& history = release_history();
    // Calling front() on an empty list would be undefined; the one built-in entry guarantees a
    // first element.
    const Release& newest = history.front();
    std::vector<std::string> lines;
    lines.emplace_back(APP_NAME);
    lines.push_back("Version: " + std::string(APP_VERSION));
    if (!APP_BUILD_TYPE.empty()) lines.push_back("Build type: " + std::string(APP_BUILD_TYPE));
    lines.push_back("Primary mode: " + std::string(APP_PRIMARY_MODE));
    // An empty string in the list becomes a blank line when the lines are joined.
    lines.emplace_back();
    lines.push_back("Status: " + newest.status);
    lines.push_back(newest.summary);
    lines.emplace_back();
    lines.emplace_back("Stable capture profile:");
    // A setting with several values stays on one line, as in "- outputs: pdf, docx, html,
    // markdown".
    for (const auto& setting : newest.capture_profile)
        lines.push_back("- " + setting.name + ": " + text::join(setting.values, ", "));
    for (const auto& section : newest.sections) {
        // Skipped before the blank line and the title are added, so an empty section leaves no
        // trace in the text.
        if (section.items.empty()) continue;
        lines.emplace_back();
        lines.push_back(section.title);
        for (const auto& item : section.items) lines.push_back("- " + item);
    }
    lines.emplace_back();
    lines.emplace_back("Previous release:");
    lines.push_back("- " + newest.previous_release);
    lines.emplace_back();
    lines.emplace_back("Earlier checkpoints:");
    // Starts at 1 because entry 0 is the release described above; with a single entry the loop
    // adds nothing and the heading is the last line.
    for (std::size_t i = 1; i < history.size(); ++i)
        lines.push_back("- " + history[i].version + ": " + history[i].summary);
    return text::join(lines, "\n");
}

std::string release_notes_file_name() {
    return "TKV_RELEASE_NOTES_" + std::string(APP_VERSION) + "_" + text::to_upper(APP_BUILD_TYPE) + ".txt";
}

fs::path save_release_notes_file(const fs::path& output_path) {
    // The writer would create a missing folder; this file's callers rely on that being an error.
    const fs::path folder = output_path.has_parent_path() ? output_path.parent_path() : fs::path(".");
    std::error_code ec;
    // For a bare file name the folder checked is ".", since its parent path is empty. The error
    // code form makes a folder that cannot be examined count as missing, so that case ends in
    // FileError too.
    if (!fs::is_directory(folder, ec))
        throw FileError("Could not write the file " + output_path.string() + " (the folder does not exist).");
    // The joined summary has no final line end, so the one that closes the file is added here.
    write_file_atomic(output_path, get_release_summary_text() + "\n");
    return output_path;
}

}  // namespace tkv::app
