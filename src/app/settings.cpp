/*
 * Loads, checks and saves the user's settings as a JSON record. Reading starts from the defaults
 * and lets Overlay replace each field whose stored value is usable, so one bad entry does not cost
 * the others. Writing goes the other way, through value_of for each key of a given list. A new
 * setting needs both its line in settings_from_json and its branch in value_of, and the key lists
 * have a fixed length of 24 that must grow with it.
 */
#include "app/settings.hpp"

#include <string>

#include "support/base/checked_number.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "support/platform/folders.hpp"

namespace tkv::app {
namespace fs = std::filesystem;

namespace {

// Reads one stored key into `target` when it has the right kind; a wrong kind keeps the default.
class Overlay {
  public:
    // Only a reference is kept, so the record must outlive the Overlay.
    explicit Overlay(const Json& stored) : stored_(stored) {}

    bool has(std::string_view key) const { return stored_.contains(key); }

    // An empty string is accepted and replaces the target, unlike in folder().
    void text(std::string_view key, std::string& target) const {
        if (const Json* v = find(key); v && v->is_string()) target = v->get<std::string>();
    }
    void folder(std::string_view key, std::string& target) const {
        // Stays empty for a missing key or a wrong kind, so both are treated like a blank folder
        // and keep the default. Trimming serves the test alone; an accepted folder is stored with
        // its spaces.
        std::string value;
        if (const Json* v = find(key); v && v->is_string()) value = v->get<std::string>();
        // Only a blank folder falls back: no older built-in folder names exist.
        if (!text::trim(value).empty()) target = value;
    }
    void flag(std::string_view key, bool& target) const {
        if (const Json* v = find(key); v && v->is_boolean()) target = v->get<bool>();
    }
    void number(const WholeOption& option, int& target) const {
        const Json* v = find(option.key);
        // A number written with a fraction, even 3.0, is not of the integer kind and is ignored.
        if (!v || !v->is_number_integer()) return;
        if (const auto n = numbers::json_whole(*v, option.low, option.high)) target = static_cast<int>(*n);
    }
    // `parse` takes the stored word and returns an optional; a word it does not know gives none
    // and leaves the default in place.
    template <class E, class Parse>
    void word(std::string_view key, E& target, Parse parse) const {
        const Json* v = find(key);
        if (!v || !v->is_string()) return;
        if (const auto parsed = parse(v->get<std::string>())) target = *parsed;
    }

  private:
    // The pointer leads into the stored record and is null for a missing key, which spares the
    // readers a second lookup.
    const Json* find(std::string_view key) const {
        const auto it = stored_.find(key);
        return it == stored_.end() ? nullptr : &*it;
    }
    const Json& stored_;
};

// Enums are stored as their words, which the matching parsers in settings_from_json must accept,
// or a saved choice would fall back to its default on the next load. A key without a branch throws
// instead of being written with an empty value.
Json value_of(const Settings& s, std::string_view key) {
    if (key == "output_dir") return s.output_dir;
    if (key == "profile_dir") return s.profile_dir;
    if (key == "scroll_strategy") return to_text(s.scroll_strategy);
    if (key == "output_mode") return to_text(s.output_mode);
    if (key == "max_pages") return s.max_pages;
    if (key == "archive_entire_content") return s.archive_entire_content;
    if (key == "capture_safety_limit") return s.capture_safety_limit;
    if (key == "capture_direction") return to_text(s.capture_direction);
    if (key == "crop") return to_text(s.crop);
    if (key == "overlap_px") return s.overlap_px;
    if (key == "image_format") return to_text(s.image_format);
    if (key == "jpeg_quality") return s.jpeg_quality;
    if (key == "cover_page") return s.cover_page;
    if (key == "create_pdf") return s.create_pdf;
    if (key == "create_docx") return s.create_docx;
    if (key == "create_html") return s.create_html;
    if (key == "create_markdown") return s.create_markdown;
    if (key == "create_ocr") return s.create_ocr;
    if (key == "input_source") return to_text(s.input_source);
    if (key == "html_file") return s.html_file;
    if (key == "chatgpt_export_zip") return s.chatgpt_export_zip;
    if (key == "chatgpt_conversation") return s.chatgpt_conversation;
    if (key == "resume_enabled") return s.resume_enabled;
    if (key == "resume_folder") return s.resume_folder;
    throw std::logic_error("Unknown settings key " + std::string(key));
}

std::string settings_text(const Settings& settings, const std::array<std::string_view, 24>& order) {
    // The file ends at its closing brace, without a line end.
    return dump_json(settings_to_json(settings, order));
}

}  // namespace

// These words are what the settings file stores, so they must stay in step with
// input_source_from_text. WebUrl shares the final return with any value outside the enum.
std::string_view to_text(InputSource source) {
    switch (source) {
        case InputSource::LocalHtml:
            return "local_html";
        case InputSource::ChatgptZip:
            return "chatgpt_zip";
        case InputSource::WebUrl:
            break;
    }
    return "web_url";
}

// The match is exact: "Web_URL" or a word with spaces gives nullopt, and the loader then keeps its
// default.
std::optional<InputSource> input_source_from_text(std::string_view word) {
    if (word == "web_url") return InputSource::WebUrl;
    if (word == "local_html") return InputSource::LocalHtml;
    if (word == "chatgpt_zip") return InputSource::ChatgptZip;
    return std::nullopt;
}

// The folder is looked up on the first call and then kept, so a later change of the documents
// folder is not seen until the next start.
const std::string& DEFAULT_OUTPUT_DIR() {
    static const std::string kDir = (platform::documents_folder() / "Kestrune" / "TKV" / "Archives").string();
    return kDir;
}

const std::string& DEFAULT_PROFILE_DIR() {
    static const std::string kDir =
        (platform::local_app_data_folder() / "Kestrune" / "TKV" / "browser_profile").string();
    return kDir;
}

// The two folders depend on the machine and are filled in here; the other fields keep the initial
// values of Settings.
Settings DEFAULT_SETTINGS() {
    Settings s;
    s.output_dir = DEFAULT_OUTPUT_DIR();
    s.profile_dir = DEFAULT_PROFILE_DIR();
    return s;
}

Json settings_to_json(const Settings& settings, const std::array<std::string_view, 24>& key_order) {
    Json out = Json::object();
    for (const std::string_view key : key_order) out[std::string(key)] = value_of(settings, key);
    return out;
}

// Does not reject a record: what is missing or unusable stays at its default. The older-file rule
// at the end relies on max_pages having been read already.
Settings settings_from_json(const Json& stored) {
    Settings s = DEFAULT_SETTINGS();
    // Returns before the older-file rule, so a value that is no record gives the plain defaults.
    if (!stored.is_object()) return s;
    const Overlay in(stored);
    in.folder("output_dir", s.output_dir);
    in.folder("profile_dir", s.profile_dir);
    in.word("scroll_strategy", s.scroll_strategy, scroll_strategy_from_text);
    in.word("output_mode", s.output_mode, output_mode_from_text);
    in.number(kMaxPages, s.max_pages);
    in.flag("archive_entire_content", s.archive_entire_content);
    in.number(kCaptureSafetyLimit, s.capture_safety_limit);
    in.word("capture_direction", s.capture_direction, capture_direction_from_text);
    in.word("crop", s.crop, crop_mode_from_text);
    in.number(kOverlapPx, s.overlap_px);
    in.word("image_format", s.image_format, image_format_from_text);
    in.number(kJpegQuality, s.jpeg_quality);
    in.flag("cover_page", s.cover_page);
    in.flag("create_pdf", s.create_pdf);
    in.flag("create_docx", s.create_docx);
    in.flag("create_html", s.create_html);
    in.flag("create_markdown", s.create_markdown);
    in.flag("create_ocr", s.create_ocr);
    in.word("input_source", s.input_source, input_source_from_text);
    in.text("html_file", s.html_file);
    in.text("chatgpt_export_zip", s.chatgpt_export_zip);
    in.text("chatgpt_conversation", s.chatgpt_conversation);
    in.flag("resume_enabled", s.resume_enabled);
    in.text("resume_folder", s.resume_folder);
    // Files from before the entire-content switch used max_pages alone: a positive
    // limit meant "stop after that many screens", 0 meant everything.
    if (!in.has("archive_entire_content")) {
        // An older file with max_pages 30 gives archive_entire_content false and
        // capture_safety_limit 30, even if the file also holds a capture_safety_limit. The rule
        // asks only whether the key is present, so a key of the wrong kind skips it and keeps the
        // default.
        if (s.max_pages > 0) {
            s.archive_entire_content = false;
            s.capture_safety_limit = s.max_pages;
        } else {
            s.archive_entire_content = true;
        }
    }
    return s;
}

// Failures to create the folder or the first file reach the caller; once a file is there, a
// failure to read it only logs warnings and gives the defaults.
Settings load_settings(const fs::path& settings_path, const Log& log) {
    const fs::path path = fs::absolute(settings_path);
    create_folders(path.parent_path());
    std::error_code ec;
    // Looks at the link itself, so a link whose target is missing counts as existing and is not
    // replaced by a default file.
    if (!fs::exists(fs::symlink_status(path, ec))) {
        write_file_atomic(path, settings_text(DEFAULT_SETTINGS(), DEFAULT_SETTINGS_KEYS));
        log.info("Created default settings file: " + path.string());
    }
    Json stored = Json::object();
    try {
        stored = read_json_file(path);
        // Thrown inside the try so that valid JSON of another kind takes the same path as a file
        // that cannot be read.
        if (!stored.is_object())
            throw FileError("The file " + path.string() + " does not hold a settings record.");
    } catch (const std::exception& e) {
        log.warn(std::string("Could not read settings file: ") + e.what());
        log.warn("Using built-in default settings.");
        // Clears what may have been read before the check failed. The bad file itself is left on
        // disk unchanged.
        stored = Json::object();
    }
    return settings_from_json(stored);
}

// Uses its own key list, separate from the one for the first default file; both must name only
// keys that value_of knows.
void save_settings(const fs::path& settings_path, const Settings& settings) {
    write_file_atomic(settings_path, settings_text(settings, SAVED_SETTINGS_KEYS));
}

}  // namespace tkv::app
