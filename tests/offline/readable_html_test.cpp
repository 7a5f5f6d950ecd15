/*
 * Checks the HTML written for the archive at two levels: whole documents from
 * build_readable_html_from_rich_content, and single fragments from
 * localize_rich_html_fragment_for_archive, with block_image_href tested by itself. Whole documents
 * start from input_with, and body_of cuts out the part between header and footer so that the
 * expected text need not repeat the frame. Fragment tests pass the block twice, once for its html
 * and once as the owner of the images list. The ImageAssets mapping decides which image sources
 * count as stored; a null pointer means none are. Nothing here uses a server or the disk.
 */
#include <gtest/gtest.h>

#include "offline/inert_html.hpp"
#include "offline/readable_html.hpp"

namespace tkv::offline {
namespace {

// Returns what lies between the header and the newline before the footer, so expected bodies carry
// no trailing newline. The 10 is the length of the header end tag, 9 characters, plus its newline.
// Both markers have to be in the document.
std::string body_of(const std::string& document) {
    const auto start = document.find("</header>\n") + 10;
    const auto end = document.find("\n<p class=\"footer\">");
    return document.substr(start, end - start);
}

// Fills in fixed metadata so that a test varies just its blocks, and may change single fields
// afterwards, as the untitled case does with the title.
ReadableDocumentInput input_with(Json blocks, const ImageAssets* assets = nullptr) {
    ReadableDocumentInput input;
    input.title = "T";
    input.source_url = "https://site.test/a";
    input.final_url = "https://site.test/a";
    input.base_url = "https://site.test/dir/page";
    input.created_at = "2026-12-29T07:00:00";
    input.rich_content = {{"mode", "chat"}, {"blocks", std::move(blocks)}};
    input.image_assets = assets;
    return input;
}

TEST(ReadableHtml, WithoutUsableBlocksTheBodyIsTheNotice) {
    // Two ways to have nothing usable: no blocks at all, and blocks that hold nothing. In the
    // second, blank html with an empty fallback counts as no content, and the bare number 7 has to
    // be skipped without an exception because it is not an object.
    for (const Json& blocks :
         {Json::array(), Json::array({Json{{"html", "  "}, {"text_fallback", ""}}, 7})}) {
        const auto document = build_readable_html_from_rich_content(input_with(blocks));
        EXPECT_EQ(body_of(document), "<p>No readable structured content was detected.</p>");
    }
    // An empty title falls back to the same default in both places that show it, the title element
    // and the heading.
    ReadableDocumentInput untitled = input_with(Json::array());
    untitled.title.clear();
    const auto document = build_readable_html_from_rich_content(untitled);
    EXPECT_NE(document.find("<title>Kestrune Web Archive</title>"), std::string::npos);
    EXPECT_NE(document.find("<h1>Kestrune Web Archive</h1>"), std::string::npos);
    // The policy comes first: nothing ahead of it in the head.
    EXPECT_TRUE(
        document.starts_with("<!doctype html>\n<html lang=\"en\">\n<head>\n<meta "
                             "http-equiv=\"Content-Security-Policy\" content=\"" +
                             std::string(archive_content_policy()) + "\">\n<meta charset=\"utf-8\">\n"))
        << document.substr(0, 400);
    EXPECT_TRUE(document.ends_with("</main>\n</body>\n</html>"));
    // The stylesheet has to define this class because the placeholder for an image that was not
    // stored uses it.
    EXPECT_NE(document.find(".tkv-image-missing { color: var(--muted); font-style: italic; }\n"),
              std::string::npos);
}

TEST(ReadableHtml, HeadingsClassWordsAndEscapedFallbackText) {
    // Each block takes another route to its heading. The role " User " is trimmed and lowercased
    // and gives Question, and assistant gives Response. An empty role leaves the choice to
    // block_type, so document gives Archived Content. The role tool has no heading of its own and
    // ends as Content. The third block's html is blank, so its text_fallback is used.
    const Json blocks = Json::array({
        Json{{"role", " User "}, {"html", "<p>q</p>"}},
        Json{{"role", "assistant"}, {"html", "<p>a</p>"}},
        Json{{"role", ""},
             {"block_type", "document"},
             {"html", " "},
             {"text_fallback", "line <b> & 1\nline 2"}},
        Json{{"role", "tool"}, {"html", "<p>t</p>"}},
    });
    const auto body = body_of(build_readable_html_from_rich_content(input_with(blocks)));
    // Compared as a whole to fix the order of the sections and the newlines between them. Fallback
    // text is escaped before its newline becomes a br; the other way round, the br itself would
    // show up as text.
    EXPECT_EQ(
        body,
        "<section class=\"message user\">\n<h2>Question</h2>\n<div "
        "class=\"message-body\">\n<p>q</p>\n</div>\n"
        "</section>\n"
        "<section class=\"message assistant\">\n<h2>Response</h2>\n<div class=\"message-body\">\n<p>a</p>\n"
        "</div>\n</section>\n"
        "<section class=\"message document\">\n<h2>Archived Content</h2>\n<div class=\"message-body\">\n"
        "<p>line &lt;b&gt; &amp; 1<br>line 2</p>\n</div>\n</section>\n"
        "<section class=\"message content\">\n<h2>Content</h2>\n<div class=\"message-body\">\n<p>t</p>\n"
        "</div>\n</section>");
}

TEST(ReadableHtml, ImageMarkersBecomeStoredFiguresOrPlaceholders) {
    ImageAssets assets;
    // Maps an image source as the block names it to the path of the stored file.
    assets.image_mapping = {{"img/a.png", "assets/images/image_0001_aaaaaaaaaa.png"}};
    // Three markers, three outcomes. For k1 the resolved_src is not in the mapping, so the plain
    // src is tried next and found. The key " k2 " matches k2 once trimmed, and its resolved_src is
    // mapped directly. No image entry exists for k3, so it becomes the placeholder.
    const Json block = {
        {"html",
         "<p><span data-tkv-docx-image-key=\"k1\" data-tkv-docx-image-alt=\" Chart \"></span>"
         "<span data-tkv-docx-image-key=\"k2\" data-tkv-docx-image-alt=\"  \"></span>"
         "<span data-tkv-docx-image-key=\"k3\"></span></p>"},
        {"images",
         Json::array({Json{{"image_key", "k1"}, {"resolved_src", "https://x/none.png"}, {"src", "img/a.png"}},
                      Json{{"image_key", " k2 "}, {"resolved_src", "img/a.png"}}})}};
    const auto html = localize_rich_html_fragment_for_archive(block["html"], block, &assets);
    // The alt attribute keeps its text as given, spaces included, while the caption is trimmed. A
    // blank alt therefore yields a figure without a figcaption.
    EXPECT_EQ(
        html,
        "<p><figure class=\"tkv-content-image\"><img src=\"assets/images/image_0001_aaaaaaaaaa.png\" "
        "alt=\" Chart \" loading=\"lazy\"><figcaption>Chart</figcaption></figure>"
        "<figure class=\"tkv-content-image\"><img src=\"assets/images/image_0001_aaaaaaaaaa.png\" alt=\"  \" "
        "loading=\"lazy\"></figure>"
        "<span class=\"tkv-image-missing\">[Image available in Archive.pdf]</span></p>");
}

// A formula's picture stays inline in its sentence; one that was not stored
// shows its TeX.
TEST(ReadableHtml, FormulaPicturesStayInTheirSentence) {
    ImageAssets assets;
    assets.image_mapping = {{"f.png", "assets/images/image_0001_aaaaaaaaaa.png"}};
    // Builds a formula wrapper around an ordinary image marker. The wrapper is what tells a
    // formula from a content image, and it carries the TeX needed when the picture is absent.
    const auto formula = [](const char* key, const char* display) {
        return std::string("<span class=\"tkv-math\" data-tkv-math=\"1\" data-tkv-math-display=\"") +
               display +
               "\" data-tkv-math-tex=\"x^2\" data-tkv-math-rendering=\"picture\"><span "
               "data-tkv-docx-image-key=\"" +
               key + "\" data-tkv-docx-image-alt=\"x^2\"></span></span>";
    };
    // Two formulas, but an image entry for k1 alone, so the second has to fall back to its TeX.
    const Json block = {{"html", "<p>a " + formula("k1", "inline") + " b " + formula("k2", "block") + "</p>"},
                        {"images", Json::array({Json{{"image_key", "k1"}, {"src", "f.png"}}})}};
    const auto html = localize_rich_html_fragment_for_archive(block["html"], block, &assets);
    EXPECT_NE(html.find("<p>a <span class=\"tkv-math\""), std::string::npos) << html;
    // The image sits directly in the wrapper span, without the figure and lazy loading that a
    // content image gets.
    EXPECT_NE(html.find("data-tkv-math-rendering=\"picture\"><img "
                        "src=\"assets/images/image_0001_aaaaaaaaaa.png\" alt=\"x^2\"></span> b "),
              std::string::npos)
        << html;
    // The formula k2 is marked as block, so its TeX comes back between display delimiters, inside
    // the wrapper that stays in place.
    EXPECT_NE(html.find("\"picture\"><span>\\[x^2\\]</span></span></p>"), std::string::npos) << html;
    // An HTML parser closes an open paragraph when a figure starts, which would split the sentence
    // around the formula.
    EXPECT_EQ(html.find("figure"), std::string::npos) << html;
}

TEST(ReadableHtml, HostileBlockHtmlRunsNothingAndUnstoredLinksBecomeAbsolute) {
    // Every script payload calls steal, so one search covers them all. The first link hides its
    // scheme behind mixed case, a leading space and a tab written as a character reference.
    // Browsers drop such a tab from an address, so the scheme has to be judged after decoding and
    // removing it.
    const Json block = {
        {"html",
         "<p onclick=\"steal()\">x<img src=\"pic.png\" onerror=\"steal()\" srcset=\"a.png 1x, /b.png 2x\">"
         "<a href=\" JaVa&#x09;script:steal()\">j</a><a href=\"../doc.html#s\">rel</a><a "
         "href=\"#top\">top</a>"
         "<a href=\"assets/images/x.png\">nothing stored</a></p>"
         "<script>steal()</script><iframe srcdoc=\"&lt;script&gt;steal()&lt;/script&gt;\"></iframe>"
         "<meta http-equiv=\"refresh\" content=\"0;url=https://evil.test\"><base href=\"https://evil.test/\">"
         "<svg><a xlink:href=\"javascript:steal()\"><text>s</text></a></svg>"
         "<object data=\"data:text/html,&lt;script&gt;steal()&lt;/script&gt;\"></object>"}};
    // The null assets pointer means nothing was stored, so each picture and link here takes the
    // unstored path and is resolved against the page address.
    const auto html =
        localize_rich_html_fragment_for_archive(block["html"], block, nullptr, "https://site.test/dir/page");
    for (const char* gone : {"steal", "script", "srcdoc", "refresh", "<base", "onclick", "onerror"})
        EXPECT_EQ(html.find(gone), std::string::npos) << gone << " in " << html;
    // An unstored picture keeps where it was, but as no address that loads.
    EXPECT_NE(html.find(" data-original-src=\"https://site.test/dir/pic.png\""), std::string::npos) << html;
    // Each srcset candidate is resolved separately and keeps its descriptor: a.png lands in /dir/,
    // while /b.png starts at the root of the site.
    EXPECT_NE(
        html.find(" data-original-srcset=\"https://site.test/dir/a.png 1x, https://site.test/b.png 2x\""),
        std::string::npos);
    // The space at the start of the search matters: in data-original-src the letters src follow a
    // hyphen, so the kept address does not match, but a real src attribute would.
    EXPECT_EQ(html.find(" src=\"https:"), std::string::npos) << html;
    EXPECT_EQ(html.find(" srcset=\"https:"), std::string::npos) << html;
    // Resolved against /dir/page, the two dots climb out of /dir/ and give /doc.html, with the
    // fragment kept.
    EXPECT_NE(html.find("href=\"https://site.test/doc.html#s\""), std::string::npos);
    // A link that is just a fragment stays as it is, because its target is inside the archived
    // document itself.
    EXPECT_NE(html.find("href=\"#top\""), std::string::npos);
    // Nothing was stored under that name, so a relative link would lead nowhere in the archive.
    EXPECT_NE(html.find("href=\"https://site.test/dir/assets/images/x.png\""), std::string::npos) << html;
}

// Objects and embeds have no sandbox: none keeps an address that is not a stored picture.
TEST(ReadableHtml, FramedDocumentsGetNoScripts) {
    // The first frame asks for scripts and its own origin. The objects and embeds vary how a
    // document can be named: an uppercase extension with a query, a type with odd case and spaces,
    // a fragment after .svg, a PDF and a video.
    const Json block = {
        {"html",
         "<iframe src=\"frame.html\" sandbox=\"allow-scripts allow-same-origin\"></iframe>"
         "<iframe src=\"https://video.test/embed/1\"></iframe>"
         "<object data=\"page_files/Widget.HTM?x=1\"></object><object data=\"w\" type=\" Text/HTML "
         "\"></object>"
         "<embed src=\"drawing.svg#a\"><object data=\"paper.pdf\"></object><embed src=\"clip.mp4\">"}};
    const auto html =
        localize_rich_html_fragment_for_archive(block["html"], block, nullptr, "https://site.test/dir/page");
    // An empty sandbox attribute applies every restriction, so the page's own allowances have to
    // be replaced, not added to. Frames keep their address as inert data, while objects and embeds
    // lose both address and type.
    EXPECT_EQ(html,
              "<iframe sandbox=\"\" data-original-src=\"https://site.test/dir/frame.html\"></iframe>"
              "<iframe sandbox=\"\" data-original-src=\"https://video.test/embed/1\"></iframe>"
              "<object></object><object></object><embed><object></object><embed>");
}

TEST(ReadableHtml, ImageLookupNeedsAMatchingKeyAndAMappedSource) {
    ImageAssets assets;
    assets.image_mapping = {{"https://x/a.png", "assets/images/a.png"}};
    // The bare 1 ahead of the real entry has to be passed over, since the images list may hold
    // values that are not objects.
    const Json block = {{"images", Json::array({1, Json{{"image_key", "k"}, {"src", "https://x/a.png"}}})}};
    // The requested key is trimmed before it is compared, as the keys in the images list are.
    EXPECT_EQ(block_image_href(block, " k ", &assets), "assets/images/a.png");
    // From here on, each miss gives an empty string instead of an exception: an unknown key, an
    // empty key, a block that is an array, and no assets at all.
    EXPECT_EQ(block_image_href(block, "other", &assets), "");
    EXPECT_EQ(block_image_href(block, "", &assets), "");
    EXPECT_EQ(block_image_href(Json::array(), "k", &assets), "");
    EXPECT_EQ(block_image_href(block, "k", nullptr), "");
}

}  // namespace
}  // namespace tkv::offline
