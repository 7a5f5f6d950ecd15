// Saving the reviewed document (with its optional text file) and closing.
#include "imageocr/layout.hpp"
#include "imageocr/window/image_ocr_window.hpp"
#include "imageocr/window/text_file.hpp"
#include "support/base/files.hpp"

namespace tkv::imageocr {
namespace {

// Writes the reviewed regions to a DOCX, with a text file beside it when asked, and then ends the
// window. export_document() first settles whatever needs the user: pending edits, the region
// check, the path and the question about an existing text file. Only then does it start a job that
// runs write_outputs() on a copy of the regions. close() and close_for_program_end() end the
// window without exporting, and both ask first when there are unsaved changes.
constexpr const char* kTextWarning = "DOCX was saved, but TXT could not be written: ";

// The job body: the document first, then the text beside it; a failed text file
// does not undo a saved document.
ImageDocxResult write_outputs(const image::Image& image, const std::vector<OCRRegion>& regions,
                              const std::filesystem::path& path, bool write_text) {
    // A failure here leaves by exception before the text file is touched, so no text file is
    // written without its document.
    ImageDocxResult result = export_docx(image, regions, path);
    if (!write_text) return result;
    const auto text_path = text_path_for(path);
    try {
        write_file_atomic(text_path, reading_text(regions));
        // Set only once the write has succeeded; after a failure the result carries a warning
        // instead.
        result.text_path = path_to_utf8(text_path);
    } catch (const std::exception& failure) {
        result.warning = kTextWarning + std::string(failure.what());
    }
    return result;
}

}  // namespace

void ImageOCRWindow::export_document() {
    if (!available() || !review_.has_image()) return;
    // Stops when the selected region's fields are refused, so the document cannot silently lack
    // what was typed.
    if (review_.selected() && !apply(true)) return;
    try {
        validate_regions(review_.image(), review_.regions());
    } catch (const std::exception& failure) {
        message(tk::BoxKind::error, "Save DOCX", failure.what());
        return;
    }
    tk::SaveFileRequest request;
    request.title = "Save reviewed image as DOCX";
    request.default_extension = ".docx";
    std::error_code error;
    // With the error code, a folder that cannot be examined counts as no directory instead of
    // throwing, and the dialog gets no starting folder.
    if (!options_.output_dir.empty() && std::filesystem::is_directory(options_.output_dir, error))
        request.initial_dir = path_to_utf8(options_.output_dir);
    request.initial_file = path_to_utf8(review_.image_path().stem()) + "_OCR.docx";
    request.types = {{"Word document", "*.docx"}};
    const std::string chosen =
        options_.save_file ? options_.save_file(request, top_) : tk::save_file_dialog(app_, request, top_);
    if (chosen.empty()) return;
    const std::filesystem::path path = path_from_utf8(chosen);
    const bool write_text = vars_->write_text.get();
    // Uses the same text_path_for() as the job, so the question is about the very file that would
    // be replaced. Declining gives up the whole export, document included.
    if (write_text && std::filesystem::exists(text_path_for(path), error) &&
        !message(tk::BoxKind::question, "Replace text file",
                 "The accompanying TXT already exists. Replace it?"))
        return;
    const auto image = review_.shared_image();
    const std::vector<OCRRegion> regions = review_.regions();
    set_status("Creating DOCX with editable text and original equation crops...");
    start_job<ImageDocxResult>(
        [image, regions, path, write_text] { return write_outputs(*image, regions, path, write_text); },
        [this](const ImageDocxResult& result) {
            // The hook runs before the message box and before the window ends.
            if (options_.on_exported) options_.on_exported(result);
            std::string text = "DOCX saved: " + path_to_utf8(result.path) +
                               "\nPages: " + std::to_string(result.pages) +
                               "\nEditable text regions: " + std::to_string(result.text_regions) +
                               "\nPreserved image regions: " + std::to_string(result.image_regions);
            if (!result.warning.empty()) text += "\n\n" + result.warning;
            message(tk::BoxKind::info, "Image conversion complete", text);
            end_window();
        });
}

void ImageOCRWindow::close() {
    if (closed_) return;
    if (jobs_.busy()) {
        message(tk::BoxKind::info, "Image conversion",
                "Please wait for the current operation to finish before closing.");
        return;
    }
    if (has_unsaved_changes() &&
        !message(tk::BoxKind::question, "Close review", "Close without saving the current review?"))
        return;
    end_window();
}

bool ImageOCRWindow::close_for_program_end() {
    if (closed_) return true;
    if (has_unsaved_changes() &&
        !message(tk::BoxKind::question, "Close review", "Close without saving the current review?"))
        return false;
    // Cancelled only after the question, so a user who decides to stay keeps the running job.
    // close() differs here: it refuses to end the window while a job runs.
    jobs_.cancel();
    end_window();
    return true;
}

}  // namespace tkv::imageocr
