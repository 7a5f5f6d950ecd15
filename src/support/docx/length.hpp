#pragma once
// Lengths of a Word document. Every length is held in EMU (914400 to the inch),
// which represents twips, points, inches and millimetres exactly.
#include <cstdint>

namespace tkv::docx {

inline constexpr std::int64_t kEmuPerInch = 914400;
inline constexpr std::int64_t kEmuPerPoint = 12700;
inline constexpr std::int64_t kEmuPerTwip = 635;
inline constexpr std::int64_t kEmuPerMillimetre = 36000;

/// A length on the page. Conversions to twips and EMU round half to even on the exact value.
struct Length {
    std::int64_t emu = 0;

    static constexpr Length from_emu(std::int64_t value) { return Length{value}; }
    static constexpr Length twips(std::int64_t value) { return Length{value * kEmuPerTwip}; }
    static Length pt(double points);
    static Length inches(double value);
    static Length mm(double value);

    /// Twentieths of a point, the unit of spacing, indents, page size and frames.
    std::int64_t to_twips() const;
    double to_points() const { return static_cast<double>(emu) / static_cast<double>(kEmuPerPoint); }
    double to_inches() const { return static_cast<double>(emu) / static_cast<double>(kEmuPerInch); }

    friend constexpr bool operator==(Length a, Length b) { return a.emu == b.emu; }
    friend constexpr Length operator-(Length a, Length b) { return Length{a.emu - b.emu}; }
    friend constexpr Length operator+(Length a, Length b) { return Length{a.emu + b.emu}; }
};

}  // namespace tkv::docx
