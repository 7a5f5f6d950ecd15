/*
 * Measures and draws single lines of text with FreeType, and asks fontconfig which file to draw
 * from. Measuring and rendering run the same layout loop, so a rendered image has exactly the size
 * of the measured ink box; rendering additionally collects the glyph bitmaps and merges them. Font
 * lookups share one process-wide configuration behind a mutex, whereas each face keeps its own
 * library handle.
 */
#include "support/image/text_font.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "support/base/errors.hpp"
#include "support/base/text.hpp"

namespace tkv::image {

namespace {
// FreeType's 26.6 fixed-point unit.
constexpr double kSubpixels = 64.0;

// Owns a copy of the bitmap, because FreeType reuses the face's glyph slot for the next glyph
// loaded.
struct PlacedGlyph {
    int x = 0, y = 0;  // top-left of its bitmap relative to the ascender-line origin
    int width = 0, rows = 0, pitch = 0;
    std::vector<std::uint8_t> bitmap;
};
}  // namespace

// Releases whatever was opened, even when the FontFace constructor throws halfway. The face goes
// first, as it belongs to the library.
struct FontFace::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    // Lays the text out on one line, keeping each glyph's bitmap when asked.
    TextExtent layout(std::string_view text, std::vector<PlacedGlyph>* glyphs) const {
        // The method is const, yet loading a glyph overwrites the face's slot, so one object must
        // not be used by two threads at once.
        TextExtent extent;
        const long ascender = face->size->metrics.ascender;  // 26.6
        long pen = 0;
        FT_UInt previous = 0;
        bool any = false;
        int left = 0, top = 0, right = 0, bottom = 0;
        for (const char32_t cp : text::to_u32(text)) {
            const FT_UInt index = FT_Get_Char_Index(face, cp);
            // Kerning needs two known glyphs in a row; index 0 means the font lacks the character,
            // which is still loaded as glyph 0 but never kerned. Unfitted values stay in 26.6
            // units like the pen.
            if (previous && index && FT_HAS_KERNING(face)) {
                FT_Vector kern{};
                if (FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &kern) == 0) pen += kern.x;
            }
            // Unhinted outlines: the shapes and extents scale with the size, as a layout sees them.
            if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING) != 0) continue;
            // A glyph that fails to load or render is skipped whole: the pen stays put apart from
            // any kerning, and the next glyph is kerned against the one before it.
            if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            // A space has no bitmap, so it leaves the ink box alone but still moves the pen below.
            if (bitmap.width > 0 && bitmap.rows > 0) {
                const int gx =
                    static_cast<int>(std::floor(static_cast<double>(pen) / kSubpixels)) + slot->bitmap_left;
                // bitmap_top counts upwards from the baseline, while y here grows downwards from
                // the ascender line: an ascender of 12 and a top of 9 give row 3.
                const int gy = static_cast<int>(std::lround(static_cast<double>(ascender) / kSubpixels)) -
                               slot->bitmap_top;
                const int gw = static_cast<int>(bitmap.width), gh = static_cast<int>(bitmap.rows);
                if (!any) {
                    left = gx, top = gy, right = gx + gw, bottom = gy + gh;
                    any = true;
                } else {
                    left = std::min(left, gx), top = std::min(top, gy);
                    right = std::max(right, gx + gw), bottom = std::max(bottom, gy + gh);
                }
                if (glyphs) {
                    PlacedGlyph placed{gx, gy, gw, gh, std::abs(bitmap.pitch), {}};
                    const std::size_t bytes =
                        static_cast<std::size_t>(placed.pitch) * static_cast<std::size_t>(gh);
                    placed.bitmap.assign(bitmap.buffer, bitmap.buffer + bytes);
                    glyphs->push_back(std::move(placed));
                }
            }
            // The unhinted advance, as word processors lay a line out, so a measured line fits its box.
            pen += slot->linearHoriAdvance >> 10;
            previous = index;
        }
        extent.advance = static_cast<double>(pen) / kSubpixels;
        if (any) extent.left = left, extent.top = top, extent.right = right, extent.bottom = bottom;
        return extent;
    }
};

FontFace::FontFace(const std::filesystem::path& file, int pixel_size) : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->library) != 0) throw EngineError("The font renderer could not be started.");
    // Opens the first face in the file and refuses fonts that hold only fixed-size bitmaps.
    if (FT_New_Face(impl_->library, file.c_str(), 0, &impl_->face) != 0 || !FT_IS_SCALABLE(impl_->face))
        throw EngineError("The font file " + file.string() + " could not be read.");
    // A width of 0 tells FreeType to use the height for both; sizes below 1 are raised to 1.
    if (FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(std::max(1, pixel_size))) != 0)
        throw EngineError("The font file " + file.string() + " could not be scaled.");
}

void FontFace::set_pixel_size(int pixel_size) {
    if (FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(std::max(1, pixel_size))) != 0)
        throw EngineError("A font could not be scaled to " + std::to_string(pixel_size) + " pixels.");
}

// Defaulted here rather than in the header, because unique_ptr needs the complete Impl to destroy
// it. A moved-from face holds no Impl and may only be destroyed or assigned to.
FontFace::~FontFace() = default;
FontFace::FontFace(FontFace&&) noexcept = default;
FontFace& FontFace::operator=(FontFace&&) noexcept = default;

TextExtent FontFace::measure(std::string_view text) const {
    return impl_->layout(text, nullptr);
}

Image FontFace::render(std::string_view text) const {
    std::vector<PlacedGlyph> glyphs;
    const TextExtent extent = impl_->layout(text, &glyphs);
    if (!extent.has_ink()) return {};
    Image out(extent.right - extent.left, extent.bottom - extent.top, Bands::grey, 0);
    for (const auto& glyph : glyphs) {
        for (int r = 0; r < glyph.rows; ++r) {
            for (int c = 0; c < glyph.width; ++c) {
                const std::uint8_t v = glyph.bitmap[static_cast<std::size_t>(r * glyph.pitch + c)];
                // Shifting by the ink box's corner puts its top-left at (0, 0): with left at 1, a
                // glyph at x 1 starts in column 0.
                std::uint8_t& dst = out.at(glyph.x + c - extent.left, glyph.y + r - extent.top);
                // Neighbouring glyph boxes can overlap, and keeping the larger level stops the
                // blank margin of one from erasing the ink of another.
                dst = std::max(dst, v);
            }
        }
    }
    return out;
}

namespace {
// Fontconfig's font list, read once per process (reading it takes tens of
// milliseconds); matches are asked for under a lock.
struct FontList {
    std::mutex mutex;
    FcConfig* config = FcInitLoadConfigAndFonts();
    ~FontList() {
        if (config) FcConfigDestroy(config);
    }
};

// A function-local static is initialised once even when several threads arrive together, so the
// list can be loaded before the mutex is taken.
FontList& font_list() {
    static FontList list;
    return list;
}
}  // namespace

std::filesystem::path matching_font_file(std::string_view pattern_text) {
    FontList& list = font_list();
    // The copy supplies the terminating null that a string_view does not promise and FcNameParse
    // needs.
    const std::string text(pattern_text);
    const std::lock_guard lock(list.mutex);
    if (!list.config) return {};
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str()));
    if (!pattern) return {};
    // Both substitutions must come before FcFontMatch, which expects a pattern already completed
    // by the configuration and the defaults.
    FcConfigSubstitute(list.config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    std::filesystem::path found;
    if (FcPattern* match = FcFontMatch(list.config, pattern, &result)) {
        FcChar8* file = nullptr;
        // The string belongs to the match, so it is copied into the path before the match is
        // destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            found = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

std::filesystem::path fallback_font_file() {
    // An empty answer is kept as well, so after one failed lookup later calls throw without
    // searching again.
    static const std::filesystem::path found = matching_font_file("sans-serif:scalable=true");
    if (found.empty()) throw EngineError("No scalable font is installed.");
    return found;
}

}  // namespace tkv::image
