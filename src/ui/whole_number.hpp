#pragma once
// Reading a spin box's text as a whole number the way Tk's integer variables do.
#include <optional>
#include <string_view>

namespace tkv::ui {

/// The text as a whole number: an integer, or a decimal cut toward zero
/// ("12.7" → 12); surrounding blanks allowed. nullopt for anything else.
std::optional<long long> read_whole_number(std::string_view text);

}  // namespace tkv::ui
