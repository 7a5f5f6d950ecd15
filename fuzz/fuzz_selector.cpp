// Selector texts: any bytes compile or throw SelectorError, and a compiled
// selector matches over a small fixed tree without fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/html/html.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tkv::html::Document tree = tkv::html::Document::parse(
        "<div id=a class=\"x y\"><p lang=en-US>one<span data-k=v>two</span></p><math><mi>x</mi></math>"
        "<svg viewBox=\"0 0 1 1\"><rect/></svg><ul><li>a<li>b</ul></div>");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const tkv::html::Selector selector(text);
        (void)tree.root().select(selector);
        (void)tree.root().select_first(selector);
    } catch (const tkv::html::SelectorError&) {
    }
    return 0;
}
