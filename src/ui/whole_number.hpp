#pragma once
// Reading a spin box's text as a whole number the way Tk's integer variables do.
#include <optional>
#include <string_view>

#include "model/capture_request.hpp"

namespace tkv::ui {

/// The text as a whole number: an integer, or a decimal cut toward zero
/// ("12.7" → 12); surrounding blanks allowed. nullopt for anything else.
std::optional<long long> read_whole_number(std::string_view text);

/// The text's whole number when it lies in `option`'s range; nullopt otherwise.
std::optional<int> read_option(std::string_view text, const WholeOption& option);
/// read_option's number. Throws UserError with `option.range_sentence()` otherwise.
int option_value(std::string_view text, const WholeOption& option);

}  // namespace tkv::ui
