#pragma once
// The page script that turns formulas into math markers inside the browser.
#include <string_view>

namespace tkv::math {

/// The text of one function declaration, `tkvPreserveMath(root, texOf)`, with the
/// mathematical alphabets filled in. It only declares the function: the caller
/// splices it into its own page script and calls it on a detached copy of page
/// content, which it changes in place. Built once; safe from any thread.
std::string_view math_capture_js();

}  // namespace tkv::math
