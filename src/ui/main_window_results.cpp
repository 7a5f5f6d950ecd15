// Saving the settings, the Open buttons and the image window link.
#include <system_error>

#include "app/settings.hpp"
#include "imageocr/window/image_ocr_window.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "ui/form_settings.hpp"
#include "ui/main_window.hpp"

namespace tkv::ui {

// Works in three stages: read the form into a record, write it to disk, then adopt it. settings_
// is replaced only after the file has been written, so a refused form or a failed write leaves the
// settings in use as they were.
void TKVGuiApp::save_settings() {
    app::Settings record;
    try {
        record = settings_from_form(form(), settings_);
    } catch (const std::exception& error) {
        const std::string text = error.what();
        // The title depends on the wording of the exception. Text holding "capture" or "expected",
        // as in "expected a number", gives "Invalid capture limit", and other text gives "Invalid
        // settings". The search is case-sensitive, so rewording those messages can change the
        // title.
        const bool limit =
            text.find("capture") != std::string::npos || text.find("expected") != std::string::npos;
        message(tk::BoxKind::error, limit ? "Invalid capture limit" : "Invalid settings", text);
        return;
    }
    try {
        app::save_settings(services_.settings_path, record);
    } catch (const std::exception& error) {
        message(tk::BoxKind::error, "Settings not saved",
                std::string("TKV settings could not be saved:\n") + error.what());
        return;
    }
    settings_ = record;
    std::error_code error;
    // The settings are already on disk here. The resolved path serves only the log line, and if
    // resolving reports an error the plain absolute path is logged instead.
    auto shown = std::filesystem::weakly_canonical(std::filesystem::absolute(services_.settings_path), error);
    if (error) shown = std::filesystem::absolute(services_.settings_path);
    log("Settings saved to " + path_to_utf8(shown));
    dialogs_.message(tk::BoxKind::info, "Settings saved", "TKV settings were saved successfully.",
                     tk::Widget());
}

// Shared path of the open_* buttons. An empty path means nothing has been produced yet and gives a
// warning; a path that no longer exists gives an error; only then is the desktop opener called.
void TKVGuiApp::open_result(const std::string& path, const char* empty_title, const char* empty_text,
                            const char* missing_title, const char* missing_text, bool is_index) {
    if (path.empty()) {
        message(tk::BoxKind::warning, empty_title, empty_text);
        return;
    }
    std::error_code error;
    // The error_code overload does not throw. A path that cannot be examined yields false, so it
    // is reported as missing too.
    if (!std::filesystem::exists(path_from_utf8(path), error)) {
        message(tk::BoxKind::error, missing_title, std::string(missing_text) + "\n" + path);
        return;
    }
    // Every button says so when the desktop cannot open the file, not only Open HTML,
    // and also when the opener started and failed afterwards.
    const std::string title = is_index ? "Open Archive Index Error" : "Open Error";
    const std::string lead = is_index ? "Could not open archive index:\n" : "Could not open:\n";
    try {
        // Thrown inside the try so that an absent opener ends in the same dialog as an opener that
        // throws.
        if (!services_.open_path) throw std::runtime_error("No desktop opener is available.");
        // An exception thrown here is caught below. A failure noticed later arrives through the
        // callback, whose lead also carries the path: for /a/b.pdf it is "Could not open:", then
        // /a/b.pdf, then the reported sentence, each on its own line.
        services_.open_path(path_from_utf8(path), open_failure_report(title, lead + path + "\n"));
    } catch (const std::exception& failure) {
        message(tk::BoxKind::error, title, lead + failure.what());
    }
}

// The returned callback owns copies of everything it needs. On the calling thread it only posts;
// the window's members are used inside the posted work, once that runs on the Tk thread.
platform::OpenFailed TKVGuiApp::open_failure_report(const std::string& title, const std::string& lead) {
    // Made here on the Tk thread: the opener's watcher calls it from its own.
    const tk::Poster poster = app_.poster();
    const std::weak_ptr<int> alive = alive_;
    return [this, poster, alive, title, lead](const std::string& sentence) {
        poster.post([this, alive, title, lead, sentence] {
            // stop_worker() resets alive_, after which lock() yields null and the late report is
            // dropped before this is used.
            if (!alive.lock()) return;
            log(title + ": " + sentence);
            message(tk::BoxKind::error, title, lead + sentence);
        });
    };
}

void TKVGuiApp::open_output_folder() {
    open_result(last_run_.output_folder, "No output folder", "No archive output folder is available yet.",
                "Folder not found", "Output folder does not exist:", false);
}
void TKVGuiApp::open_pdf() {
    open_result(last_run_.pdf_path, "No PDF", "No PDF archive is available yet.", "PDF not found",
                "PDF file does not exist:", false);
}
// The one open method that passes true for is_index, which selects the archive index wording for
// opener failures.
void TKVGuiApp::open_archive_index() {
    open_result(last_run_.archive_index_path, "No archive index", "No archive index is available yet.",
                "Archive index not found", "Archive index file was not found:", true);
}
void TKVGuiApp::open_docx() {
    open_result(last_run_.docx_path, "No DOCX", "No DOCX archive is available yet.", "DOCX not found",
                "DOCX file does not exist:", false);
}
void TKVGuiApp::open_markdown() {
    open_result(last_run_.markdown_path, "No Markdown", "No Markdown archive is available yet.",
                "Markdown not found", "Markdown file does not exist:", false);
}
void TKVGuiApp::open_ocr() {
    open_result(last_run_.ocr_path, "No OCR text", "No OCR text export is available yet.",
                "OCR text not found", "OCR text file does not exist:", false);
}

// Keeps at most one image window and refuses while an archive runs, since an export and the end of
// a run both rewrite last_run_ and the Open buttons.
void TKVGuiApp::open_image_ocr() {
    if (is_running_) {
        message(tk::BoxKind::info, "Archive is running",
                "Finish the current archive before opening image conversion.");
        return;
    }
    // The pointer is kept after the user closes the window, so a non-null pointer alone does not
    // prove that there is still a window to raise.
    if (image_ocr_window_ && image_ocr_window_->exists()) {
        image_ocr_window_->lift();
        return;
    }
    image_ocr_window_.reset();
    // A field that is empty or holds only spaces falls back to the default output folder.
    const std::string folder = text::trim(v_->output_dir.get());
    imageocr::ImageOCRWindowOptions options;
    options.output_dir = path_from_utf8(folder.empty() ? app::DEFAULT_OUTPUT_DIR() : folder);
    options.on_exported = [this](const imageocr::ImageDocxResult& result) { image_ocr_exported(result); };
    options.save_file = services_.save_file;
    image_ocr_window_ = std::make_shared<imageocr::ImageOCRWindow>(app_, root_, dialogs_, std::move(options));
    // The modal window takes the pointer's leaving of the button that opened it, so
    // the button would stay drawn as under the pointer after the window closed.
    const std::string top = image_ocr_window_->toplevel().path();
    const std::weak_ptr<int> alive = alive_;
    image_ocr_window_->toplevel().bind("<Destroy>", [this, top, alive](const tk::Event& e) {
        // Tk also delivers a toplevel's <Destroy> binding for the widgets inside it. Comparing
        // with top lets only the window's own destruction through.
        if (!alive.lock() || e.widget != top || !w_.image_button.exists()) return;
        const std::string under =
            app_.call_text({"winfo", "containing", root_.winfo_int("pointerx"), root_.winfo_int("pointery")});
        // The active flag is cleared only if the pointer is elsewhere; if it rests on the button,
        // the highlight is right and stays.
        if (under != w_.image_button.path()) w_.image_button.call({"state", "!active"});
    });
}

bool TKVGuiApp::image_job_running() const {
    return image_ocr_window_ && image_ocr_window_->busy();
}

// Makes the export the current result, so the Open buttons act on it. The PDF, index and Markdown
// paths are cleared because they would still lead to files of an earlier archive.
void TKVGuiApp::image_ocr_exported(const imageocr::ImageDocxResult& result) {
    last_run_.output_folder = path_to_utf8(result.path.parent_path());
    last_run_.docx_path = path_to_utf8(result.path);
    last_run_.ocr_path = result.text_path;
    last_run_.pdf_path.clear();
    last_run_.archive_index_path.clear();
    last_run_.markdown_path.clear();
    // The flags are given by position, so reordering the fields of OutputOptions would change
    // their meaning. The last one reads ocr_path, which must therefore be assigned first.
    last_run_.created = OutputOptions{false, true, false, false, !last_run_.ocr_path.empty()};
    w_.open_folder_button.set_state("normal");
    w_.open_docx_button.set_state("normal");
    w_.open_ocr_button.set_state(last_run_.ocr_path.empty() ? "disabled" : "normal");
    w_.open_pdf_button.set_state("disabled");
    w_.open_archive_index_button.set_state("disabled");
    w_.open_markdown_button.set_state("disabled");
    set_status("Image converted to editable DOCX.");
    log("Image OCR: " + std::to_string(result.text_regions) + " text regions, " +
        std::to_string(result.image_regions) + " preserved image regions. DOCX: " + last_run_.docx_path);
}

}  // namespace tkv::ui
