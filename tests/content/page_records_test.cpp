// The inventory, content-block and image-source scripts on real pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content_collect.hpp"
#include "content/original_image_sources.hpp"
#include "page_fixture.hpp"
#include "support/fixtures/layout_pages.hpp"

namespace tkv::content::testing {
namespace {

// A suite of its own, so these tests share one browser session and server that the fixture sets up
// for them.
class PageRecords : public PageTest {};

TEST_F(PageRecords, InventoryCountsTextLinksImagesAndCode) {
    auto page = open("/inventory",
                     "<html><head><title>Inventory</title></head><body><h1>Title</h1><h2>Sub</h2>"
                     "<p>One <a href=\"mailto:a@b.c\">mail</a> <a href=\"http://example.test:8080/a\">a</a> "
                     "<a href=\"http://example.test:8080/b\">b</a></p><p>Two</p><article class=\"markdown\">"
                     "Text</article><table><tr><td>x</td></tr></table><pre><code>x</code></pre><code>y</code>"
                     "<img src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\"></body></html>");
    // The mailto link has no host and is counted under the empty name, which makes two hosts for
    // three links; the port is part of a host's name. Code counts elements, not passages: the pre,
    // the code inside it and the single code element make 3. The article also counts as a markdown
    // block because of its class.
    const auto inventory = collect_content_inventory(page);
    EXPECT_EQ(inventory.status, CollectionStatus::Ok);
    EXPECT_EQ(inventory.title, "Inventory");
    EXPECT_EQ(inventory.heading_count, 2);
    EXPECT_EQ(inventory.paragraph_count, 2);
    EXPECT_EQ(inventory.article_count, 1);
    EXPECT_EQ(inventory.markdown_block_count, 1);
    EXPECT_EQ(inventory.link_count, 3);
    EXPECT_EQ(inventory.unique_link_host_count, 2);
    EXPECT_EQ(inventory.unique_link_hosts, (NamedCounts{{"", 1}, {"example.test:8080", 2}}));
    EXPECT_EQ(inventory.table_count, 1);
    EXPECT_EQ(inventory.code_block_count, 3);
    EXPECT_EQ(inventory.image_count, 1);
    EXPECT_EQ(inventory.chat_message_block_count, 0);
    EXPECT_EQ(to_json(inventory).back(), "ok");
}

TEST_F(PageRecords, ContentBlocksFindHeadingsArticlesAndMarkdownOfLongEnoughText) {
    auto page =
        open("/blocks",
             "<html><body><h1>Four</h1><h2>Fives</h2><article class=\"markdown\">An article body.</article>"
             "</body></html>");
    // A heading of 4 characters is left out and one of 5 is taken, so "Five" letters is the least
    // that counts here. The article yields two blocks, one as an article and one for its markdown
    // class, and the index starts at 1, so the third block has index 3. No element has a role,
    // hence the empty by_role.
    const auto record = collect_content_blocks(page);
    ASSERT_EQ(record.status, CollectionStatus::Ok);
    ASSERT_EQ(record.blocks.size(), 3u);
    EXPECT_EQ(record.blocks[0].block_type, "heading");
    EXPECT_EQ(record.blocks[0].full_text, "Fives");
    EXPECT_EQ(record.blocks[1].block_type, "article");
    EXPECT_EQ(record.blocks[2].block_type, "markdown_block");
    EXPECT_EQ(record.blocks[2].index, 3);
    EXPECT_TRUE(record.blocks[0].position.has_value());
    EXPECT_EQ(record.by_type, (NamedCounts{{"heading", 1}, {"article", 1}, {"markdown_block", 1}}));
    EXPECT_TRUE(record.by_role.empty());
}

// Headings inside a component are found, and an article holding components reads
// their text where they stand.
TEST_F(PageRecords, ContentBlocksReadWhatComponentsShow) {
    auto page =
        open("/component-blocks",
             "<html><body><article><p>" + tkv::testing::numbered_passage(1) + "</p><x-part><p>" +
                 tkv::testing::numbered_passage(3) + "</p></x-part><p>" + tkv::testing::numbered_passage(4) +
                 "</p></article><script>document.querySelector('x-part').attachShadow({mode: "
                 "'open'}).innerHTML = '<h2>Part heading</h2><p>' + 'Passage 2 holds the words of "
                 "passage number 2.</p><slot></slot>';</script></body></html>");
    // The component shows its own heading and passage 2, then passage 3 through the slot. Passage
    // 3 is a child of x-part in the plain document while passage 2 exists only in the shadow root,
    // so reading the plain text would lose 2. The article comes before the heading, which stands
    // inside it.
    const auto record = collect_content_blocks(page);
    ASSERT_EQ(record.status, CollectionStatus::Ok);
    ASSERT_EQ(record.blocks.size(), 2u);
    EXPECT_EQ(record.blocks[0].block_type, "article");
    EXPECT_EQ(tkv::testing::numbered_passages_in(record.blocks[0].full_text), tkv::testing::one_to(4));
    EXPECT_EQ(record.blocks[1].block_type, "heading");
    EXPECT_EQ(record.blocks[1].full_text, "Part heading");
}

TEST_F(PageRecords, ContentBlocksOfAChatTakeMessagesOnlyAndOneBlockPerId) {
    auto page =
        open("/chat-blocks",
             "<html><body><h1>Not offered here</h1>"
             "<div data-message-author-role=\"user\" data-message-id=\"u1\">Hello there, assistant.</div>"
             "<div data-message-author-role=\"assistant\" data-message-id=\"u1\">Same id again here.</div>"
             "<div data-message-author-role=\"assistant\" data-message-id=\"a2\">A proper answer.</div>"
             "</body></html>");
    // Once the page has messages, the h1 is no longer offered. The second element with id u1 is
    // dropped and the first keeps its role, so by_role counts one assistant, from a2, although two
    // elements carry that role.
    const auto record = collect_content_blocks(page);
    ASSERT_EQ(record.blocks.size(), 2u);
    EXPECT_EQ(record.blocks[0].message_id, "u1");
    EXPECT_EQ(record.blocks[0].role, "user");
    EXPECT_EQ(record.blocks[1].message_id, "a2");
    EXPECT_EQ(record.by_role, (NamedCounts{{"user", 1}, {"assistant", 1}}));
}

TEST_F(PageRecords, ImageSourcesListEveryAddressedImageByItsPlace) {
    auto page = open(
        "/sources",
        "<html><body><img src=\"/a.png\" alt=\"first\"><img><img src=\"about:blank\">"
        "<img src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\"><img src=\"/b.png?x=1\"></body></html>");
    // The index is the place among all img elements, counted from 1, and not among the results:
    // the image without src is 2 and about:blank is 3, both left out, so the data image is 4 and
    // b.png is 5. The source key is the resolved address, while src stays as the page wrote it.
    const auto sources = collect_original_image_sources(page, Log());
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0].value["index"], 1);
    EXPECT_EQ(json_string(sources[0].value, "alt"), "first");
    EXPECT_EQ(sources[0].source_key(), server_->url("/a.png"));
    EXPECT_EQ(sources[1].value["index"], 4);
    EXPECT_EQ(sources[2].value["index"], 5);
    EXPECT_EQ(sources[2].src(), "/b.png?x=1");
}

TEST_F(PageRecords, CollectorsReportAClosedPageInTheirStatus) {
    auto page = session_->new_page();
    // The tab closes itself, so the collectors below work on a page that is gone. They must not
    // throw: the image collector returns an empty list and logs one warning, while the other two
    // take no log and report the failure in their status.
    page.evaluate("() => window.close()");
    std::vector<std::string> lines;
    EXPECT_TRUE(collect_original_image_sources(page, Log::to_vector(lines)).empty());
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // browser's own error text open.
    EXPECT_EQ(lines[0].rfind("[WARN] Could not collect original image sources: ", 0), 0u);
    EXPECT_EQ(collect_content_inventory(page).status, CollectionStatus::Error);
    const auto blocks = collect_content_blocks(page);
    EXPECT_EQ(blocks.status, CollectionStatus::Error);
    EXPECT_FALSE(blocks.reason.empty());
}

}  // namespace
}  // namespace tkv::content::testing
