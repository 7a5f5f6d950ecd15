// Image document measurements: the automatic layout and export of one image,
// against the Tesseract runs of the same page alone.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "bench_commands.hpp"
#include "imageocr/image_document.hpp"
#include "support/base/files.hpp"
#include "support/base/json.hpp"
#include "support/base/numbers.hpp"
#include "support/image/encode.hpp"
#include "support/image/geometry.hpp"
#include "support/tesseract/orientation.hpp"
#include "support/tesseract/run.hpp"

namespace tkv::bench {

namespace {

namespace fs = std::filesystem;

double seconds_of(const std::function<void()>& job) {
    const auto start = std::chrono::steady_clock::now();
    job();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The three Tesseract runs that opening and recognition make (the orientation
// check of the page, the language list and one reading of the page, prepared at
// the same scale), with nothing around them.
double tesseract_alone(const image::Image& page) {
    const double w = page.width(), h = page.height();
    const double scale = std::max(0.25, std::min({2.0, 2400 / w, std::sqrt(12'000'000 / (w * h))}));
    const auto side = [&](double v) {
        return std::max(1, static_cast<int>(numbers::round_half_even(v * scale, 0)));
    };
    const image::Image prepared = image::resize(page, side(w), side(h), image::Kernel::lanczos3);
    const fs::path scratch =
        fs::temp_directory_path() / ("tkv-bench-image-" + std::to_string(::getpid()) + ".png");
    write_file_atomic(scratch, image::encode_png(prepared, 1));
    const std::string upright = image::encode_png(page, 1);
    const double seconds = seconds_of([&] {
        tesseract::detect_orientation(upright);
        tesseract::installed_languages();
        tesseract::run_tesseract(
            {scratch.string(), "stdout", "-l", "eng", "--psm", "3", "-c", "tessedit_create_tsv=1"});
    });
    std::error_code ec;
    fs::remove(scratch, ec);
    return seconds;
}

// `image-docx IMAGE OUTPUT.docx`: automatic layout in English, every region
// accepted, the positioned document written; prints both times and their ratio.
int run_image_docx(const std::vector<std::string>& args) {
    if (args.size() != 2) return 2;
    imageocr::ImageDocxResult result;
    image::Image page;
    std::vector<imageocr::OCRRegion> proposal;
    // The automatic layout is recognize_auto: the recognition, the second reading of
    // the words it was unsure of, and then the classification.
    std::string note;
    const double opening = seconds_of([&] {
        auto opened = imageocr::open_upright_image(args[0]);
        page = std::move(opened.image);
        note = std::move(opened.note);
    });
    const double reading = seconds_of([&] { proposal = imageocr::recognize_image(page, "eng"); });
    const double rereading =
        seconds_of([&] { proposal = imageocr::read_uncertain_words_again(page, proposal, "eng"); });
    const double classifying = seconds_of([&] { proposal = imageocr::classify_regions(page, proposal); });
    const double exporting = seconds_of([&] {
        for (auto& region : proposal) {
            if (!region.is(imageocr::RegionKind::text)) continue;
            region.set("confidence", 100);
            region.set("needs_review", false);
        }
        result = imageocr::export_docx(page, proposal, args[1]);
    });
    const double whole = opening + reading + rereading + classifying + exporting;
    const double alone = tesseract_alone(page);
    std::printf(
        "{\"regions\": %zu, \"pages\": %d, \"text_regions\": %d, \"image_regions\": %d, \"seconds\": %.3f, "
        "\"open_seconds\": %.3f, \"recognize_seconds\": %.3f, \"reread_seconds\": %.3f, "
        "\"classify_seconds\": %.3f, "
        "\"export_seconds\": %.3f, "
        "\"tesseract_seconds\": %.3f, \"ratio\": %.3f, \"note\": %s}\n",
        proposal.size(), result.pages, result.text_regions, result.image_regions, whole, opening, reading,
        rereading, classifying, exporting, alone, whole / alone, Json(note).dump().c_str());
    return 0;
}

}  // namespace

Command image_docx_bench_command() {
    return {"image-docx", "IMAGE OUTPUT.docx", run_image_docx};
}

}  // namespace tkv::bench
