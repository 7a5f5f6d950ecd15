/*
 * Collects paragraphs, preformatted text, gaps and pictures as blocks, then lays them out into a
 * PDF with Pango and Cairo. The add methods check and store content; nothing is drawn until
 * TextDocument::write passes the blocks in order to a Flow, which tracks the position on the page
 * and breaks pages. At the end of each page the Flow calls the page routine with a CairoCanvas,
 * for headers and footers. Cairo's output runs through write_to_file into an atomic file, which is
 * committed once the surface has finished without an error. Fonts are registered separately, for
 * the whole process.
 */
#include "support/pdf/text_document.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "support/image/convert.hpp"
#include "support/image/decode.hpp"

namespace tkv::pdf {

namespace {

// The freeing function is a template argument, so the deleter holds no state and the smart
// pointers need no deleter at construction.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const {
        if (p != nullptr) Free(p);
    }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>>;
using Cairo = std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>>;
using FontDescription =
    std::unique_ptr<PangoFontDescription, Deleter<PangoFontDescription, pango_font_description_free>>;

template <typename T>
struct GDeleter {
    void operator()(T* p) const {
        if (p != nullptr) g_object_unref(p);
    }
};
using Layout = std::unique_ptr<PangoLayout, GDeleter<PangoLayout>>;
using FontMap = std::unique_ptr<PangoFontMap, GDeleter<PangoFontMap>>;
using Context = std::unique_ptr<PangoContext, GDeleter<PangoContext>>;

// A double, so that dividing Pango's integer units by it keeps fractions of a point.
constexpr double kPango = PANGO_SCALE;

FontDescription describe(const FontFace& font, double size) {
    FontDescription desc(pango_font_description_new());
    pango_font_description_set_family(desc.get(), font.family.c_str());
    pango_font_description_set_weight(desc.get(), static_cast<PangoWeight>(font.weight));
    // An absolute size is in device units, which are points on a PDF surface, so Pango applies no
    // screen resolution: size 10 is drawn 10 points high.
    pango_font_description_set_absolute_size(desc.get(), size * kPango);
    return desc;
}

// Removes what Pango and PDF text cannot hold (C0 controls but tab and line feed).
std::string printable(std::string_view input) {
    std::string out;
    out.reserve(input.size());
    for (char c : text::sanitize_utf8(input)) {
        // Plain char may be signed, and bytes of multi-byte UTF-8 characters would then be
        // negative and fall under the 0x20 test. As unsigned values they are 0x80 or more and are
        // kept.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\n' && c != '\t') continue;
        if (u == 0x7f) continue;
        out.push_back(c);
    }
    return out;
}

}  // namespace

// One piece of content waiting to be laid out. Text blocks use text and style; pictures use image,
// width, height and fallback; of a spacer, the layout reads only the height.
struct TextDocument::Block {
    enum class Kind { paragraph, preformatted, spacer, image } kind = Kind::spacer;
    std::string text;  // Pango markup for paragraphs, plain text for preformatted blocks
    TextStyle style;
    std::filesystem::path image;
    double width = 0, height = 0;
    std::optional<PictureFallback> fallback;  // pictures only
};

// The leading # may be left out, but six digits are required, so short forms such as #fff throw.
// "#ff8000" gives 1, 128/255 (about 0.502) and 0.
Color Color::from_hex(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6) throw std::invalid_argument("A colour must be written as #rrggbb.");
    double channels[3];
    for (int i = 0; i < 3; ++i) {
        unsigned value = 0;
        for (int k = 0; k < 2; ++k) {
            const char c = hex[static_cast<std::size_t>(i * 2 + k)];
            unsigned digit = 0;
            if (c >= '0' && c <= '9')
                digit = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<unsigned>(c - 'A' + 10);
            else
                throw std::invalid_argument("A colour must be written as #rrggbb.");
            value = value * 16 + digit;
        }
        channels[i] = value / 255.0;
    }
    return Color{channels[0], channels[1], channels[2]};
}

FontFace register_font_file(const std::filesystem::path& file) {
    // Fontconfig's set of application fonts is process-wide and only grows; each file
    // is added once, however many documents ask for it.
    static std::mutex mutex;
    // Keyed by the path as it was given, so two spellings of one path are two entries. A file that
    // fails is not entered, and the next call tries it again.
    static std::map<std::filesystem::path, FontFace> registered;
    const std::lock_guard lock(mutex);
    if (auto it = registered.find(file); it != registered.end()) return it->second;
    std::error_code ec;
    // The form with an error code returns false where the path cannot be examined, so that case
    // gets the same message as a missing file.
    if (!std::filesystem::is_regular_file(file, ec))
        throw std::runtime_error("The font file " + path_to_utf8(file) + " does not exist.");
    int count = 0;
    // Index 0 asks for the first face of the file; the family and weight below are those of that
    // face.
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, &count);
    if (pattern == nullptr)
        throw std::runtime_error("The file " + path_to_utf8(file) + " is not a usable font.");
    FcChar8* family = nullptr;
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
    std::string family_name;
    // The string belongs to the pattern, so it is copied before the pattern is destroyed.
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch && family != nullptr)
        family_name = reinterpret_cast<const char*>(family);
    FcPatternDestroy(pattern);
    if (family_name.empty())
        throw std::runtime_error("The font file " + path_to_utf8(file) + " names no family.");
    if (FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(file.c_str())) !=
        FcTrue)
        throw std::runtime_error("The font file " + path_to_utf8(file) + " could not be registered.");
    // Fontconfig has its own weight scale, on which regular is 80 and bold 200. The conversion
    // gives 400 and 700, the scale that Pango uses and that describe() casts to directly.
    FontFace face{family_name, static_cast<int>(FcWeightToOpenType(weight))};
    registered.emplace(file, face);
    return face;
}

std::pair<int, int> image_pixel_size(const std::filesystem::path& file) {
    const image::ImageHeader header = image::read_image_header(file);
    return {header.upright_width(), header.upright_height()};
}

namespace {

// Pixels that a picture keeps per point of its drawn size: 300 per inch, as print needs.
constexpr double kPicturePixelsPerPoint = 300.0 / 72.0;
// The longest side of an image surface that cairo can draw.
constexpr int kMaxSurfaceSide = 32767;

// A JPEG that needs no turning goes into the PDF as its own bytes: drawn from the
// decoded pixels it would be stored uncompressed, many times its size.
bool jpeg_passes_through(const image::ImageHeader& header) {
    // Grey and RGB only: readers disagree on the colours of CMYK JPEG data.
    return header.format == "jpeg" && header.orientation == 1 && (header.bands == 1 || header.bands == 3) &&
           header.width <= kMaxSurfaceSide && header.height <= kMaxSurfaceSide;
}

// How a picture is decoded to be drawn at a size, and whether its JPEG bytes go in as they are.
struct PictureDecoding {
    image::OpenOptions options;
    bool keeps_jpeg_bytes = false;
};

// Used both when a picture is added and when it is drawn. The size asked for may differ between
// the two, since Flow::picture first shrinks the picture to the frame.
PictureDecoding picture_decoding(const std::filesystem::path& file, double width, double height) {
    PictureDecoding decoding;
    const image::ImageHeader header = image::read_image_header(file);
    decoding.keeps_jpeg_bytes = jpeg_passes_through(header);
    if (!decoding.keeps_jpeg_bytes) {
        // Decoded no larger than the page shows it, so a tall screenshot neither
        // exceeds what cairo can draw nor costs its full pixels.
        const double needed = std::ceil(std::max({width, height, 1.0}) * kPicturePixelsPerPoint);
        // A picture of 480 by 700 points needs 700 * 300 / 72 = 2916.7, so its longest side is
        // limited to 2917 pixels. The cap takes over above about 7864 points.
        decoding.options.max_side = static_cast<int>(std::min<double>(needed, kMaxSurfaceSide));
    }
    return decoding;
}

}  // namespace

TextDocument::TextDocument(PageLayout layout, DocumentInfo info) : layout_(layout), info_(std::move(info)) {}
// Defined here because destroying the blocks needs the full definition of Block, which stands
// above.
TextDocument::~TextDocument() = default;

double TextDocument::frame_width() const {
    return layout_.width - layout_.left - layout_.right;
}
double TextDocument::frame_height() const {
    return layout_.height - layout_.top - layout_.bottom;
}

// Markup is checked when it is added, so a mistake surfaces at the call that made it and not while
// the file is being written. Pango's markup has no br element and would refuse it, so the tag
// becomes a line feed before the check. The string that was checked is the one stored.
void TextDocument::add_paragraph(std::string_view markup, const TextStyle& style) {
    const std::string pango = text::replace_all(printable(markup), "<br/>", "\n");
    if (!pango_parse_markup(pango.c_str(), static_cast<int>(pango.size()), 0, nullptr, nullptr, nullptr,
                            nullptr))
        throw std::invalid_argument("The paragraph text is not valid markup.");
    Block block;
    block.kind = Block::Kind::paragraph;
    block.text = pango;
    block.style = style;
    blocks_.push_back(std::move(block));
}

// The text is never parsed, so characters such as < and & appear as they are. Text that is empty,
// or holds nothing but line breaks, still takes up one line when laid out.
void TextDocument::add_preformatted(std::string_view plain, const TextStyle& style) {
    Block block;
    block.kind = Block::Kind::preformatted;
    block.text = printable(plain);
    // A final line break ends the last line; it does not open another one.
    while (!block.text.empty() && block.text.back() == '\n') block.text.pop_back();
    block.style = style;
    blocks_.push_back(std::move(block));
}

void TextDocument::add_spacer(double width, double height) {
    Block block;
    block.kind = Block::Kind::spacer;
    block.width = width;
    block.height = height;
    blocks_.push_back(std::move(block));
}

// Decodes the picture once and drops the result, so an unreadable file throws here as a
// runtime_error with the original message. The fallback plays no part in this; it serves a file
// that fails to decode when the document is written.
void TextDocument::add_image(const std::filesystem::path& file, double width, double height,
                             std::optional<PictureFallback> fallback) {
    try {
        image::open_image(file, picture_decoding(file, width, height).options);
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
    Block block;
    block.kind = Block::Kind::image;
    block.image = file;
    block.width = width;
    block.height = height;
    block.fallback = std::move(fallback);
    blocks_.push_back(std::move(block));
}

void TextDocument::set_page_routine(PageRoutine routine) {
    routine_ = std::move(routine);
}

namespace {

// The canvas of the page being drawn.
class CairoCanvas : public PageCanvas {
  public:
    // Borrows the context and lives for one call of the page routine, so a routine must not keep a
    // reference to it.
    CairoCanvas(cairo_t* cr, PangoContext* context, double width, double height, int page)
        : cr_(cr), context_(context), width_(width), height_(height), page_(page) {}
    int page_number() const override { return page_; }
    double page_width() const override { return width_; }
    double page_height() const override { return height_; }
    // Cairo saves the colour and its other drawing state, but the font and size live in this class
    // and need a stack of their own, kept in step with cairo's.
    void save_state() override {
        cairo_save(cr_);
        saved_.emplace_back(font_, size_);
    }
    void restore_state() override {
        cairo_restore(cr_);
        if (!saved_.empty()) {
            font_ = saved_.back().first;
            size_ = saved_.back().second;
            saved_.pop_back();
        }
    }
    void set_font(const FontFace& font, double size) override {
        font_ = font;
        size_ = size;
    }
    void set_fill_color(const Color& c) override { cairo_set_source_rgb(cr_, c.r, c.g, c.b); }
    void draw_text(double x, double y, std::string_view t) override { draw(x, y, t, false); }
    void draw_right_text(double x, double y, std::string_view t) override { draw(x, y, t, true); }

  private:
    // x and y follow PDF habit: y is the baseline, counted up from the bottom of the page, while
    // cairo counts down from the top. For right-aligned text x is the right end, so text 60 points
    // wide at x = 500 starts at 440.
    void draw(double x, double y, std::string_view t, bool right) {
        Layout layout(pango_layout_new(context_));
        const std::string plain = printable(t);
        pango_layout_set_text(layout.get(), plain.c_str(), static_cast<int>(plain.size()));
        FontDescription desc = describe(font_, size_);
        pango_layout_set_font_description(layout.get(), desc.get());
        PangoRectangle logical;
        pango_layout_get_extents(layout.get(), nullptr, &logical);
        const double baseline = pango_layout_get_baseline(layout.get()) / kPango;
        const double left = right ? x - logical.width / kPango : x;
        // The move is to the layout's top left corner: on a page 842 high, with y = 30 and a
        // baseline 9 below the layout's top, that is 803 from the top of the page.
        cairo_move_to(cr_, left, height_ - y - baseline);
        pango_cairo_show_layout(cr_, layout.get());
    }

    cairo_t* cr_;
    PangoContext* context_;
    double width_, height_;
    int page_;
    FontFace font_;
    double size_ = 10;
    std::vector<std::pair<FontFace, double>> saved_;
};

// Cairo's stream of the PDF into the atomic file; the writer's error waits for the
// end of the document, since no exception may cross cairo's C frames.
struct PdfSink {
    AtomicFileWriter& file;
    std::exception_ptr error;
};

cairo_status_t write_to_file(void* closure, const unsigned char* data, unsigned int length) {
    auto* sink = static_cast<PdfSink*>(closure);
    // After one failed write nothing more goes to the file, and the first error is the one kept.
    if (sink->error) return CAIRO_STATUS_WRITE_ERROR;
    try {
        sink->file.write(std::string_view(reinterpret_cast<const char*>(data), length));
        return CAIRO_STATUS_SUCCESS;
    } catch (...) {
        sink->error = std::current_exception();
        // Puts the surface into an error state; the exception itself waits in the sink for
        // TextDocument::write.
        return CAIRO_STATUS_WRITE_ERROR;
    }
}

// Hands cairo the file's own JPEG bytes for the surface decoded from it.
void keep_jpeg_bytes(cairo_surface_t* surface, const std::filesystem::path& file) {
    // A plain pointer, because ownership passes to cairo, which calls release when it is done with
    // the data. If attaching fails, cairo has not taken it over and the string is freed here; the
    // picture is then drawn from its pixels.
    auto* bytes = new std::string(read_file(file));  // freed by cairo with the surface
    const auto release = [](void* data) { delete static_cast<std::string*>(data); };
    if (cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_JPEG,
                                    reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size(),
                                    release, bytes) != CAIRO_STATUS_SUCCESS)
        release(bytes);
}

// Premultiplied ARGB as the image surface stores it, decoded for `width` by `height` points.
CairoSurface image_surface(const std::filesystem::path& file, double width, double height) {
    const PictureDecoding decoding = picture_decoding(file, width, height);
    const image::Image rgba = image::to_rgba(image::open_image(file, decoding.options));
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, rgba.width(), rgba.height()));
    // Cairo reports failure through a surface in an error state, not a null pointer, so this must
    // be tested before the pixel memory is used.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("The picture " + path_to_utf8(file) + " is too large to draw.");
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < rgba.height(); ++y) {
        // Rows start at multiples of cairo's stride. Each pixel is one 32-bit word in the
        // machine's byte order, so building it with shifts is right on any processor.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        const auto src = rgba.row(y);
        for (int x = 0; x < rgba.width(); ++x) {
            const std::size_t i = static_cast<std::size_t>(x) * 4;
            const std::uint32_t a = src[i + 3];
            // Adding 127 rounds to the nearest level: a colour value of 200 at alpha 128 is 100.4
            // and becomes 100. Full alpha leaves the value as it was, and alpha 0 makes it 0.
            const auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pre(src[i]) << 16) | (pre(src[i + 1]) << 8) | pre(src[i + 2]);
        }
    }
    // Tells cairo that the pixels were changed directly. The JPEG bytes are attached only
    // afterwards, as another form of the finished pixels.
    cairo_surface_mark_dirty(surface.get());
    if (decoding.keeps_jpeg_bytes) keep_jpeg_bytes(surface.get(), file);
    return surface;
}

// Lays blocks out page after page on one cairo context.
class Flow {
  public:
    Flow(cairo_t* cr, PangoContext* context, const PageLayout& layout, const PageRoutine& routine)
        : cr_(cr), context_(context), layout_(layout), routine_(routine) {}

    void paragraph(const std::string& text, const TextStyle& style, bool markup) {
        // Space before a paragraph is dropped at the top of a page, so text there starts at the
        // frame's edge.
        if (cursor_ > 0) cursor_ += style.space_before;
        Layout layout(pango_layout_new(context_));
        FontDescription desc = describe(style.font, style.font_size);
        pango_layout_set_font_description(layout.get(), desc.get());
        const double width = frame_width() - style.left_indent - style.right_indent;
        // Pango takes a negative width as no wrapping at all, so indents wider than the frame
        // still leave one point.
        pango_layout_set_width(layout.get(), static_cast<int>(std::max(width, 1.0) * kPango));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(layout.get(), style.align == TextAlign::center  ? PANGO_ALIGN_CENTER
                                                 : style.align == TextAlign::right ? PANGO_ALIGN_RIGHT
                                                                                   : PANGO_ALIGN_LEFT);
        if (markup)
            pango_layout_set_markup(layout.get(), text.c_str(), static_cast<int>(text.size()));
        else
            pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
        // Each line sits in a band of `leading`, its baseline where a line of this
        // size would put it; a line of a taller fallback font keeps the spacing.
        const double ascent = style.font_size * 0.8 + (style.leading - style.font_size) / 2;
        PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
        do {
            // The test is made for each line, so a paragraph can run over several pages. With a
            // frame of 700 and a leading of 14, the 50th line ends at 700 and stays, and the 51st
            // starts a new page. The 0.01 absorbs rounding in the sums. On an empty page the line
            // is drawn even if it is too tall, since a new page would give it no more room.
            if (cursor_ + style.leading > frame_height() + 0.01 && cursor_ > 0) new_page();
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            cairo_set_source_rgb(cr_, style.color.r, style.color.g, style.color.b);
            // Pango supplies only the horizontal offset, which carries the alignment; the vertical
            // place comes from the cursor. For 10 point text with a leading of 14, ascent is 8 +
            // 2, so the baseline lies 10 points below the top of the band.
            cairo_move_to(cr_, layout_.left + style.left_indent + logical.x / kPango,
                          layout_.top + cursor_ + ascent);
            pango_cairo_show_layout_line(cr_, line);
            cursor_ += style.leading;
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        // This may pass the end of the frame; the next line or picture then starts a new page.
        cursor_ += style.space_after;
    }

    // A gap that does not fit ends the page; only content that follows starts the
    // next one, so a gap after the last block never adds an empty page.
    void spacer(double height) { cursor_ = std::min(cursor_ + height, frame_height()); }

    void picture(const std::filesystem::path& file, double width, double height,
                 const std::optional<PictureFallback>& fallback) {
        // Shrinks to fit the frame and keeps the proportions; it never enlarges. In a frame of 500
        // by 700, a picture of 1000 by 1000 gets 0.7 for the height, is still 700 wide, and so
        // ends with 0.5 and 500 by 500.
        double scale = 1;
        if (height > frame_height()) scale = frame_height() / height;
        if (width * scale > frame_width()) scale = frame_width() / width;
        width *= scale;
        height *= scale;
        CairoSurface surface;
        try {
            // Decoded before any page break, so a picture that fails leaves no half-empty page
            // behind, and its fallback text flows on from the current position.
            surface = image_surface(file, width, height);
        } catch (const std::exception&) {
            if (!fallback) throw;
            paragraph(fallback->markup, fallback->style, true);
            return;
        }
        if (cursor_ + height > frame_height() + 0.01 && cursor_ > 0) new_page();
        const double px_w = cairo_image_surface_get_width(surface.get());
        const double px_h = cairo_image_surface_get_height(surface.get());
        cairo_save(cr_);
        cairo_translate(cr_, layout_.left + (frame_width() - width) / 2, layout_.top + cursor_);
        // Maps pixels to points: a picture 360 points wide decoded to 1500 pixels is scaled by
        // 0.24. The save and restore around it keep this scale from the content that follows.
        cairo_scale(cr_, width / px_w, height / px_h);
        cairo_set_source_surface(cr_, surface.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
        cairo_paint(cr_);
        cairo_restore(cr_);
        cursor_ += height;
    }

    // Ends the page that is still open, so a document without blocks has one page. Called once,
    // after the last block.
    int finish() {
        end_page();
        return page_;
    }

  private:
    double frame_width() const { return layout_.width - layout_.left - layout_.right; }
    double frame_height() const { return layout_.height - layout_.top - layout_.bottom; }

    void end_page() {
        // The routine runs after the page's content and so draws over it. The save and restore
        // keep its colours and transformations from leaking into the next page.
        if (routine_) {
            cairo_save(cr_);
            CairoCanvas canvas(cr_, context_, layout_.width, layout_.height, page_);
            routine_(canvas);
            cairo_restore(cr_);
        }
        cairo_show_page(cr_);
    }

    void new_page() {
        // The old page is ended before the number goes up, so that the routine sees the number of
        // the page it draws on.
        end_page();
        ++page_;
        cursor_ = 0;
    }

    cairo_t* cr_;
    PangoContext* context_;
    const PageLayout& layout_;
    const PageRoutine& routine_;
    double cursor_ = 0;
    int page_ = 1;
};

// The title and author that a PDF reader shows, where the document has them.
void set_metadata(cairo_surface_t* surface, const DocumentInfo& info) {
    if (!info.title.empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, printable(info.title).c_str());
    if (!info.author.empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR, printable(info.author).c_str());
}

// A Pango context on `font_map` drawing to `cr`, with hinting of metrics and outlines off.
Context unhinted_context(cairo_t* cr, PangoFontMap* font_map) {
    Context context(pango_font_map_create_context(font_map));
    pango_cairo_update_context(cr, context.get());
    cairo_font_options_t* options = cairo_font_options_create();
    // Hinted metrics are rounded to whole device units, which here are whole points and would
    // space the letters unevenly.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context.get(), options);
    cairo_font_options_destroy(options);
    return context;
}

}  // namespace

// Leaves the stored blocks as they are. An exception at any step skips the commit at the end.
void TextDocument::write(const std::filesystem::path& path) {
    // Under a temporary name until whole and on disk: a full disk or a kill keeps the
    // file that stood there.
    AtomicFileWriter out(path);
    PdfSink sink{out, nullptr};
    {
        // Cairo keeps a pointer to the sink and may write to it until the surface is gone. The
        // inner scope ends the surface before the commit, and the sink and file, declared outside,
        // outlive it.
        CairoSurface surface(
            cairo_pdf_surface_create_for_stream(write_to_file, &sink, layout_.width, layout_.height));
        set_metadata(surface.get(), info_);
        Cairo cr(cairo_create(surface.get()));
        // A font map of our own sees the fonts registered since the last document.
        FontMap font_map(pango_cairo_font_map_new());
        // Only the Fontconfig kind of font map has this call; Pango can use other font systems on
        // some platforms.
        if (PANGO_IS_FC_FONT_MAP(font_map.get()))
            pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(font_map.get()));
        const Context context = unhinted_context(cr.get(), font_map.get());
        Flow flow(cr.get(), context.get(), layout_, routine_);
        for (const Block& block : blocks_) {
            switch (block.kind) {
                case Block::Kind::paragraph:
                    flow.paragraph(block.text, block.style, true);
                    break;
                case Block::Kind::preformatted:
                    flow.paragraph(block.text, block.style, false);
                    break;
                case Block::Kind::spacer:
                    flow.spacer(block.height);
                    break;
                case Block::Kind::image:
                    flow.picture(block.image, block.width, block.height, block.fallback);
                    break;
            }
        }
        pages_ = flow.finish();
        cr.reset();
        // Cairo writes the rest of the PDF here, so the two checks below must come after it to
        // catch every failed write.
        cairo_surface_finish(surface.get());
        // Tested first because it holds the real cause, where cairo's status would say no more
        // than that writing failed.
        if (sink.error) std::rethrow_exception(sink.error);
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("The PDF file " + path_to_utf8(path) + " could not be written (" +
                                     cairo_status_to_string(cairo_surface_status(surface.get())) + ").");
    }
    out.commit();
}

}  // namespace tkv::pdf
