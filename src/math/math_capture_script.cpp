#include "math/math_capture_script.hpp"

#include <stdexcept>
#include <string>

#include "math/math_alphabets.hpp"

namespace tkv::embedded {
std::string_view math_capture_script();
}

namespace tkv::math {
namespace {

// Where the script file holds the place of the alphabet table.
constexpr std::string_view kAlphabetSlot = "/*@MATH_ALPHABETS@*/{}";
constexpr std::string_view kDeclaration = "function tkvPreserveMath(root, texOf)";

std::string build() {
    const std::string_view file = embedded::math_capture_script();
    const std::size_t start = file.find(kDeclaration);
    const std::size_t slot = file.find(kAlphabetSlot);
    if (start == std::string_view::npos || slot == std::string_view::npos || slot < start) {
        throw std::logic_error("The math capture script lacks its declaration or alphabet slot.");
    }
    std::string out(file.substr(start, slot - start));
    out += math_alphabets_json();
    out += file.substr(slot + kAlphabetSlot.size());
    return out;
}

}  // namespace

std::string_view math_capture_js() {
    static const std::string script = build();
    return script;
}

}  // namespace tkv::math
