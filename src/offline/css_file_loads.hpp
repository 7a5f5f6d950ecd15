#pragma once
// Style text of the offline copy that would load something from outside the
// archive when the copy is opened. The copy's policy lets pictures, fonts and
// style sheets load from file: (its stored files), so a page's own style text
// could show any file of the reader's disk that it names, or one beside the
// archive; and a reader that ignores the policy would ask the network for what
// was not stored.
#include <filesystem>
#include <string>
#include <string_view>

namespace tkv::offline {

/// Whether `address`, as a style text at `folder` (relative to the archive's
/// root, empty for the root) names it, loads from outside the archive: an address
/// with any scheme but data: (file:, http:, blob: ...), one that begins with "/"
/// (a file: page reads it from the disk's root) or a relative one that climbs out
/// of the archive. Percent escapes,
/// backslashes, and tabs and line breaks are read as a browser reads them.
bool loads_outside_archive(std::string_view address, const std::filesystem::path& folder);

/// `css` without each declaration, rule prelude or at-rule (the text up to the
/// next ";", "{" or "}" outside strings, comments and brackets) whose url(),
/// image-set(), image(), src(), cross-fade() or @import address would read a
/// load from outside the archive (loads_outside_archive). Addresses are read after the
/// CSS escapes are decoded, as a browser reads them; everything else is kept as
/// it stands.
std::string without_outside_loads(std::string_view css, const std::filesystem::path& folder);

}  // namespace tkv::offline
