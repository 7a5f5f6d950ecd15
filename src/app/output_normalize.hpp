#pragma once
// The output options and output mode as a run uses them.
#include <optional>
#include <string_view>

#include "model/output_options.hpp"
#include "support/base/json.hpp"

namespace tkv::app {

/// The five flags from a record (or null): each key's truth value (null, false, 0,
/// "" and empty lists or records are false) or, when missing, its default (on, on,
/// on, on, off). Throws UserError "Select at least one archive output format." when
/// all five are off.
OutputOptions normalize_output_options(const Json& record);
/// The same check for typed options; nullopt gives the defaults.
OutputOptions normalize_output_options(const std::optional<OutputOptions>& options);

/// "advanced" for a value that, trimmed and lower-cased, is "advanced"; else "customer".
OutputMode normalize_output_mode(std::string_view value);

}  // namespace tkv::app
