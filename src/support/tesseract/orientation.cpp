/*
 * Asks Tesseract for a page's orientation and turns its text report into quarter turns with a
 * confidence. The image goes in through standard input, and two lines of the report are parsed.
 * Too little text and an unreadable report both end as nullopt.
 */
#include "support/tesseract/orientation.hpp"

#include <cmath>
#include <string>

#include "support/base/numbers.hpp"
#include "support/base/regex.hpp"

namespace tkv::tesseract {

namespace {
// The program exits with an error and this text when a page holds too few letters.
constexpr std::string_view kTooFewCharacters = "Too few characters";
constexpr int kDegreesPerQuarter = 90;
}  // namespace

std::optional<Orientation> parse_orientation(std::string_view report) {
    static const Regex rotate(R"(^Rotate:\s*(\d+)\s*$)", true, true);
    static const Regex confidence(R"(^Orientation confidence:\s*(\S+)\s*$)", true, true);
    const auto r = rotate.find(report);
    const auto c = confidence.find(report);
    if (!r || !c) return std::nullopt;
    const auto degrees = numbers::parse_double(r->str(1));
    const auto sure = numbers::parse_double(c->str(1));
    if (!degrees || !sure || !std::isfinite(*sure)) return std::nullopt;
    const auto turns = static_cast<long long>(*degrees) / kDegreesPerQuarter;
    // Multiplying back rejects angles that are not whole quarters: 270 gives 3 turns and passes,
    // while 100 gives 1 turn and 90 differs from 100. 360 gives 4 turns and fails the range check.
    if (static_cast<double>(turns * kDegreesPerQuarter) != *degrees || turns < 0 || turns > 3)
        return std::nullopt;
    return Orientation{static_cast<int>(turns), *sure};
}

std::optional<Orientation> detect_orientation(std::string_view encoded_image, const RunOptions& options) {
    RunOptions run = options;
    run.stdin_data = std::string(encoded_image);
    try {
        return parse_orientation(run_tesseract({"stdin", "stdout", "--psm", "0", "-l", "osd"}, run));
    } catch (const TesseractError& error) {
        // run_tesseract puts the end of the program's error text into the message, so the case is
        // recognised by searching it.
        if (std::string_view(error.what()).find(kTooFewCharacters) != std::string_view::npos)
            return std::nullopt;
        throw;
    }
}

}  // namespace tkv::tesseract
