#pragma once
// Named fonts with installed substitutes: a window asks for the family its
// design names and gets it when installed, else the closest family that is.
#include <string>
#include <string_view>

#include "support/tk/app.hpp"

namespace tkv::tk {

/// A family that Tk can draw, and whether the wanted face implied bold.
struct FontChoice {
    std::string family;
    bool bold = false;
};

/// `wanted` when installed; else a substitute with similar metrics and style:
/// "Segoe UI" (and its Semibold face) → DejaVu Sans, Liberation Sans, Noto Sans;
/// "Cascadia Mono"/"Consolas" → DejaVu Sans Mono, Liberation Mono; any other
/// missing family → the family of TkDefaultFont. "Semibold" faces come back bold.
FontChoice choose_font(App& app, std::string_view wanted);

/// Creates (or reconfigures) the Tk named font `name` and returns `name`.
std::string named_font(App& app, const std::string& name, std::string_view wanted, int size,
                       bool bold = false);

}  // namespace tkv::tk
