// The resume records of an archive folder: the progress record and its two side
// files come from the input (split at NUL bytes), and loading either gives a
// resume state or a UserError sentence. The same bytes are then tried as a
// snapshot record alone.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "app/capture_progress.hpp"
#include "fuzz_scratch.hpp"
#include "support/base/errors.hpp"

namespace {

void put(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string_view piece(std::string_view& rest) {
    const std::size_t cut = rest.find('\0');
    const std::string_view head = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    return head;
}

void load(const std::filesystem::path& session) {
    try {
        const tkv::app::ResumeState state = tkv::app::load_capture_progress(session);
        (void)state.next_page_number();
        (void)state.capture_finished();
    } catch (const tkv::UserError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tkv::fuzz::Scratch scratch;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view record = piece(rest);
    const std::string_view images = piece(rest);
    const std::string_view rich = rest;

    const std::filesystem::path session = scratch.fresh("session");
    std::filesystem::create_directories(session / "_technical");
    std::filesystem::create_directories(session / "visual_pages");
    put(session / "visual_pages" / "page_0001.png", "png");
    put(session / "_technical" / "page_capture_progress.json", record);
    put(session / "_technical" / "page_image_sources_progress.json", images);
    put(session / "_technical" / "page_rich_docx_progress.json", rich);
    load(session);

    std::filesystem::remove(session / "_technical" / "page_capture_progress.json");
    put(session / "_technical" / "page_capture_snapshot.json", record);
    load(session);
    return 0;
}
