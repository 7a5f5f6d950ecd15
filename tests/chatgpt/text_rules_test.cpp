/*
 * Runs tables of inputs and expected results through the text rules for file names, stored times,
 * role labels and byte limits. The time cases run in a fixture that first sets the process to UTC,
 * because their expected strings are UTC clock times. The other tests need no set-up and do not
 * depend on the zone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "chatgpt/text_rules.hpp"

namespace tkv::chatgpt {
namespace {

class UtcZone : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        // The C library may keep the zone it read earlier, so it has to read TZ again before a
        // time is formatted.
        tzset();
    }
};

TEST(SafeFilename, CleansNamesAsTheTableSays) {
    // A plain "e" followed by the combining acute accent U+0301: two code points, not the single
    // letter "é".
    const std::string e_acute = std::string("e") + "\xCC\x81";
    // 121 characters: the "b" is cut off, and the space before it must not stay at the end.
    const std::string long_name = std::string(119, 'a') + " b";
    const struct {
        std::string input, expected;
    } cases[] = {
        {"  My: chat / log?  ", "My_ chat _ log"},
        {"a\tb", "a_b"},
        {"..hidden", "hidden"},
        {"???", "item"},
        {"\xC4\x8C"
         "e\xC5\xA1tina (part 2) [plan] {x}",
         "\xC4\x8C"
         "e\xC5\xA1tina (part 2) [plan] {x}"},
        // The combining accent becomes "_", which the end cleaning then removes.
        {e_acute, "e"},
        {long_name, std::string(119, 'a')},
        {"a\xC2\xA0\xC2\xA0"
         "b",
         "a_b"},
        {"\xE6\x97\xA5\xE6\x9C\xAC/\xE8\xAA\x9E", "\xE6\x97\xA5\xE6\x9C\xAC_\xE8\xAA\x9E"},
        {"", "item"},
    };
    for (const auto& c : cases) EXPECT_EQ(safe_filename(c.input), c.expected) << c.input;
    // The second argument replaces the default "item" when cleaning leaves nothing.
    EXPECT_EQ(safe_filename("///", "conversation"), "conversation");
}

// Numbers and numeric strings both count as times. Zero, empty, null, false, arrays, values that
// are not finite and years past 9999 give an empty string instead of an error.
TEST_F(UtcZone, FormatsStoredTimesAndNeverFails) {
    const struct {
        Json value;
        std::string expected;
    } cases[] = {
        {1700000000, "2023-11-14 22:13:20"},
        {1700000000.9999999, "2023-11-14 22:13:21"},  // microseconds round up into the next second
        {1700000000.4, "2023-11-14 22:13:20"},
        {"1700000000", "2023-11-14 22:13:20"},
        {"not a number", ""},
        {0, ""},
        {"", ""},
        {nullptr, ""},
        {false, ""},
        {Json::array({1}), ""},
        {1e300, ""},
        {"nan", ""},
        {-60000000000, "0068-09-03 13:20:00"},  // a year below 1000 keeps four digits
        {253402300799, "9999-12-31 23:59:59"},
        {253402300800, ""},  // past the year 9999
    };
    for (const auto& c : cases) EXPECT_EQ(format_dt(c.value), c.expected) << c.value.dump();
}

// Known roles match in any case. Other roles get a capital first letter and small letters after
// it, as "cRITIC" gives "Critic", and an empty role reads "Message".
TEST(RoleLabel, MapsRoles) {
    const struct {
        std::string role, label;
    } cases[] = {{"user", "User"},
                 {"USER", "User"},
                 {"assistant", "Assistant"},
                 {"tool", "Generated image"},
                 {"system", "System"},
                 {"unknown", "Unknown"},
                 {"", "Message"},
                 {"cRITIC", "Critic"}};
    for (const auto& c : cases) EXPECT_EQ(role_label(c.role), c.label);
}

TEST(FitNameBytes, CutsOnCodePointsAndCleansTheEnd) {
    const std::string czech(200, 'a');
    EXPECT_EQ(fit_name_bytes(czech, 255), czech);
    std::string wide;
    for (int i = 0; i < 100; ++i) wide += "\xE6\x97\xA5";  // 300 bytes
    const std::string cut = fit_name_bytes(wide, 255);
    // 255 bytes are exactly 85 characters of three bytes, so the cut uses the whole limit without
    // splitting one.
    EXPECT_EQ(cut.size(), 255u);
    // The cut at 254 bytes keeps the 250 letters and " . _", and cleaning the end then removes
    // those four characters.
    EXPECT_EQ(fit_name_bytes(std::string(250, 'x') + " . _yyyy", 254), std::string(250, 'x'));
}

}  // namespace
}  // namespace tkv::chatgpt
