// Records built without a page: the image-source list and the content blocks
// made from merged rich content.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content_collect.hpp"
#include "content/original_image_sources.hpp"

namespace tkv::content {
namespace {

OriginalImageSource entry(Json resolved, Json src = "") {
    return OriginalImageSource{Json{{"src", std::move(src)}, {"resolved_src", std::move(resolved)}}};
}

// Non-records get a placeholder instead of being skipped, so a comparison also checks where they
// stand; source_key() is asked of records only.
std::vector<std::string> keys(const std::vector<OriginalImageSource>& list) {
    std::vector<std::string> result;
    for (const auto& item : list) result.push_back(item.is_record() ? item.source_key() : "<not a record>");
    return result;
}

TEST(MergeOriginalImageSources, KeepsTheFirstEntryOfEachAddressInTheOrderSeen) {
    const std::vector<OriginalImageSource> accumulated = {entry("https://x/a.png"),
                                                          OriginalImageSource{Json(7)}};
    // Three of these seven are kept. The first repeats an accumulated address, the second A.png
    // repeats an earlier one, the entry with two empty fields has no key, and the bare string is
    // no record. Letter case and query both tell addresses apart, and an empty resolved address
    // falls back to the trimmed `src`.
    const std::vector<OriginalImageSource> current = {entry("https://x/a.png"),
                                                      entry("https://x/A.png"),
                                                      entry("https://x/a.png?v=2"),
                                                      entry("", "  local file.png  "),
                                                      entry("", ""),
                                                      entry("https://x/A.png"),
                                                      OriginalImageSource{Json("x")}};
    const auto merged = merge_original_image_sources(accumulated, current);
    // The placeholder is the accumulated 7: accumulated entries stay in place even when they are
    // no records, while "x" from the current list is left out.
    EXPECT_EQ(keys(merged), (std::vector<std::string>{"https://x/a.png", "<not a record>", "https://x/A.png",
                                                      "https://x/a.png?v=2", "local file.png"}));
    EXPECT_EQ(keys(merge_original_image_sources(accumulated, {})), keys(accumulated));
    EXPECT_EQ(keys(merge_original_image_sources({}, {entry("b"), entry("b")})),
              (std::vector<std::string>{"b"}));
}

TEST(BuildContentBlocksFromRichContent, MakesOneBlockPerTextWithoutPositions) {
    // Two of the four entries give blocks: text that is blank once trimmed gives none, and neither
    // does a value that is not an object.
    RichContent rich{
        Json{{"status", "ok"},
             {"mode", "document"},
             {"blocks",
              Json::array(
                  {Json{{"message_id", "document"},
                        {"role", ""},
                        {"block_type", "document"},
                        {"turn_index", nullptr},
                        {"text_fallback", "  The whole page.  "}},
                   Json{{"role", "user"}, {"text_fallback", " \n "}}, Json("not a block"),
                   Json{{"role", " user "}, {"turn_index", 4}, {"text_fallback", std::string(501, 'z')}}})}}};
    const auto record = build_content_blocks_from_rich_content(rich, "Title", "https://x/");
    ASSERT_EQ(record.blocks.size(), 2u);
    const auto& document = record.blocks[0];
    EXPECT_EQ(document.block_type, "document");
    EXPECT_FALSE(document.role.has_value());
    EXPECT_EQ(document.full_text, "The whole page.");
    EXPECT_EQ(document.selector, "[data-message-author-role]");
    EXPECT_FALSE(document.position.has_value());
    const auto& message = record.blocks[1];
    EXPECT_EQ(message.block_type, "chat_message");
    EXPECT_EQ(message.role, "user");
    EXPECT_EQ(message.turn_index, 4);
    // The index counts the blocks made, from 1: this one is fourth in the input but second in the
    // record.
    EXPECT_EQ(message.index, 2);
    // At 501 characters the text is one over the preview's 500, so the preview is cut and marked
    // with dots, while full_text keeps it whole.
    EXPECT_EQ(message.text_preview, std::string(500, 'z') + "...");
    EXPECT_EQ(message.full_text.size(), 501u);
    EXPECT_EQ(record.by_type, (NamedCounts{{"document", 1}, {"chat_message", 1}}));
    EXPECT_EQ(record.by_role, (NamedCounts{{"user", 1}}));
    const auto json = to_json(record);
    EXPECT_EQ(json["blocks"][0].size(), 12u);
    // Absent values differ in JSON: a missing position leaves its keys out, a missing role is
    // written as null.
    EXPECT_FALSE(json["blocks"][0].contains("top"));
    EXPECT_EQ(json["blocks"][0]["role"], nullptr);
}

}  // namespace
}  // namespace tkv::content
