// The offline copy of a page built of web components, opened from disk: what
// the components showed stands in the copy where they showed it, styled by
// their own style sheets, and nothing runs to build it.
#include <gtest/gtest.h>

#include "offline/offline_html.hpp"
#include "offline_fixture.hpp"
#include "support/base/files.hpp"
#include "support/base/url.hpp"
#include "support/fixtures/layout_pages.hpp"
#include "support/html/document.hpp"

namespace tkv::offline::testing {
namespace {

using tkv::testing::numbered_passages_in;
using tkv::testing::one_to;

TEST_F(OfflinePageTest, ComponentsShowTheirContentInPlaceStyledAndInert) {
    const auto page = open("/components/page.html", tkv::testing::component_article_page(59));
    const OfflineHtmlInfo info = save_offline_html_content(page, archive_, std::vector<OriginalImageSource>{},
                                                           nullptr, std::nullopt, log());
    EXPECT_EQ(info.status(), "created");
    EXPECT_FALSE(info.used_rich_content_fallback());
    const std::string copy = read_file(archive_ / "Archived_Content.html");
    // Each root's content precedes the light children it shows in its slots, so
    // the file reads in the order the page showed.
    EXPECT_EQ(numbered_passages_in(html::Document::parse(copy).root().text()), one_to(40));

    const auto opened = open_url(url::file_uri(archive_ / "Archived_Content.html"));
    const Json shown = opened.evaluate(R"(() => {
        const words = [];
        const read = (node) => {
            if (node.nodeType === Node.TEXT_NODE) words.push(node.data);
            if (node.nodeType !== Node.ELEMENT_NODE || node.localName === 'style') return;
            let children = node.shadowRoot ? node.shadowRoot.childNodes : node.childNodes;
            if (node.localName === 'slot') children = node.assignedNodes();
            for (const child of children) read(child);
        };
        read(document.body);
        const part = document.querySelector('story-part');
        return {
            text: words.join(' '),
            border: getComputedStyle(part.shadowRoot.querySelector('div')).borderLeftWidth,
            defined: !!customElements.get('story-part'),
            cardHeight: document.querySelector('story-card').shadowRoot.querySelector('p').offsetHeight,
        };
    })");
    EXPECT_EQ(numbered_passages_in(json_string(shown, "text")), one_to(40));
    EXPECT_EQ(json_string(shown, "border"), "4px");  // the component's own style, within it only
    EXPECT_EQ(json_int(shown, "cardHeight"), 59);
    EXPECT_FALSE(json_bool(shown, "defined"));  // the page's script did not run
}

}  // namespace
}  // namespace tkv::offline::testing
