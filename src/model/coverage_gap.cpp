#include "model/coverage_gap.hpp"

#include "model/word_table.hpp"

namespace tkv {
namespace {
constexpr WordTable<GapCause, 3> kCauses{{
    {GapCause::LayoutMoved, "layout_moved"},
    {GapCause::CoveredAtEdge, "covered_at_edge"},
    {GapCause::GrewAfterEnd, "grew_after_end"},
}};

std::string_view reason(GapCause cause) {
    switch (cause) {
        case GapCause::LayoutMoved:
            return "the layout moved by more than the overlap between two screens";
        case GapCause::CoveredAtEdge:
            return "a bar that stays in place covers them at the edge of the content";
        case GapCause::GrewAfterEnd:
            return "the page added them after the capture had reached its end";
    }
    return "";
}
}  // namespace

std::string_view to_text(GapCause cause) {
    return word_of(kCauses, cause);
}

std::optional<GapCause> gap_cause_from_text(std::string_view word) {
    return value_of(kCauses, word);
}

std::string describe(const CoverageGap& gap) {
    const std::string where = gap.after_screen > 0 ? " after screenshot " + std::to_string(gap.after_screen)
                                                   : " before the first screenshot";
    return "Rows " + std::to_string(gap.from_px) + " to " + std::to_string(gap.to_px) + " px of the content" +
           where + " may be missing: " + std::string(reason(gap.cause)) + ".";
}

std::string describe_unfinished_load() {
    return "The page had not finished loading when the capture began; what was still loading may be missing, "
           "so the archive may be incomplete.";
}

Json to_json(const std::vector<CoverageGap>& gaps) {
    Json out = Json::array();
    for (const auto& g : gaps)
        out.push_back({{"cause", to_text(g.cause)},
                       {"from_px", g.from_px},
                       {"to_px", g.to_px},
                       {"after_screen", g.after_screen}});
    return out;
}

std::vector<CoverageGap> coverage_gaps_from_json(const Json& value) {
    std::vector<CoverageGap> gaps;
    if (!value.is_array()) return gaps;
    for (const Json& entry : value) {
        if (!entry.is_object()) continue;
        const auto cause = gap_cause_from_text(json_string(entry, "cause"));
        if (!cause) continue;
        gaps.push_back({*cause, json_int(entry, "from_px"), json_int(entry, "to_px"),
                        static_cast<int>(json_int(entry, "after_screen"))});
    }
    return gaps;
}

}  // namespace tkv
