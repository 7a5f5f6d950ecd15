/*
 * Puts into plain sentences what a capture may lack, and stores the coverage gaps as JSON. A
 * GapCause has two texts: the word from kCauses for records and the clause from reason() for
 * people, which describe() joins with the rows and the screenshot. The OutOfReach overload adds
 * one line for each kind of loss it finds, so an empty list means that none applied. A new cause
 * needs a row in kCauses and a case in reason().
 */
#include "model/coverage_gap.hpp"

#include "model/word_table.hpp"

namespace tkv {
namespace {
// Only exactly 1 takes the singular, so zero reads as "0 characters".
std::string counted(long long n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

constexpr WordTable<GapCause, 5> kCauses{{
    {GapCause::LayoutMoved, "layout_moved"},
    {GapCause::CoveredAtEdge, "covered_at_edge"},
    {GapCause::GrewAfterEnd, "grew_after_end"},
    {GapCause::CoveredByOverlay, "covered_by_overlay"},
    {GapCause::NotReached, "not_reached"},
}};

// Each clause starts in lower case and has no full stop, because describe() puts it between a
// colon and the closing period.
std::string_view reason(GapCause cause) {
    switch (cause) {
        case GapCause::LayoutMoved:
            return "the layout moved by more than the overlap between two screens";
        case GapCause::CoveredAtEdge:
            return "a bar that stays in place covers them at the edge of the content";
        case GapCause::GrewAfterEnd:
            return "the page added them after the capture had reached its end";
        case GapCause::CoveredByOverlay:
            return "an overlay that stays in place lay over them on the screenshot that shows them";
        case GapCause::NotReached:
            return "the page stopped scrolling before the capture reached them";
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
    // Screenshots count from 1 here, and 0 places the gap ahead of the first. A gap from 1200 to
    // 1260 with after_screen 3 begins "Rows 1200 to 1260 px of the content after screenshot 3 may
    // be missing".
    const std::string where = gap.after_screen > 0 ? " after screenshot " + std::to_string(gap.after_screen)
                                                   : " before the first screenshot";
    return "Rows " + std::to_string(gap.from_px) + " to " + std::to_string(gap.to_px) + " px of the content" +
           where + " may be missing: " + std::string(reason(gap.cause)) + ".";
}

std::string describe_unfinished_load() {
    return "The page had not finished loading when the capture began; what was still loading may be missing, "
           "so the archive may be incomplete.";
}

std::vector<std::string> describe(const OutOfReach& out) {
    std::vector<std::string> lines;
    // Verb and pronoun follow the passage count, not the character count: "1 passage of text (40
    // characters) lies" ends with "it.", and two passages end with "them."
    if (out.outside_passages > 0)
        lines.push_back(counted(out.outside_passages, "passage", "passages") + " of text (" +
                        counted(out.outside_chars, "character", "characters") +
                        (out.outside_passages == 1 ? ") lies" : ") lie") +
                        " outside every screenshot, where scrolling does not bring " +
                        (out.outside_passages == 1 ? "it." : "them."));
    if (out.hidden_panels > 0)
        lines.push_back(counted(out.hidden_panels, "tab panel", "tab panels") +
                        (out.hidden_panels == 1 ? " with text is not shown on the page: its text is"
                                                : " with text are not shown on the page: their text is") +
                        " in the Word, HTML and Markdown files but in no screenshot.");
    // A page a few pixels wider than the window is a rounding of its layout, not a column.
    constexpr long long kWidthSlackPx = 8;
    // A shown_width of 0 skips the line, as the whole page would otherwise be reported as cut off.
    // With 1280 px shown, a page of 1288 px gives no line and one of 1300 px reports its right 20
    // px: the slack decides whether to report but is not taken off the figure.
    if (out.shown_width > 0 && out.page_width > out.shown_width + kWidthSlackPx)
        lines.push_back("The page is " + std::to_string(out.page_width) + " px wide: its right " +
                        std::to_string(out.page_width - out.shown_width) + " px are in no screenshot.");
    if (out.load_more_buttons > 0)
        lines.push_back(
            counted(out.load_more_buttons, "button", "buttons") +
            " at the end of the content would load more of it; what they would load is not in the "
            "archive (nothing was clicked).");
    return lines;
}

Json to_json(const std::vector<CoverageGap>& gaps) {
    Json out = Json::array();
    // The JSON library makes an object of a brace list whose inner pairs all start with a string,
    // so each pair must keep its key first.
    for (const auto& g : gaps)
        out.push_back({{"cause", to_text(g.cause)},
                       {"from_px", g.from_px},
                       {"to_px", g.to_px},
                       {"after_screen", g.after_screen}});
    return out;
}

// Bad entries are skipped one by one and the rest keep their order, so the result can be shorter
// than the array.
std::vector<CoverageGap> coverage_gaps_from_json(const Json& value) {
    std::vector<CoverageGap> gaps;
    if (!value.is_array()) return gaps;
    for (const Json& entry : value) {
        if (!entry.is_object()) continue;
        const auto cause = gap_cause_from_text(json_string(entry, "cause"));
        // Without a known cause there would be no clause for describe() to give, so the whole gap
        // is dropped.
        if (!cause) continue;
        gaps.push_back({*cause, json_int(entry, "from_px"), json_int(entry, "to_px"),
                        static_cast<int>(json_int(entry, "after_screen"))});
    }
    return gaps;
}

}  // namespace tkv
