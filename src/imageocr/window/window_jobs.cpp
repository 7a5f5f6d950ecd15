// The job runner's window side and the source actions: open, languages,
// Run OCR, Auto and turning a picture region back into text.
#include <algorithm>

#include "imageocr/auto_layout.hpp"
#include "imageocr/recognition.hpp"
#include "imageocr/source_image.hpp"
#include "imageocr/window/image_ocr_window.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "support/tesseract/run.hpp"

namespace tkv::imageocr {
namespace {

// Runs the window's slow work, such as reading an image, listing languages and recognition, as
// jobs and puts the results into the review. Each action first asks available(), then gives
// start_job two functions: the first works on its own captures, the second receives the result and
// changes the review or the fields. poll() serves the job runner from the Tk event loop and sets
// its own next timer until the window is closed.
constexpr auto kPollInterval = std::chrono::milliseconds(100);
constexpr const char* kFailed = "Operation failed; your current review has been retained.";

using SharedImage = std::shared_ptr<const image::Image>;

// Picks eng and ces, in that order, and joins them with a plus sign, the form Tesseract takes for
// several languages. Installed ces, deu and eng give "eng+ces"; deu and fra give "deu", the first
// name; an empty list gives an empty string.
std::string recommended_languages(const std::vector<std::string>& names) {
    std::vector<std::string> chosen;
    for (const char* preferred : {"eng", "ces"})
        if (std::find(names.begin(), names.end(), preferred) != names.end()) chosen.emplace_back(preferred);
    if (chosen.empty()) return names.empty() ? std::string() : names.front();
    return text::join(chosen, "+");
}

std::size_t count_kind(const std::vector<OCRRegion>& regions, RegionKind kind) {
    return static_cast<std::size_t>(
        std::count_if(regions.begin(), regions.end(), [kind](const OCRRegion& r) { return r.is(kind); }));
}

}  // namespace

const std::vector<tk::FileType>& image_file_types() {
    static const std::vector<tk::FileType> kTypes = {
        {"Images", "*.png *.jpg *.jpeg *.webp *.bmp *.tif *.tiff"}, {"All files", "*"}};
    return kTypes;
}

// Tells whether a new action may start. While a job runs it also puts the please-wait text in the
// status line, so callers can simply return.
bool ImageOCRWindow::available() {
    if (!jobs_.busy()) return true;
    set_status(JobRunner::kPleaseWait);
    return false;
}

void ImageOCRWindow::poll() {
    if (closed_) return;
    jobs_.poll(
        {[this](const std::string& error) {
             set_status(kFailed);
             message(tk::BoxKind::error, "Image conversion", error);
         },
         [this](const std::string& error) { message(tk::BoxKind::error, "Image conversion", error); }});
    // The window can be closed while the runner is polled, for instance by an export that has
    // finished, so this is tested again before another timer is set.
    if (closed_) return;
    // The timer may fire after the window object is gone. The callback therefore holds a weak
    // pointer to alive_ and tests it before it touches any member.
    std::weak_ptr<int> alive = alive_;
    app_.after(kPollInterval, [this, alive] {
        if (alive.lock()) poll();
    });
}

std::string ImageOCRWindow::languages_text() const {
    // Blanks around the typed language codes do not reach the recognizer.
    return text::trim(vars_->languages.get());
}

void ImageOCRWindow::open() {
    if (!available()) return;
    // This also counts text typed into the editor but not yet applied.
    if (has_unsaved_changes() &&
        !message(tk::BoxKind::question, "Open image", "Discard unsaved review changes?"))
        return;
    const std::string chosen = dialogs_.open_file("Select an image or screenshot", image_file_types(), top_);
    if (chosen.empty()) return;
    set_status("Opening image...");
    const std::filesystem::path path = path_from_utf8(chosen);
    // The review is given the new image only in the second function, so a file that cannot be read
    // leaves the current review in place.
    start_job<SharedImage>([path] { return std::make_shared<const image::Image>(open_image(path)); },
                           [this, path](SharedImage image) {
                               // Read before the move below, since a shared pointer that has been
                               // moved from is empty.
                               const int width = image->width(), height = image->height();
                               review_.open(std::move(image), path);
                               refresh();
                               set_status(path_to_utf8(path.filename()) + " - " + std::to_string(width) +
                                          " x " + std::to_string(height) +
                                          ". Run OCR to create editable text.");
                           });
}

void ImageOCRWindow::show_languages() {
    if (!available()) return;
    start_job<std::vector<std::string>>(
        [] { return tesseract::installed_languages(); },
        [this](const std::vector<std::string>& names) {
            const std::string choice = recommended_languages(names);
            // Overwrites whatever the languages field held; with no language installed the field
            // becomes empty.
            vars_->languages.set(choice);
            message(tk::BoxKind::info, "Installed OCR languages",
                    "Installed: " + text::join(names, ", ") + "\n\nSelected: " + choice +
                        "\nFor Czech text, install the ces language data if it "
                        "is missing.");
        });
}

// The flag selects the recognizer and the status texts; the question, the job and the replacement
// of the regions are the same for both.
void ImageOCRWindow::ocr(bool automatic) {
    if (!available() || !review_.has_image()) return;
    if (!review_.regions().empty() &&
        !message(tk::BoxKind::question, "Run OCR",
                 "Replace the current regions with a new OCR result? You can undo this."))
        return;
    // The job holds its own share of the image, so the pixels stay valid for as long as the
    // recognition needs them.
    const SharedImage image = review_.shared_image();
    const std::string languages = languages_text();
    set_status(automatic ? "Auto: analyzing text, mathematical notation and visual content locally..."
                         : "Recognizing text and rules locally. Large images may take a while...");
    start_job<std::vector<OCRRegion>>(
        [image, languages, automatic] {
            return automatic ? recognize_auto(*image, languages) : recognize_image(*image, languages);
        },
        [this, automatic](std::vector<OCRRegion> regions) {
            review_.replace_regions(std::move(regions));
            refresh();
            // Counted from the review, because the result vector was moved from above.
            const auto texts = count_kind(review_.regions(), RegionKind::text);
            const auto images = count_kind(review_.regions(), RegionKind::image);
            if (automatic)
                set_status(
                    "Auto: " + std::to_string(texts) + " editable text regions, " + std::to_string(images) +
                    " preserved image regions. Review the result; uncertain content remains as images.");
            else
                set_status(std::to_string(texts) +
                           " text regions found. Mark equations and symbols first, then review spelling and "
                           "formatting. No text was sent online.");
        });
}

void ImageOCRWindow::convert_image_to_text() {
    if (!available() || !review_.selected()) return;
    // The position is remembered because the result must go back to the same place in the list.
    // Undo, delete and loading a review are refused while the job runs, so they cannot shift it.
    const std::size_t index = *review_.selected();
    // A copy, so the job does not refer into the review's own list.
    const OCRRegion region = review_.regions().at(index);
    if (!region.is(RegionKind::image)) {
        set_status("Select a preserved image region first.");
        return;
    }
    const SharedImage image = review_.shared_image();
    const std::string languages = languages_text();
    set_status("Recognizing the selected image region...");
    start_job<std::vector<OCRRegion>>(
        [image, region, languages] { return image_region_to_text(*image, region, languages); },
        [this, index](std::vector<OCRRegion> parts) {
            review_.replace_region_at(index, std::move(parts));
            refresh();
            set_status("Image converted to editable text. Review the recognition; Undo restores the image.");
        });
}

}  // namespace tkv::imageocr
