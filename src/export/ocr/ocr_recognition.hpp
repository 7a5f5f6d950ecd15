#pragma once
// Best-of recognition: every variant of an image is read in two page layouts,
// each reading is rebuilt and scored, and the best one is kept. The readings
// run side by side; the winner is picked in reading order, so the result is the
// same as reading them one after another.
#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/base/parallel.hpp"
#include "support/tesseract/word_table.hpp"

namespace tkv::ocr {

/// A single reading that takes longer than this is abandoned and counts as failed.
inline constexpr std::chrono::seconds kOcrRunTimeLimit{120};

/// One Tesseract page-layout configuration with its short name.
struct OcrConfiguration {
    std::string_view name;
    std::string_view options;
};

/// The configurations every variant is read in, in reading order.
inline constexpr std::array<OcrConfiguration, 2> kOcrConfigurations{{
    {"psm6", "--oem 3 --psm 6 -c preserve_interword_spaces=1"},
    {"psm11", "--oem 3 --psm 11 -c preserve_interword_spaces=1"},
}};

/// The pictures read side by side (as many as there are threads) get this long for
/// all their readings, taken in turn; what is still running then is stopped and
/// what has not started is not run. Read one at a time, each picture gets it alone.
inline constexpr std::chrono::seconds kOcrPictureTimeLimit{60};

/// The Tesseract program the readings run and their time limits.
struct OcrReader {
    std::string command = "tesseract";
    std::chrono::milliseconds time_limit = kOcrRunTimeLimit;
    std::chrono::milliseconds picture_time_limit = kOcrPictureTimeLimit;
};

/// The failure of a picture whose readings outran the picture's time limit and
/// gave no text; it names the limit in seconds.
std::string gave_up_message(std::chrono::milliseconds picture_time_limit);

/// The winning reading of one image. With no winner: empty text, the requested
/// languages, preprocessing "none" and score 0.
struct OcrImageText {
    std::string text;                    // rebuilt layout text, normalised by safe_text
    std::string language;                // languages the winner ran with
    std::string preprocessing = "none";  // variant name + "+" + configuration name
    int score = 0;
};

/// The requested Tesseract languages trimmed; "eng" when that leaves nothing.
std::string normalize_languages(std::string_view languages);

/// The languages to read with: the normalised request when Tesseract has every one
/// of them, else "eng", as a failed reading would fall back to. The request as it is
/// when the installed languages cannot be listed.
std::string installed_reading_languages(const OcrReader& reader, std::string_view languages);

/// One run over an encoded image with `languages`; when that fails and the
/// languages are not exactly "eng", one more run with "eng". Returns the table and
/// the languages used; throws the first run's error when both fail.
std::pair<tesseract::WordTable, std::string> ocr_data_with_language(const OcrReader& reader,
                                                                    std::string_view encoded_image,
                                                                    std::string_view languages,
                                                                    std::string_view config);

/// The best reading of one image file. Throws when the file cannot be opened or
/// prepared, and the last failed reading's error when none scored above 0.
OcrImageText ocr_single_image(const OcrReader& reader, const std::filesystem::path& image_path,
                              std::string_view languages, unsigned threads = default_parallelism());

/// What became of one image of several: its best reading, or the failure message.
struct OcrImageOutcome {
    std::optional<OcrImageText> result;
    std::string error;  // set when `result` is empty
};

/// ocr_single_image for each path, in order, with up to `threads` readings of
/// several images running at once; a failure stays with its image, and a picture
/// that outruns its time limit without text fails with gave_up_message. The images are
/// read with installed_reading_languages of `languages`.
std::vector<OcrImageOutcome> ocr_images(const OcrReader& reader,
                                        const std::vector<std::filesystem::path>& paths,
                                        std::string_view languages, unsigned threads = default_parallelism());

}  // namespace tkv::ocr
