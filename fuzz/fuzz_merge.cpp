// The screen-by-screen fragment merge and the formula normalisation over page
// fragments. The input is split at the first NUL into the earlier screen and the
// later one; each piece also goes through the rich-content merge as a block.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "content/merged_fragment.hpp"
#include "content/merged_rich_content.hpp"
#include "math/normalize_math.hpp"
#include "support/base/errors.hpp"

namespace {

tkv::RichContent screen(std::string_view html, std::string_view key) {
    tkv::Json block = {{"message_id", std::string(key)},
                       {"role", "assistant"},
                       {"block_type", "chat_message"},
                       {"html", std::string(html)},
                       {"images", tkv::Json::array()}};
    return tkv::RichContent::from_json({{"status", "ok"}, {"mode", "chat"}, {"blocks", {block}}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = text.find('\0');
    const std::string_view previous = text.substr(0, cut);
    const std::string_view current =
        cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    try {
        tkv::content::MergedFragment merged(previous);
        merged.merge(current);
        const std::string joined = merged.html();
        // Merging the same screen again must be harmless.
        merged.merge(current);
        (void)merged.html();
        (void)tkv::math::normalize_math_html(joined);
    } catch (const tkv::DepthError&) {
    }
    try {
        (void)tkv::math::normalize_math_html(previous);
    } catch (const tkv::DepthError&) {
    }
    try {
        tkv::content::MergedRichContent rich;
        rich.merge(screen(previous, "m1"));
        rich.merge(screen(current, "m1"));
        (void)tkv::dump_json(rich.record().value);
    } catch (const tkv::DepthError&) {
    }
    return 0;
}
