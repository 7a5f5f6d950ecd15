/*
 * Saves live pages as Archived_Content.html and opens the copies from disk to see what they show
 * and run. The usual path is to serve or write a page, open it, call save_offline_html_content,
 * then read the written HTML as text and load it through a file address in a new tab. Where a copy
 * has to stay inert, the same trap is shown to work on the source, so that silence in the copy
 * means something. Where it must stand alone, the server is stopped before the copy is opened.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "offline/inert_html.hpp"
#include "offline/local_resources.hpp"
#include "offline/offline_html.hpp"
#include "offline_fixture.hpp"
#include "support/base/files.hpp"
#include "support/base/regex.hpp"
#include "support/base/url.hpp"

namespace tkv::offline::testing {
namespace {

using std::chrono::milliseconds;

// The hostile page: every way it tries to run code acts only when it is opened
// from a file, which is how the archive is opened; the test then reads the title.
// The refresh only changes the fragment: it shows in the copy's address, and the live
// page that is being saved keeps its document (a refresh that left it broke the save).
const char* kHostilePage = R"html(<!doctype html><html><head><meta charset="iso-8859-1">
<meta http-equiv="refresh" content="2;url=#refreshed">
<title>Hostile</title>
<script>if (location.protocol === 'file:') document.title = 'RAN script';</script>
</head><body onload="if (location.protocol === 'file:') document.title = 'RAN onload'">
<p>Hostile page text</p>
<img id="stored" src="img/a.png" srcset="img/a.png 1x, img/big.png 2x" crossorigin="anonymous"
     onerror="document.title = 'RAN onerror'">
<picture><source srcset="img/other.png"><img id="pictured" src="img/a.png"></picture>
<img id="secret" src="file://%SECRET%">
<img id="unstored" src="img/nowhere.png">
<a id="js" href=" javascript:document.title='RAN link'">js</a>
<a id="rel" href="docs/next.html">next</a>
<a id="frag" href="#top">top</a>
<iframe srcdoc="<script>if (parent.location.protocol === 'file:') parent.document.title = 'RAN srcdoc'</script>"></iframe>
<iframe src="data:text/html,<script>parent.document.title='RAN data'</script>"></iframe>
<svg onload="if (location.protocol === 'file:') document.title = 'RAN svg'" width="4" height="4"></svg>
</body></html>)html";

// With no sources, no prepared images and no captured content given, the save collects the
// pictures from the page itself. One file results from four img elements: two share a.png, one
// points at a local file and one at an address that is not served.
TEST_F(OfflinePageTest, HostilePageCopyRunsNoScriptAndHoldsNoLocalFile) {
    write_file_atomic(work_ / "secret.png", "user secret");
    server_->page("/h/img/a.png", png_bytes(), "image/png");
    std::string html = kHostilePage;
    // Replaces the 8 characters of %SECRET% with the absolute path, so that the page served over
    // HTTP asks for a file that really exists on disk.
    html.replace(html.find("%SECRET%"), 8, path_to_utf8(work_ / "secret.png"));
    const auto page = open("/h/page.html", html);

    const OfflineHtmlInfo info =
        save_offline_html_content(page, archive_, std::nullopt, nullptr, std::nullopt, log());
    EXPECT_EQ(json_string(info.value, "html_content_source"), "live_dom");
    EXPECT_EQ(info.status(), "warning");  // the missing image and the refused file
    EXPECT_EQ(json_int(info.value, "saved_original_images"), 1);
    for (const auto& name : files_below(archive_))
        EXPECT_NE(read_file(archive_ / name), "user secret") << name;

    const std::string copy = read_file(archive_ / "Archived_Content.html");
    // The policy has to stand first in the head, since a policy given in a meta element does not
    // apply to what comes before it. The page declared iso-8859-1, but the copy is written as
    // UTF-8 and says so.
    EXPECT_TRUE(
        copy.starts_with("<!doctype html>\n<html><head><meta http-equiv=\"Content-Security-Policy\" "
                         "content=\"" +
                         std::string(archive_content_policy()) +
                         "\"><meta charset=\"utf-8\">"
                         "<meta name=\"generator\" content=\"Kestrune Web Archive\">"))
        << copy.substr(0, 600);
    // Also covers attributes that would spoil the copy without running code: crossorigin would
    // make the browser refuse a picture from a file address, and the srcset of the source element
    // would win over the img beside it.
    for (const char* gone : {"<script", "onload", "onerror", "srcdoc", "javascript:", "refresh", "iso-8859-1",
                             "crossorigin", "img/other.png", "data:text/html"})
        EXPECT_EQ(copy.find(gone), std::string::npos) << gone;
    EXPECT_NE(copy.find("href=\"" + server_->url("/h/docs/next.html") + "\""), std::string::npos);
    EXPECT_NE(copy.find("src=\"" + server_->url("/h/img/nowhere.png") + "\""), std::string::npos);
    EXPECT_NE(copy.find("href=\"#top\""), std::string::npos);

    // The traps are live: the page itself, opened from disk, runs them.
    write_file_atomic(work_ / "hostile.html", html);
    const auto control = open_url(url::file_uri(work_ / "hostile.html"));
    EXPECT_TRUE(control.info().title.starts_with("RAN")) << control.info().title;

    // Open the copy from disk and give every trap time to fire.
    const auto opened = open_url(url::file_uri(archive_ / "Archived_Content.html"));
    opened.evaluate("() => document.getElementById('js').click()");
    // Longer than the 2 seconds of the page's refresh, so a refresh that survived would already
    // have added #refreshed to the address checked below.
    std::this_thread::sleep_for(milliseconds(2500));
    EXPECT_EQ(opened.info().title, "Hostile");
    EXPECT_EQ(opened.info().url, url::file_uri(archive_ / "Archived_Content.html"));
    // A width of 1 proves that the stored PNG was decoded, not just referenced. currentSrc is the
    // address that the picture element settled on, so it shows that no other candidate won.
    const Json shown = opened.evaluate(R"(() => ({
        stored: document.getElementById('stored').naturalWidth,
        pictured: document.getElementById('pictured').currentSrc,
        charset: document.characterSet }))");
    EXPECT_EQ(json_int(shown, "stored"), 1);
    EXPECT_NE(json_string(shown, "pictured").find("/assets/images/image_0001_"), std::string::npos);
    EXPECT_EQ(json_string(shown, "charset"), "UTF-8");
}

// A framed page whose script adds a frame of its own: a count that the embedding
// page reads even across origins, so it tells whether the framed code ran.
const char* kFramedPage =
    "<!doctype html><html><body><p>Framed text</p>"
    "<script>document.body.appendChild(document.createElement('iframe'));</script></body></html>";
// How many of the page's frames (inline frames, objects and embeds alike) ran their code.
constexpr std::string_view kFramedCodeRan =
    "() => Array.from({ length: window.frames.length }, (_, i) => window.frames[i].length)"
    ".filter((count) => count > 0).length";

TEST_F(OfflinePageTest, FramedPagesRunNoCodeFromTheCopy) {
    // A web page framing pages of its own site; a server of its own, so that it can be stopped.
    // A frame of another origin (a second port) is read through the browser and kept the same way.
    auto site = std::make_unique<tkv::testing::LoopbackServer>();
    tkv::testing::LoopbackServer other;
    other.page("/f/frame.html", kFramedPage);
    site->page("/f/frame.html", kFramedPage);
    // Three frames: one plain, one whose sandbox allows both scripts and same origin and so does
    // not stop the framed code, and one on the other port, which makes it a different origin.
    site->page("/f/page.html",
               "<!doctype html><html><head><title>Framed</title></head><body><p>Page text</p>"
               "<iframe src=\"frame.html\"></iframe>"
               "<iframe src=\"/f/frame.html?again\" sandbox=\"allow-scripts allow-same-origin\"></iframe>"
               "<iframe src=\"" +
                   other.url("/f/frame.html") + "\"></iframe></body></html>");
    const auto live = open_url(site->url("/f/page.html"));
    EXPECT_EQ(live.evaluate(kFramedCodeRan), 3);  // the trap is live
    save_offline_html_content(live, archive_, std::nullopt, nullptr, std::nullopt, log());
    // The frames, which the page could read, stand in the copy as their content, inert.
    const std::string copied = read_file(archive_ / "Archived_Content.html");
    EXPECT_EQ(Regex("<iframe src=\"http").find_all(copied).size(), 0u) << copied;
    const std::string copy = url::file_uri(archive_ / "Archived_Content.html");
    const auto framed = open_url(copy);
    EXPECT_EQ(framed.evaluate(kFramedCodeRan), 0);
    // The content of a frame sits in the shadow root of a div, which textContent of the document
    // does not reach, so the test looks into the roots. Three matches account for all three
    // frames, the one of the other origin included.
    EXPECT_EQ(
        framed.evaluate("() => Array.from(document.querySelectorAll('div')).filter((place) => "
                        "place.shadowRoot && place.shadowRoot.textContent.includes('Framed text')).length"),
        3);
    // The live tab leaves the site before its server goes, and the copy is opened once more to
    // show that it stays inert with the site gone.
    live.navigate("about:blank", milliseconds(10000));
    site.reset();
    EXPECT_EQ(open_url(copy).evaluate(kFramedCodeRan), 0);

    // A saved page framing a page of its companion folder: the folder is stored without
    // it, since opened from the archive it would run.
    const auto saved = work_ / "saved";
    write_file_atomic(saved / "page_files/a.css", "p { color: rgb(1, 2, 3); }");
    write_file_atomic(saved / "page_files/frame.html", kFramedPage);
    write_file_atomic(saved / "page.html",
                      "<!doctype html><html><head><link rel=stylesheet href=\"page_files/a.css\"></head>"
                      "<body><p>Local text</p><iframe src=\"page_files/frame.html\"></iframe>"
                      "<object data=\"page_files/frame.html\" type=\"text/html\"></object>"
                      "<embed src=\"page_files/frame.html?embedded\">"
                      "<object id=\"picture\" data=\"page_files/a.png\" type=\"text/html\"></object>"
                      "<embed src=\"page_files/fake.png\"></body></html>");
    write_file_atomic(saved / "page_files/a.png", png_bytes());
    write_file_atomic(saved / "page_files/fake.png", kFramedPage);
    const auto local = open_url(url::file_uri(saved / "page.html"));
    // The iframe, the object and the embed of frame.html make three. The elements for a.png and
    // fake.png add none, as the browser shows neither as a page.
    EXPECT_EQ(local.evaluate(kFramedCodeRan), 3);
    const auto session = work_ / "local_archive";
    save_offline_html_content(local, session, std::nullopt, nullptr, std::nullopt, log());
    EXPECT_FALSE(std::filesystem::exists(session / "assets/local_source/page_files/frame.html"));
    EXPECT_FALSE(std::filesystem::exists(session / "assets/local_source/page_files/fake.png"));
    EXPECT_TRUE(std::filesystem::exists(session / "assets/local_source/page_files/a.png"));
    // Objects and embeds, which have no sandbox, keep only the address of a stored picture,
    // whatever the type and the file name say.
    EXPECT_NE(read_file(session / "Archived_Content.html")
                  .find("<object></object><embed><object id=\"picture\" "
                        "data=\"assets/local_source/page_files/a.png\"></object><embed></body>"),
              std::string::npos)
        << read_file(session / "Archived_Content.html");
    const auto opened = open_url(url::file_uri(session / "Archived_Content.html"));
    EXPECT_EQ(opened.evaluate(kFramedCodeRan), 0);
    EXPECT_GT(opened.evaluate("() => document.getElementById('picture').offsetHeight").get<int>(), 0);
}

TEST_F(OfflinePageTest, MovedArchiveShowsStoredImagesStylesAndFontsWithoutNetwork) {
    // A server of its own, so that the network can be taken away afterwards.
    auto site = std::make_unique<tkv::testing::LoopbackServer>();
    // A real font is needed, since the status loaded asserted below requires a file that the
    // browser can parse. The path makes the test depend on that font being installed.
    const std::string font = read_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    site->page("/v/style.css",
               "@font-face { font-family: Stored; src: url(font.ttf); }\n"
               "body { color: rgb(10, 20, 30); font-family: Stored; }\n"
               ".tile { width: 20px; height: 20px; background: url(tile.gif); }\n",
               "text/css");
    site->page("/v/font.ttf", font, "font/ttf");
    site->page("/v/tile.gif", gif_bytes(), "image/gif");
    site->page("/v/pic.png", png_bytes(), "image/png");
    site->folder("/katex/", std::filesystem::path(TKV_SOURCE_DIR) / "node_modules/katex/dist");
    site->page("/v/drawing.svg",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"160\" height=\"60\">"
               "<rect width=\"160\" height=\"60\" fill=\"#c33\"/></svg>",
               "image/svg+xml");
    // Four base64 characters hold 3 bytes and a SHA-384 digest has 48, so the integrity value can
    // match no stylesheet; the stored style must apply all the same. The backslash in the formula
    // is escaped twice, for C++ and for JavaScript: four in this source become two in the page and
    // one for KaTeX.
    site->page(
        "/v/page.html",
        "<!doctype html><html><head><link rel=stylesheet href=style.css integrity=\"sha384-AAAA\" "
        "crossorigin=anonymous><script src=\"/katex/katex.min.js\"></script></head><body>"
        "<p>Moved text</p><div class=tile></div><img id=pic src=pic.png><img id=drawing src=drawing.svg>"
        "<p id=formula></p><script>katex.render('x^2+\\\\frac{1}{2}', "
        "document.getElementById('formula'), {displayMode: true});</script></body></html>");
    const auto page = open_url(site->url("/v/page.html"));
    const auto sources = original_image_sources_from_json(
        Json::array({Json{{"resolved_src", site->url("/v/pic.png")}, {"src", "pic.png"}},
                     Json{{"resolved_src", site->url("/v/drawing.svg")}}}));
    const ImageAssets images = save_original_image_assets(page, archive_, sources, log());
    const OfflineHtmlInfo info =
        save_offline_html_content(page, archive_, sources, &images, std::nullopt, log());
    EXPECT_EQ(info.status(), "created");
    EXPECT_EQ(json_int(info.value, "saved_remote_fonts"), 1);
    page.navigate("about:blank", milliseconds(10000));
    site.reset();

    const auto moved = work_ / "moved";
    // An absolute path into the old archive breaks with the new folder name, so what still loads
    // afterwards is found by relative addresses.
    std::filesystem::rename(archive_, moved);
    const auto opened = open_url(url::file_uri(moved / "Archived_Content.html"));
    // A background picture reports no load state of its own, so its address is taken from the
    // computed style and loaded through a probe image. slice(5, -2) removes the 5 characters url("
    // at the start and the 2 characters ") at the end. A failed load gives 0 instead of a promise
    // that never settles.
    const Json shown = opened.evaluate(R"(async () => {
        await document.fonts.ready;
        const tile = getComputedStyle(document.querySelector('.tile')).backgroundImage;
        const probe = new Image();
        const tileLoaded = await new Promise((done) => {
            probe.onload = () => done(probe.naturalWidth);
            probe.onerror = () => done(0);
            probe.src = tile.slice(5, -2);
        });
        return {
            color: getComputedStyle(document.body).color,
            font: document.fonts.check('12px Stored'),
            fontStatus: Array.from(document.fonts).filter((f) => f.family === 'Stored').map((f) => f.status).join(),
            picture: document.getElementById('pic').naturalWidth,
            tileLoaded,
            markers: document.querySelectorAll('[data-tkv-math]').length,
            drawing: document.getElementById('drawing').naturalWidth,
            mathFont: getComputedStyle(document.querySelector('[data-tkv-math] .katex')).fontFamily,
        };
    })");
    EXPECT_EQ(json_string(shown, "color"), "rgb(10, 20, 30)");
    EXPECT_EQ(json_string(shown, "fontStatus"), "loaded");
    EXPECT_EQ(json_int(shown, "picture"), 1);
    EXPECT_EQ(json_int(shown, "tileLoaded"), 1);
    EXPECT_EQ(json_int(shown, "markers"), 1);
    EXPECT_EQ(json_int(shown, "drawing"), 160);
    // The page loads only KaTeX's script, not its stylesheet, so this font family has to come from
    // a style that the save added.
    EXPECT_NE(json_string(shown, "mathFont").find("KaTeX_Main"), std::string::npos);
}

// Of eight links, four lead to files beside the page and are localized: a.css, b.css,
// Page_Files/c.css and side style.css. The others leave the page's folder, directly or through a
// directory link, name a missing file or point at a server, and none of them is counted.
TEST_F(OfflinePageTest, LocalPageKeepsItsCompanionFoldersAndNothingOutside) {
    const auto saved = work_ / "saved";
    write_file_atomic(saved / "page_files/a.css", "body { color: rgb(1, 2, 3); }");
    write_file_atomic(saved / "page_files/b.css", ".b { background: url(pic.png); }");
    write_file_atomic(saved / "page_files/pic.png", png_bytes());
    // The two folder names differ only in case and must not be merged, which needs a file system
    // that tells them apart.
    write_file_atomic(saved / "Page_Files/c.css", ".c {}");
    write_file_atomic(saved / "side style.css", ".s {}");
    write_file_atomic(work_ / "outside.css", ".o {}");
    write_file_atomic(work_ / "private/secret.txt", "user secret");
    std::filesystem::create_directory_symlink(work_ / "private", saved / "page_files/link_out");
    // The run writes its archive inside the companion folder.
    const auto session = saved / "page_files/archive_here";
    // The archive must be left out of the copy, or the copying of page_files would take in its own
    // output.
    std::filesystem::create_directories(session);
    write_file_atomic(
        saved / "page.html",
        "<!doctype html><html><head>"
        "<link rel=stylesheet href=\"page_files/a.css\"><link rel=stylesheet href=\"page_files/b.css\">"
        "<link rel=stylesheet href=\"Page_Files/c.css\"><link rel=icon href=\"side%20style.css\">"
        "<link rel=stylesheet href=\"../outside.css\"><link rel=stylesheet href=\"missing.css\">"
        "<link rel=stylesheet href=\"page_files/link_out/secret.txt\">"
        "<link rel=stylesheet href=\"" +
            server_->url("/remote.css") +
            "\">"
            "</head><body><p>Local text</p><img id=pic src=\"page_files/pic.png\"></body></html>");
    const auto page = open_url(url::file_uri(saved / "page.html"));
    const OfflineHtmlInfo info =
        save_offline_html_content(page, session, std::nullopt, nullptr, std::nullopt, log());

    const Json& v = info.value;
    EXPECT_EQ(json_string(v, "local_resource_status"), "created");
    EXPECT_EQ(json_string(v, "local_source_type"), "local_html");
    EXPECT_EQ(json_string(v, "remote_resource_status"), "not_applicable");
    EXPECT_EQ(json_int(v, "discovered_local_resource_references"), 4);
    EXPECT_EQ(json_int(v, "localized_local_resource_links"), 4);
    // One root per top-level name, in the order in which the page refers to them; a list sorted by
    // byte would begin with Page_Files.
    EXPECT_EQ(v["copied_local_resource_roots"], Json::array({"page_files", "Page_Files", "side style.css"}));
    // pic.png is there although no link element names it: it comes along with its folder, and the
    // relative address in b.css still finds it. That makes 3 files in page_files, 1 in Page_Files
    // and the single side file, 5 in all.
    EXPECT_EQ(files_below(session / "assets/local_source"),
              (std::vector<std::string>{"Page_Files/c.css", "page_files/a.css", "page_files/b.css",
                                        "page_files/pic.png", "side style.css"}));
    EXPECT_EQ(json_int(v, "copied_local_resource_files"), 5);
    EXPECT_EQ(json_int(v, "saved_original_images"), 1);  // a local page's own file: images are read

    const std::string copy = read_file(session / "Archived_Content.html");
    EXPECT_NE(copy.find("href=\"assets/local_source/page_files/a.css\""), std::string::npos);
    EXPECT_NE(copy.find("href=\"assets/local_source/side%20style.css\""), std::string::npos);
    EXPECT_NE(copy.find("src=\"assets/images/image_0001_"), std::string::npos);
    EXPECT_NE(printed().find("[INFO] Local HTML companion resources:\n       status=created\n"
                             "       resource roots copied=3\n       resource files copied=5\n"
                             "       HTML resource links localized=4"),
              std::string::npos)
        << printed();

    const auto opened = open_url(url::file_uri(session / "Archived_Content.html"));
    EXPECT_EQ(opened.evaluate("() => getComputedStyle(document.body).color").get<std::string>(),
              "rgb(1, 2, 3)");
}

// One reference that cannot be copied must not stop the others: side.css is still copied and
// mapped, while the failed one is left out of the mapping and the localized count but stays in the
// discovered count, giving 1 of 2.
TEST_F(OfflinePageTest, AFailedCompanionCopyIsAWarning) {
    const auto saved = work_ / "saved";
    write_file_atomic(saved / "page_files/a.css", ".a {}");
    write_file_atomic(saved / "side.css", ".s {}");
    write_file_atomic(
        saved / "page.html",
        "<link rel=stylesheet href=page_files/a.css><link rel=stylesheet href=side.css><p>x</p>");
    // A file stands where the companion folder must go.
    write_file_atomic(archive_ / "assets/local_source/page_files", "in the way");
    const auto page = open_url(url::file_uri(saved / "page.html"));
    const LocalResourceInfo info = copy_local_page_resource_assets(page, archive_, log());
    EXPECT_EQ(info.status, "warning");
    ASSERT_EQ(info.warnings.size(), 1u);
    // The warning names the canonical source path, so the test canonicalizes its own path too; a
    // temporary folder behind a link would differ otherwise.
    EXPECT_TRUE(
        info.warnings[0].starts_with("Could not copy local resource " +
                                     path_to_utf8(std::filesystem::canonical(saved / "page_files/a.css"))))
        << info.warnings[0];
    EXPECT_EQ(info.copied_resource_roots, std::vector<std::string>{"side.css"});
    EXPECT_EQ(info.discovered_local_resource_references, 2);
    EXPECT_EQ(info.localized_local_resource_links, 1);
    EXPECT_FALSE(info.resource_mapping.contains("page_files/a.css"));
    EXPECT_EQ(info.resource_mapping.value("side.css", ""), "assets/local_source/side.css");
}

TEST_F(OfflinePageTest, ReadableDocumentReplacesALivePageThatLostTheCapture) {
    const auto page = open("/r/page.html",
                           "<!doctype html><html><head><title>Short</title></head>"
                           "<body><p>almost empty</p></body></html>");
    const Json document_content = {
        {"mode", "document"},
        {"blocks", Json::array({Json{{"block_type", "document"},
                                     {"html", "<p>Captured <a href=\"x.html\">x</a></p>"}}})}};
    // Two blocks, yet nothing to show: the first holds only a space and the second is a number
    // instead of an object. For such a chat the live page stays the source, however short it is.
    const Json blank_chat = {{"mode", " Chat "}, {"blocks", Json::array({Json{{"html", " "}}, 3})}};
    const Json viewport = {{"capture_scope", "viewport"}, {"blocks", Json::array()}};
    EXPECT_TRUE(should_use_rich_content_html_fallback(page, document_content));  // 12 characters of text
    EXPECT_FALSE(should_use_rich_content_html_fallback(page, blank_chat));
    // A viewport capture takes the fallback even with no blocks at all.
    EXPECT_TRUE(should_use_rich_content_html_fallback(page, viewport));
    EXPECT_FALSE(should_use_rich_content_html_fallback(page, Json::object()));
    const auto with_article = open("/r/article.html", "<article>a</article>");
    // An article element keeps the live page although its text is one character, shorter than the
    // 12 that led to the fallback above.
    EXPECT_FALSE(should_use_rich_content_html_fallback(with_article, document_content));

    // A chat with a picture and a formula; the prepared image record is used as it is.
    write_file_atomic(archive_ / "assets/images/image_0001_0123456789.svg",
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"40\">"
                      "<rect width=\"200\" height=\"40\" fill=\"#36c\"/></svg>");
    // The record is filled in by hand, with a mapping for an address that no server of the test
    // answers; the picture reaches the copy only through this mapping.
    ImageAssets prepared;
    prepared.status = "created";
    prepared.image_mapping = {{"https://chat.test/p.svg", "assets/images/image_0001_0123456789.svg"}};
    prepared.saved_files = {"image_0001_0123456789.svg"};
    // Key i1 has an entry in images, so its span becomes the mapped picture with the given
    // alternative text. Key i2 has none and is replaced by a note that refers to the PDF.
    const Json chat = {
        {"mode", "chat"},
        {"blocks",
         Json::array(
             {Json{{"role", "user"}, {"html", "<p>Show me <b>x</b></p>"}},
              Json{{"role", "assistant"},
                   {"html",
                    "<p>Here: <a href=\"x.html\">x</a></p><span data-tkv-docx-image-key=\"i1\" "
                    "data-tkv-docx-image-alt=\"Blue bar\"></span><math display=\"block\"><mfrac><mn>1</mn>"
                    "<mn>2</mn></mfrac></math><span data-tkv-docx-image-key=\"i2\"></span>"},
                   {"images",
                    Json::array({Json{{"image_key", "i1"}, {"src", "https://chat.test/p.svg"}}})}}})}};
    const OfflineHtmlInfo info = save_offline_html_content(page, archive_, std::vector<OriginalImageSource>{},
                                                           &prepared, RichContent::from_json(chat), log());
    EXPECT_EQ(json_int(info.value, "saved_original_images"), 1);
    EXPECT_TRUE(info.used_rich_content_fallback());
    EXPECT_EQ(json_string(info.value, "html_content_source"), "rich_content_fallback");
    EXPECT_EQ(json_string(info.value, "remote_resource_status"), "no_remote_style_assets_found");
    const std::string copy = read_file(archive_ / "Archived_Content.html");
    // The captured blocks carry no title and no base address, so both come from the live page:
    // x.html from /r/page.html becomes /r/x.html.
    EXPECT_NE(copy.find("<title>Short</title>"), std::string::npos);
    EXPECT_NE(copy.find("<a href=\"" + server_->url("/r/x.html") + "\">x</a>"), std::string::npos);
    EXPECT_NE(copy.find("<img src=\"assets/images/image_0001_0123456789.svg\" alt=\"Blue bar\""),
              std::string::npos);
    EXPECT_NE(copy.find("[Image available in Archive.pdf]"), std::string::npos);
    EXPECT_NE(copy.find("data-tkv-math=\"1\""), std::string::npos);
    EXPECT_NE(
        printed().find("[INFO] Archived_Content.html: current live DOM does not contain captured content; "
                       "using progressive rich-content fallback."),
        std::string::npos);
    EXPECT_EQ(info.output_path(), std::filesystem::weakly_canonical(archive_ / "Archived_Content.html"));
    // Fixes the number of fields in the record, so adding or dropping one means changing this
    // number.
    EXPECT_EQ(info.value.size(), 32u);
}

}  // namespace
}  // namespace tkv::offline::testing
