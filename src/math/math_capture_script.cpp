#include "math/math_capture_script.hpp"

#include <stdexcept>
#include <string>

#include "math/math_alphabets.hpp"

namespace tkv::embedded {
std::string_view math_capture_script();
}

namespace tkv::math {
namespace {

// Where the math capture holds the place of the alphabet table: the marker
// comment and the empty object after it, with or without a space between.
constexpr std::string_view kAlphabetMarker = "/*@MATH_ALPHABETS@*/";
constexpr std::string_view kEmptyTable = "{}";

}  // namespace

std::string fill_math_alphabets(std::string_view script) {
    const std::size_t marker = script.find(kAlphabetMarker);
    std::size_t table = marker == std::string_view::npos ? script.size() : marker + kAlphabetMarker.size();
    if (table < script.size() && script[table] == ' ') ++table;
    if (script.substr(table, kEmptyTable.size()) != kEmptyTable ||
        script.find(kAlphabetMarker, table) != std::string_view::npos) {
        throw std::logic_error("A page script with the math capture must hold its alphabet slot once.");
    }
    std::string out(script.substr(0, marker));
    out += math_alphabets_json();
    out += script.substr(table + kEmptyTable.size());
    return out;
}

std::string_view math_capture_js() {
    static const std::string script = fill_math_alphabets(embedded::math_capture_script());
    return script;
}

}  // namespace tkv::math
