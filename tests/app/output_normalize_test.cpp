/*
 * Checks how loosely typed output choices become firm ones. normalize_output_options reads a JSON
 * record flag by flag and refuses a result with no format left, while normalize_output_mode maps
 * text to one of two modes and does not refuse.
 */
#include <gtest/gtest.h>

#include "app/output_normalize.hpp"
#include "support/base/errors.hpp"

namespace tkv::app {
namespace {

// A missing flag takes its default, but a flag that is present counts by its truth: null, 0, 0.0,
// "", [] and {} are off, while 1 and "yes" are on. So {"pdf": null} turns the PDF off although {}
// leaves it on. A record that is no object, such as null or an array, gives the defaults.
TEST(NormalizeOutputOptions, TakesEachFlagsTruthOrItsDefault) {
    struct Case {
        const char* record;
        const char* expected;
    };
    const Case cases[] = {
        {"null", R"({"pdf":true,"docx":true,"html":true,"markdown":true,"ocr":false})"},
        {"{}", R"({"pdf":true,"docx":true,"html":true,"markdown":true,"ocr":false})"},
        {R"({"pdf": false, "ocr": 1})",
         R"({"pdf":false,"docx":true,"html":true,"markdown":true,"ocr":true})"},
        {R"({"pdf": null, "docx": "", "html": 0, "markdown": [], "ocr": "yes"})",
         R"({"pdf":false,"docx":false,"html":false,"markdown":false,"ocr":true})"},
        {R"({"pdf": 0.0, "docx": {}, "html": "x", "markdown": false, "extra": true})",
         R"({"pdf":false,"docx":false,"html":true,"markdown":false,"ocr":false})"},
        {R"([false, false])", R"({"pdf":true,"docx":true,"html":true,"markdown":true,"ocr":false})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dump_json(to_json(normalize_output_options(parse_json(c.record))), -1), c.expected)
            << c.record;
}

TEST(NormalizeOutputOptions, RefusesAllFlagsOff) {
    // Turns the five flags off with different falsy values, so the refusal must come after they
    // are converted.
    const auto all_off =
        parse_json(R"({"pdf": false, "docx": 0, "html": null, "markdown": "", "ocr": false})");
    try {
        normalize_output_options(all_off);
        // Reached if nothing is thrown. The try block is used because the message is checked as
        // well as the type.
        FAIL() << "accepted";
    } catch (const UserError& e) {
        EXPECT_STREQ(e.what(), "Select at least one archive output format.");
    }
    EXPECT_THROW(normalize_output_options(OutputOptions{false, false, false, false, false}), UserError);
    // No options at all is not the same as all off: it yields the defaults.
    EXPECT_EQ(normalize_output_options(std::nullopt), OutputOptions{});
}

TEST(NormalizeOutputMode, OnlyAdvancedInAnySpellingIsAdvanced) {
    for (const char* v : {"advanced", " ADVANCED\t", "Advanced"})
        EXPECT_EQ(normalize_output_mode(v), OutputMode::Advanced);
    // Anything unknown falls back to Customer. "advanced mode" shows that the whole trimmed word
    // must match, not just its beginning.
    for (const char* v : {"", "customer", "expert", "advanced mode"})
        EXPECT_EQ(normalize_output_mode(v), OutputMode::Customer);
    EXPECT_EQ(to_text(normalize_output_mode("  Advanced ")), "advanced");
}

}  // namespace
}  // namespace tkv::app
