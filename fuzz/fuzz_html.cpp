// HTML fragments as pages hand them over: any bytes parse (or refuse nesting
// with DepthError), serialise, accept selectors, and the serialisation parses
// back to itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/base/errors.hpp"
#include "support/html/html.hpp"

namespace {

// The selectors the pipeline runs on every block, compiled once.
const tkv::html::Selector& selectors() {
    static const tkv::html::Selector list(
        "math, .katex, [data-tkv-node-key], img[src], a[href^=\"http\" i], p > span + em ~ b, "
        ":not(div):first-child, td:last-child");
    return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const tkv::html::Document document = tkv::html::Document::parse(text, {.max_depth = 128});
        const std::string html = document.html();
        for (const tkv::html::Node node : document.root().select(selectors())) {
            (void)node.text();
            (void)node.attributes();
            (void)node.outer_html();
        }
        (void)document.root().text();
        // Stored fragments are parsed again on every later screen and on resume, so a
        // serialisation must read back as itself.
        const tkv::html::Document again = tkv::html::Document::parse(html, {.max_depth = 256});
        if (again.html() != html) __builtin_trap();
    } catch (const tkv::DepthError&) {
    }
    return 0;
}
