#pragma once
// The application's identity, printed in records, document footers, the window
// title and file names.
#include <string_view>

namespace tkv::app {

inline constexpr std::string_view APP_ID = "TKV";
inline constexpr std::string_view APP_NAME = "Kestrune Web Archive";
inline constexpr std::string_view APP_VERSION = "2.1";
/// Empty in this build, so labelled lines that print it end in their label.
inline constexpr std::string_view APP_BUILD_TYPE = "";
inline constexpr std::string_view APP_PRIMARY_MODE = "Professional Web Archive";

}  // namespace tkv::app
