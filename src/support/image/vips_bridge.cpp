#include "support/image/vips_bridge.hpp"

#include <cstring>
#include <mutex>
#include <stdexcept>

#include "support/base/errors.hpp"
#include "support/base/text.hpp"

namespace tkv::image::detail {
namespace {

// Starting the library adds VIPSHOME to the environment. Changing the environment
// while another thread reads it (to start a program) can read freed memory, so the
// library starts while the program loads, before any thread of ours exists.
const bool vips_started_at_load = VIPS_INIT("tkv") == 0;

}  // namespace

void ensure_vips() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!vips_started_at_load && VIPS_INIT("tkv") != 0)
            throw EngineError("The imaging library could not be started.");
        // Decoded pixels are held by our own images; the library's operation cache
        // would only keep copies alive.
        vips_cache_set_max(0);
        // With several threads on one picture, the library can lose the error of a loader
        // that fails part-way: a cut-off file then decodes with a grey part and would
        // count as read. The program runs pictures side by side itself, one thread each.
        vips_concurrency_set(1);
        // The library reports damaged or unusual files on standard error as well as
        // in its errors; callers get the errors, and our streams stay quiet.
        g_log_set_handler(
            "VIPS", static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO),
            [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    });
}

vips::VImage to_vips(const Image& image) {
    ensure_vips();
    // new_from_memory_copy owns its own copy, so the caller's image may change later.
    VipsImage* raw =
        vips_image_new_from_memory_copy(image.pixels().data(), image.pixels().size(), image.width(),
                                        image.height(), image.band_count(), VIPS_FORMAT_UCHAR);
    if (!raw)
        throw EngineError("The imaging library could not take an image of " + std::to_string(image.width()) +
                          " by " + std::to_string(image.height()) + " pixels.");
    vips::VImage out(raw, vips::STEAL);
    const bool colour = image.band_count() >= 3;
    return out.copy(vips::VImage::option()->set("interpretation",
                                                colour ? VIPS_INTERPRETATION_sRGB : VIPS_INTERPRETATION_B_W));
}

Image from_vips(const vips::VImage& source) {
    vips::VImage image = source;
    if (image.format() != VIPS_FORMAT_UCHAR) image = image.cast(VIPS_FORMAT_UCHAR);
    if (image.bands() < 1 || image.bands() > 4)
        throw EngineError("An image with " + std::to_string(image.bands()) + " bands cannot be used.");
    std::size_t size = 0;
    void* data = image.write_to_memory(&size);
    std::vector<std::uint8_t> pixels(size);
    std::memcpy(pixels.data(), data, size);
    g_free(data);
    return Image(image.width(), image.height(), static_cast<Bands>(image.bands()), std::move(pixels));
}

std::string vips_message(const vips::VError& error) {
    vips_error_clear();
    std::string text = tkv::text::trim(error.what());
    // The library stacks one line per layer; the first names the real cause.
    if (const auto nl = text.find('\n'); nl != std::string::npos) text = tkv::text::trim(text.substr(0, nl));
    return text.empty() ? std::string("unknown imaging error") : text;
}

}  // namespace tkv::image::detail

namespace tkv::image::detail {

vips::VImage to_uchar(const vips::VImage& image) {
    if (image.format() == VIPS_FORMAT_UCHAR) return image;
    vips::VImage out = image;
    if (vips_band_format_isfloat(image.format())) out = out.rint();
    return out.cast(VIPS_FORMAT_UCHAR);
}

vips::VImage resize_exact(const vips::VImage& image, int width, int height, VipsKernel kernel) {
    if (width < 1 || height < 1) throw std::invalid_argument("A resized image needs at least one pixel.");
    if (image.width() == width && image.height() == height) return image;
    const bool alpha = image.has_alpha();
    vips::VImage work = alpha ? image.premultiply() : image;
    const double hscale = static_cast<double>(width) / image.width();
    const double vscale = static_cast<double>(height) / image.height();
    work = work.resize(hscale, vips::VImage::option()->set("vscale", vscale)->set("kernel", kernel));
    if (alpha) work = work.unpremultiply();
    work = to_uchar(work);
    // The library rounds the scaled size; pin it to the size asked for.
    if (work.width() != width || work.height() != height)
        work = work.embed(0, 0, width, height, vips::VImage::option()->set("extend", VIPS_EXTEND_COPY));
    return work;
}

}  // namespace tkv::image::detail
