// The image OCR review file: any bytes load as regions onto the picture or are
// refused with a UserError or FileError sentence, and every region that loads
// answers each of its reads. "@sha@" in the input stands for the fingerprint of
// the fuzzer's picture, so that inputs get past the fingerprint check.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz_scratch.hpp"
#include "imageocr/window/review_file.hpp"
#include "support/base/errors.hpp"
#include "support/image/image.hpp"

namespace {

std::string with_fingerprint(std::string_view text, const std::string& fingerprint) {
    std::string out;
    for (std::size_t at = 0;;) {
        const std::size_t found = text.find("@sha@", at);
        out.append(text.substr(at, found - at));
        if (found == std::string_view::npos) return out;
        out += fingerprint;
        at = found + 5;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tkv::fuzz::Scratch scratch;
    static const tkv::image::Image picture(40, 30, tkv::image::Bands::rgb, 200);
    static const std::string fingerprint = tkv::imageocr::image_fingerprint(picture);
    const std::filesystem::path file = scratch.path() / "picture.tkv-ocr.json";
    {
        const std::string text = with_fingerprint({reinterpret_cast<const char*>(data), size}, fingerprint);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    try {
        const auto loaded = tkv::imageocr::load_review_file(file, picture);
        for (const auto& region : loaded.regions) {
            (void)region.kind();
            (void)region.text();
            (void)region.words();
            (void)region.font();
            (void)region.size();
            (void)region.bold();
            try {
                (void)region.box();
            } catch (const tkv::UserError&) {
            }
        }
        (void)tkv::imageocr::review_file_text(scratch.path() / "picture.png", picture, loaded.languages,
                                              loaded.regions);
    } catch (const tkv::UserError&) {
    } catch (const tkv::FileError&) {
    }
    return 0;
}
