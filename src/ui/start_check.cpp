/*
 * Turns the form as it stands into either an accepted StartSource or the one Refusal that the
 * window shows. check_start first tests what does not depend on the source, then hands over to one
 * check per source, and the first Refusal ends the work. The resume box is looked at before the
 * form's input source, so a ticked box decides whatever source is selected. The callbacks in
 * StartContext report trouble by throwing, and the source checks turn that into a message box. The
 * form is only read, so a refused start leaves it as it was.
 */
#include "ui/start_check.hpp"

#include <system_error>

#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "support/base/url.hpp"
#include "support/platform/folders.hpp"
#include "ui/capture_limit.hpp"
#include "ui/form_values.hpp"

namespace tkv::ui {
namespace {

namespace fs = std::filesystem;
using tk::BoxKind;

Refusal error_box(std::string title, std::string message) {
    return Refusal{BoxKind::error, std::move(title), std::move(message)};
}

// With the error_code overload a path that cannot be examined counts as no file instead of
// throwing out of the check.
bool is_file(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// The suffix keeps its dot: "Page.HTML" gives ".html". A file named just ".zip" has no extension
// for std::filesystem and gives "".
std::string lower_suffix(const fs::path& path) {
    return text::to_lower(path_to_utf8(path.extension()));
}

// A field outside its spin box's range would reach the engine as a silent fault.
std::optional<Refusal> check_number(const std::string& text, const WholeOption& option) {
    // The test is on the optional and not on the number in it, so a 0 that lies in the option's
    // range passes.
    if (read_option(text, option)) return std::nullopt;
    return error_box("Invalid " + std::string(option.label), option.range_sentence());
}

std::variant<Refusal, StartSource> check_resume(const FormValues& form, const StartContext& context) {
    const std::string folder = text::trim(form.resume_folder);
    if (folder.empty())
        return error_box("Missing resume folder",
                         "Select an existing interrupted TKV output folder to resume.");
    // The path conversion and the "~" expansion sit inside the try as well, so their errors also
    // end in the box below.
    try {
        const auto info = context.inspect_resume(platform::expand_user(path_from_utf8(folder)));
        return StartSource{RunSource::Resume, info.source_url, std::nullopt};
    } catch (const std::exception& error) {
        return error_box("Resume folder not valid",
                         std::string("The selected folder cannot be resumed:\n") + error.what());
    }
}

std::variant<Refusal, StartSource> check_local_html(const FormValues& form) {
    const std::string field = text::trim(form.html_file);
    if (field.empty()) return error_box("Missing HTML file", "Select a local HTML file to archive.");
    const fs::path path = platform::expand_user(path_from_utf8(field));
    if (!is_file(path))
        return error_box("HTML file not found",
                         "The selected HTML file does not exist:\n" + path_to_utf8(path));
    const std::string suffix = lower_suffix(path);
    if (suffix != ".html" && suffix != ".htm")
        return error_box("Invalid HTML file", "Select a file with the .html or .htm extension.");
    std::error_code error;
    // canonical follows links and removes dot segments, so the URI names the real file; the
    // extension was tested on the name that the user picked. If canonical fails, the plain
    // absolute path serves instead.
    fs::path resolved = fs::canonical(path, error);
    if (error) resolved = fs::absolute(path);
    return StartSource{RunSource::LocalHtml, url::file_uri(resolved), std::nullopt};
}

std::variant<Refusal, StartSource> check_zip(const FormValues& form, const StartContext& context) {
    const std::string field = text::trim(form.chatgpt_zip);
    if (field.empty()) return error_box("Missing ZIP file", "Select an official ChatGPT export ZIP archive.");
    const fs::path path = platform::expand_user(path_from_utf8(field));
    if (!is_file(path))
        return error_box("ZIP file not found",
                         "The selected ZIP archive does not exist:\n" + path_to_utf8(path));
    if (lower_suffix(path) != ".zip")
        return error_box("Invalid ZIP file", "Select a file with the .zip extension.");
    try {
        // Asked for last, because it may load the conversation list; a wrong path or extension is
        // refused before that.
        const long long index = context.conversation_index();
        return StartSource{RunSource::ChatgptZip, path_to_utf8(path), index};
    } catch (const std::exception& error) {
        return error_box("No conversation selected", error.what());
    }
}

}  // namespace

std::string_view to_text(RunSource source) {
    switch (source) {
        case RunSource::LocalHtml:
            return "local_html";
        case RunSource::ChatgptZip:
            return "chatgpt_zip";
        case RunSource::Resume:
            return "resume";
        case RunSource::WebUrl:
            // WebUrl leaves the switch for the shared return, which also gives a value outside the
            // enumerators a text. Without a default label, compilers can warn when a new
            // enumerator is not handled here.
            break;
    }
    return "web_url";
}

std::variant<Refusal, StartSource> check_start(const FormValues& form, const StartContext& context) {
    if (context.is_running)
        return Refusal{BoxKind::warning, "Archive is running", "Archive capture is already running."};
    // Holds for resume and ZIP starts too, since it comes before the sources are told apart.
    if (!(form.create_pdf || form.create_docx || form.create_html || form.create_markdown || form.create_ocr))
        return error_box("Select output", "Select at least one archive output format.");
    if (!is_zip_start(form)) {
        try {
            // Called for its exception alone; the limit it returns is dropped. The box shows a
            // fixed sentence, not the exception's text.
            effective_capture_limit(form);
        } catch (const std::exception&) {
            return error_box("Invalid capture limit",
                             "Enter a positive screen-capture count, or select Archive entire content.");
        }
    }
    if (auto refusal = check_number(form.overlap_px_text, kOverlapPx)) return *refusal;
    if (auto refusal = check_number(form.jpeg_quality_text, kJpegQuality)) return *refusal;
    if (form.resume_enabled) return check_resume(form, context);
    if (form.input_source == app::InputSource::LocalHtml) return check_local_html(form);
    if (form.input_source == app::InputSource::ChatgptZip) return check_zip(form, context);
    // Only emptiness is tested here: " example.org " is accepted and passed on as "example.org".
    const std::string url = text::trim(form.url);
    if (url.empty()) return error_box("Missing URL", "Enter URL to archive.");
    return StartSource{RunSource::WebUrl, url, std::nullopt};
}

}  // namespace tkv::ui
