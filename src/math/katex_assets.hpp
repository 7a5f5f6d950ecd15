#pragma once
// KaTeX 0.16.22, carried inside the program so that formulas display and are
// typeset again without any network access. The files come from the npm
// package at build time; nothing is read from disk or fetched at run time.
//
// KaTeX is distributed under the MIT License:
//   Copyright (c) 2013-2020 Khan Academy and other contributors
//   Permission is hereby granted, free of charge, to any person obtaining a copy
//   of this software and associated documentation files (the "Software"), to deal
//   in the Software without restriction, including without limitation the rights
//   to use, copy, modify, merge, publish, distribute, sublicense, and/or sell
//   copies of the Software, and to permit persons to whom the Software is
//   furnished to do so, subject to the following conditions:
//   The above copyright notice and this permission notice shall be included in
//   all copies or substantial portions of the Software.
//   THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
//   IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
//   FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
//   AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
//   LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,
//   OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE
//   SOFTWARE.
// katex_license() returns the notice exactly as the package ships it.
#include <string_view>

namespace tkv::math {

/// The minified KaTeX style sheet whose 20 font faces each have one source, the
/// WOFF2 font as a "data:font/woff2;base64," address (no other URL remains),
/// followed by two line breaks and the three accent-alias rules. Built once.
std::string_view katex_css();

/// The minified KaTeX browser script; loaded into a page it defines `katex`.
std::string_view katex_js();

/// KaTeX's licence text as shipped with the package.
std::string_view katex_license();

/// The style sheet that makes math markers display: katex_css() followed by the
/// marker rules (display formulas centred as blocks, the source form monospaced).
std::string_view math_archive_css();

}  // namespace tkv::math
