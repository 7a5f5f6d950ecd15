/*
 * Maps a wanted font family to one that is installed and defines Tk named fonts from the result.
 * named_font calls choose_font, which queries Tk for its families on each call and keeps no cache.
 * Names are compared in lower case on both sides, so the spelling of the request does not matter.
 */
#include "support/tk/fonts.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "support/base/text.hpp"

namespace tkv::tk {
namespace {

struct Substitutes {
    std::string_view wanted;
    bool bold;
    std::array<std::string_view, 3> families;
};

// The wanted names must be in lower case, since they are compared with a lowered key. Families are
// listed in order of preference.
constexpr std::array kSubstitutes{
    Substitutes{"segoe ui semibold", true, {"DejaVu Sans", "Liberation Sans", "Noto Sans"}},
    Substitutes{"segoe ui", false, {"DejaVu Sans", "Liberation Sans", "Noto Sans"}},
    Substitutes{"cascadia mono", false, {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono"}},
    Substitutes{"consolas", false, {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono"}},
};

std::vector<std::string> installed_families(App& app) {
    std::vector<std::string> families;
    for (const auto& item : list_items(app.call({"font", "families"})))
        families.push_back(text::to_lower(item.text()));
    return families;
}

bool has(const std::vector<std::string>& families, std::string_view family) {
    return std::find(families.begin(), families.end(), text::to_lower(family)) != families.end();
}

}  // namespace

FontChoice choose_font(App& app, std::string_view wanted) {
    const auto families = installed_families(app);
    const std::string key = text::to_lower(wanted);
    // An installed face is used as it is, with no bold implied: the family name already carries
    // its weight.
    if (has(families, wanted)) return {std::string(wanted), false};
    for (const auto& entry : kSubstitutes) {
        if (entry.wanted != key) continue;
        // For "Segoe UI Semibold" with only Liberation Sans installed, DejaVu Sans is passed over
        // and the result is Liberation Sans with bold set.
        for (const auto family : entry.families)
            if (has(families, family)) return {std::string(family), entry.bold};
        return {app.call_text({"font", "actual", "TkDefaultFont", "-family"}), entry.bold};
    }
    return {app.call_text({"font", "actual", "TkDefaultFont", "-family"}), false};
}

std::string named_font(App& app, const std::string& name, std::string_view wanted, int size, bool bold) {
    const FontChoice choice = choose_font(app, wanted);
    bool exists = false;
    for (const auto& item : list_items(app.call({"font", "names"})))
        if (item.text() == name) exists = true;
    // Tk refuses to create a font name twice, so an existing one is reconfigured, which also
    // updates the widgets that use it. Bold applies if either the caller or the substitute asks
    // for it.
    app.call({"font", exists ? "configure" : "create", name, "-family", choice.family, "-size", size,
              "-weight", (bold || choice.bold) ? "bold" : "normal"});
    return name;
}

}  // namespace tkv::tk
