#pragma once
// Small text rules that every part of the import shares: stored times as local
// date-time text, file-name-safe names, role labels and stored-value truthiness.
#include <cstddef>
#include <string>
#include <string_view>

#include "support/base/json.hpp"

namespace tkv::chatgpt {

/// Local "%Y-%m-%d %H:%M:%S" of a stored time (number or numeric text); the empty
/// text for absent, false, zero, empty or unconvertible values. Never throws.
std::string format_dt(const Json& ts);

/// A name safe for one file-name component: letters, numbers and "-.() []{}_" kept,
/// other runs become "_", ends cleaned of " ._", at most `max_len` code points;
/// `fallback` when nothing is left.
std::string safe_filename(std::string_view value, std::string_view fallback = "item",
                          std::size_t max_len = 120);

/// The heading label of a role: "User", "Assistant", "Generated image", a title-cased
/// other role, or "Message" for an empty one.
std::string role_label(std::string_view role);

/// True when a stored value counts as present: not null, false, 0, "", [] or {}.
bool is_present(const Json& value);

/// The longest prefix of `name` that fits `max_bytes` bytes with its end cleaned of " ._".
std::string fit_name_bytes(std::string_view name, std::size_t max_bytes);

/// The most bytes one file or folder name may have on the file systems we write to.
inline constexpr std::size_t kMaxNameBytes = 255;

}  // namespace tkv::chatgpt
