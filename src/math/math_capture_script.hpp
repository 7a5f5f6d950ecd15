#pragma once
// The page script that turns formulas into math markers inside the browser.
#include <string>
#include <string_view>

namespace tkv::math {

/// The declarations of scripts/math_capture.js (the shared page helpers and the
/// function `tkvPreserveMath(root, texOf)`) with the mathematical alphabets filled
/// in. It only declares: a page script holds it among its own declarations and
/// calls the function on a detached copy of page content, which it changes in
/// place. Built once; safe from any thread.
std::string_view math_capture_js();

/// `script`, a page script that the build joined with the math capture, with the
/// mathematical alphabets filled in. Throws std::logic_error unless it holds the
/// capture's alphabet slot exactly once.
std::string fill_math_alphabets(std::string_view script);

}  // namespace tkv::math
