#pragma once
// The program's colours: the main window uses all of them and the image window
// all but the ordinary-button background, so both windows look like one program.
#include <string_view>

namespace tkv::tk::palette {

inline constexpr std::string_view UI_BG = "#F5F7FA";              // window, form canvas, frames
inline constexpr std::string_view UI_SURFACE = "#FFFFFF";         // header card, section cards, fields, log
inline constexpr std::string_view UI_TEXT = "#172033";            // normal text, log cursor
inline constexpr std::string_view UI_MUTED = "#667085";           // hints, version line, arrows
inline constexpr std::string_view UI_BORDER = "#D5DCE5";          // borders; scroll-bar trough
inline constexpr std::string_view UI_ACCENT = "#245D8C";          // primary button, badges; scroll thumb
inline constexpr std::string_view UI_ACCENT_HOVER = "#1C4C76";    // primary button hovered; thumb outline
inline constexpr std::string_view UI_ACCENT_PRESSED = "#173F62";  // primary button pressed
inline constexpr std::string_view UI_CONTROL_BG = "#FFFFFF";      // ordinary buttons
inline constexpr std::string_view UI_CONTROL_HOVER = "#EAF0F6";   // ordinary button hovered or pressed
inline constexpr std::string_view UI_DISABLED_BG = "#EEF1F4";     // disabled buttons and fields
inline constexpr std::string_view UI_DISABLED_TEXT = "#98A2B3";   // disabled text

}  // namespace tkv::tk::palette
