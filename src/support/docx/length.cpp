/*
 * Converts points, inches and millimetres to whole EMU, and EMU to twips: 10.5 points become
 * 133350 EMU, or 210 twips.
 */
#include "support/docx/length.hpp"

#include <cmath>

namespace tkv::docx {

namespace {
// nearbyint follows the current rounding mode, which by default takes ties to even.
std::int64_t nearest(double value) {
    return static_cast<std::int64_t>(std::nearbyint(value));
}
}  // namespace

Length Length::pt(double points) {
    return Length{nearest(points * static_cast<double>(kEmuPerPoint))};
}
Length Length::inches(double value) {
    return Length{nearest(value * static_cast<double>(kEmuPerInch))};
}
Length Length::mm(double value) {
    return Length{nearest(value * static_cast<double>(kEmuPerMillimetre))};
}

std::int64_t Length::to_twips() const {
    return nearest(static_cast<double>(emu) / static_cast<double>(kEmuPerTwip));
}

}  // namespace tkv::docx
