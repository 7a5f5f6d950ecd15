// JSON text as records, progress files and the conversation file hold it: any
// bytes either parse or throw std::invalid_argument, and what parses dumps to
// text that parses back to the same value.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "support/base/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tkv::Json value;
    try {
        value = tkv::parse_json(text, 64);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    const std::string dumped = tkv::dump_json(value);
    const tkv::Json again = tkv::parse_json(dumped, 64);
    // NaN never parses, so equality is exact; a changed value is a lost record.
    if (again != value) __builtin_trap();
    (void)tkv::dump_json(value, -1);
    return 0;
}
