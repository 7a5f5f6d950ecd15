/*
 * Runs the mirroring of a page's styles against a loopback server and checks the stored files, the
 * rewritten CSS, the counters and the warnings. A test registers the routes it needs, opens the
 * page, mirrors, and then reads the results from the returned info or state and the archive
 * directory. The later tests call rewrite_remote_css_text directly with a RemoteMirrorState of
 * their own; its ahead member carries the time budget and the log, so it is set up before the
 * first call. In the warnings, request= gives the outcome of the direct download and browser= that
 * of the page's own fetch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include "offline/remote_styles.hpp"
#include "offline_fixture.hpp"
#include "support/base/files.hpp"
#include "support/base/hash.hpp"
#include "support/fixtures/silent_server.hpp"

namespace tkv::offline::testing {
namespace {

// Expected name of a stored picture or font: ten hex digits of the hash of its bytes, so equal
// bytes found at different addresses get equal hashes.
std::string stored_name(const std::string& stem, const std::string& bytes, const std::string& ext) {
    return stem + "_" + sha256_hex(bytes).substr(0, 10) + ext;
}

// Sheets are named by the hash of their address, not of their text. Two sheets that import each
// other contain each other's names, so a name taken from the finished text could never be settled.
std::string css_name(const std::string& stem, const std::string& url) {
    return stem + "_" + sha256_hex(url).substr(0, 10) + ".css";
}

// The first four bytes are the signature that makes this a .woff2; the rest is filler.
const std::string kFont = "wOF2-font-bytes";

// A site under /s/b/ whose page carries a base element pointing there.
void serve_styled_site(tkv::testing::LoopbackServer& server) {
    // Mixes addresses to mirror with ones to leave alone. The import, the font, bg.png and dot.png
    // are fetched. The data: address, the #grad reference and the var() argument name nothing to
    // download and have to come through unchanged.
    server.page("/s/b/css/main.css",
                "@import url(\"nested.css\") screen;\n"
                "@font-face { font-family: Mirrored; src: url(fonts/F%20One.woff2) format('woff2'); }\n"
                "body { background: url(../img/bg.png); color: rgb(1, 2, 3); font-family: Mirrored; }\n"
                ".x { background: url(data:image/png;base64,AAAA); } .y { fill: url(#grad); }\n"
                ".z { background-image: url('../css/dot.png'); } .v { background: url(var(--a)); }\n",
                "text/css");
    // Imports main.css back, which closes a cycle, and uses a second address for the same picture
    // bytes.
    server.page("/s/b/css/nested.css",
                "@import 'main.css';\n.n { background: url(\"../img/bg-copy.png\"); }\n", "text/css");
    server.page("/s/b/css/extra.css", ".e { cursor: url(cur.cur), auto; }", "text/css");
    // The path is served percent-encoded, as the sheet writes it; in the stored name the encoded
    // space becomes an underscore.
    server.page("/s/b/css/fonts/F%20One.woff2", kFont, "font/woff2");
    server.page("/s/b/img/bg.png", png_bytes(), "image/png");
    server.page("/s/b/img/bg-copy.png", png_bytes(), "image/png");
    // A GIF behind a .png address, so the stored extension has to come from the content and not
    // from the address.
    server.page("/s/b/css/dot.png", gif_bytes(), "image/gif");
    server.page("/s/b/css/cur.cur", "cursor-bytes", "application/octet-stream");
}

// The hrefs work only through the base element: the page is opened at /s/page.html, and
// css/main.css is served under /s/b/. The sheet is linked twice with different attributes, which
// should give one file and two localized links. Nothing serves css/gone.css. The first style block
// imports without a space or url(), and the second has nothing to mirror.
const char* kStyledPage = R"html(<!doctype html><html><head><base href="/s/b/">
<link rel="stylesheet" href="css/main.css" integrity="sha384-abc" crossorigin="anonymous">
<link rel="stylesheet" href="css/main.css">
<link rel="stylesheet" href="css/gone.css">
<style>@import"css/extra.css";</style>
<style>.plain { color: red; }</style>
</head><body><div style="background-image: url('img/bg.png')">styled</div><p>text</p></body></html>)html";

TEST_F(OfflinePageTest, StylesAreMirroredOnceWithImportsFontsAndImages) {
    serve_styled_site(*server_);
    const auto page = open("/s/page.html", kStyledPage);
    const RemoteResourceInfo info = mirror_remote_page_style_assets(page, archive_, log());

    const std::string main_url = server_->url("/s/b/css/main.css");
    const std::string main = css_name("main", main_url);
    const std::string nested = css_name("nested", server_->url("/s/b/css/nested.css"));
    const std::string extra = css_name("extra", server_->url("/s/b/css/extra.css"));
    const std::string font = stored_name("F_One", kFont, ".woff2");
    // The nested sheet is stored first (imports come before url()), so its copy names the file.
    const std::string bg = stored_name("bg-copy", png_bytes(), ".png");
    const std::string dot = stored_name("dot", gif_bytes(), ".gif");

    EXPECT_EQ(info.source_type, "web_url");
    EXPECT_EQ(info.status, "warning");  // the missing sheet, and a cursor that is no picture
    ASSERT_EQ(info.warnings.size(), 2u);
    // Compared by its beginning alone, so whatever follows the result of the direct request is
    // left open.
    EXPECT_TRUE(info.warnings[0].starts_with("Could not mirror linked stylesheet " +
                                             server_->url("/s/b/css/gone.css") +
                                             ": asset could not be downloaded; request=HTTP 404"));
    EXPECT_EQ(info.warnings[1],
              "Could not mirror CSS asset " + server_->url("/s/b/css/cur.cur") +
                  ": the resource is neither a picture nor a font (application/octet-stream)");
    // Three sheets: main, nested and extra. The second link to main.css and the import back from
    // nested.css add none.
    EXPECT_EQ(info.saved_remote_stylesheets, 3);
    // Three picture addresses but two files, because bg.png and bg-copy.png have the same bytes.
    EXPECT_EQ(info.saved_remote_images, 2);
    EXPECT_EQ(info.saved_remote_fonts, 1);
    EXPECT_EQ(info.saved_remote_files_count, 0);
    // Both links to main.css count; the link to the missing sheet is not localized.
    EXPECT_EQ(info.localized_remote_stylesheet_links, 2);
    // The mapping can be looked up by the href as the page wrote it and by the absolute address.
    EXPECT_EQ(info.resource_mapping.value("css/main.css", ""), "assets/css/" + main);
    EXPECT_EQ(info.resource_mapping.value(main_url, ""), "assets/css/" + main);

    // The complete list of files, so it also shows that the refused cursor left nothing behind.
    EXPECT_EQ(files_below(archive_ / "assets"),
              (std::vector<std::string>{"css/" + extra, "css/" + main, "css/" + nested, "fonts/" + font,
                                        "images/" + bg, "images/" + dot}));
    // What was not stored keeps no live address in the stored sheet.
    EXPECT_EQ(read_file(archive_ / "assets/css" / extra).find("http"), std::string::npos);
    const std::string main_text = read_file(archive_ / "assets/css" / main);
    // Addresses in a stored sheet are relative to assets/css, hence the leading two dots, and the
    // media condition after the import is kept.
    EXPECT_NE(main_text.find("@import url(\"../css/" + nested + "\") screen;"), std::string::npos)
        << main_text;
    EXPECT_NE(main_text.find("src: url(\"../fonts/" + font + "\") format('woff2')"), std::string::npos);
    EXPECT_NE(main_text.find("url(\"../images/" + bg + "\")"), std::string::npos);
    EXPECT_NE(main_text.find("url(\"../images/" + dot + "\")"), std::string::npos);
    for (const char* kept : {"url(data:image/png;base64,AAAA)", "url(#grad)", "url(var(--a))"})
        EXPECT_NE(main_text.find(kept), std::string::npos) << kept;
    // The import cycle ends at the stored file, and equal bytes share one image.
    const std::string nested_text = read_file(archive_ / "assets/css" / nested);
    EXPECT_EQ(nested_text,
              "@import url(\"../css/" + main + "\");\n.n { background: url(\"../images/" + bg + "\"); }\n");

    // Keys are positions among the page's style elements. The second block has nothing to rewrite
    // and gets no entry.
    EXPECT_EQ(info.inline_style_mapping.size(), 1u);
    // This text stays in the page, so its address starts at the archive root with assets/ and not
    // with two dots as in a stored sheet. The bare string import comes out in url() form.
    EXPECT_EQ(info.inline_style_mapping.value("0", ""), "@import url(\"assets/css/" + extra + "\");");
    EXPECT_EQ(info.style_attribute_mapping.value("0", ""),
              "background-image: url(\"assets/images/" + bg + "\")");
    EXPECT_EQ(info.localized_remote_inline_styles, 1);
    EXPECT_EQ(info.localized_remote_style_attributes, 1);
    // Three sheets, two pictures and one font.
    EXPECT_EQ(info.remote_saved_files.size(), 6u);
    EXPECT_TRUE(std::is_sorted(info.remote_saved_files.begin(), info.remote_saved_files.end()));
    EXPECT_NE(
        printed().find("\n[INFO] Web URL offline style resources:\n       status=warning\n"
                       "       stylesheets saved=3\n       CSS images saved=2\n       web fonts saved=1\n"
                       "       other CSS resources saved=0\n       stylesheet links localized=2\n"
                       "       inline styles localized=1\n       style attributes localized=1\n"
                       "       warnings=2"),
        std::string::npos)
        << printed();
}

// Every sheet in this chain has its own address, so the reuse of stored files that ends an import
// cycle cannot end it; the depth limit has to.
TEST_F(OfflinePageTest, ImportChainsStopAtTheDepthLimit) {
    // chain0.css is linked (depth 0) and imports chain1 ... chain9; chain9 is one too deep.
    for (int i = 0; i <= 9; ++i) {
        const std::string next = i < 9 ? "@import url(chain" + std::to_string(i + 1) + ".css);\n" : "";
        server_->page("/deep/chain" + std::to_string(i) + ".css",
                      next + ".c" + std::to_string(i) + " { color: red; }", "text/css");
    }
    const auto page = open("/deep/page.html", "<link rel=stylesheet href=chain0.css><p>deep</p>");
    const RemoteResourceInfo info = mirror_remote_page_style_assets(page, archive_, log());
    // The sheets chain0 to chain8, at depths 0 to 8, are stored.
    EXPECT_EQ(info.saved_remote_stylesheets, 9);
    // The sheet one too deep is refused as an import and, being no picture or font, as a file.
    EXPECT_EQ(info.saved_remote_files_count, 0);
    ASSERT_EQ(info.warnings.size(), 2u);
    EXPECT_EQ(info.warnings[0], "Could not mirror CSS import " + server_->url("/deep/chain9.css") +
                                    ": maximum nested stylesheet depth exceeded");
}

TEST_F(OfflinePageTest, PagesThatAreNotOnTheWebMirrorNothing) {
    const auto page = open_url("about:blank");
    const RemoteResourceInfo info = mirror_remote_page_style_assets(page, archive_, log());
    EXPECT_EQ(info.status, "not_applicable");
    EXPECT_EQ(info.source_type, "local_or_non_http");
    // Nothing is logged and no assets directory is created: a page outside the web is left before
    // any work starts.
    EXPECT_TRUE(lines_.empty());
    EXPECT_FALSE(std::filesystem::exists(archive_ / "assets"));
}

// Sheets on hosts whose names do not resolve (a site's gone CDN): each host is asked
// once, its other sheets fail at once, and none is asked again in the page, which
// would only wait to fail the same way; a sheet that fails on a live host still is.
TEST_F(OfflinePageTest, HostsThatDoNotResolveAreAskedOnceAndNeverInThePage) {
    // Twelve sheets over three hosts, four on each: gone-0 is named by s0, s3, s6 and s9. The
    // .invalid domain is reserved and never resolves, so the test needs no outside server.
    std::string links;
    for (int i = 0; i < 12; ++i)
        links += "<link rel=stylesheet href=\"http://gone-" + std::to_string(i % 3) + ".invalid/s" +
                 std::to_string(i) + ".css\">";
    const auto page =
        open("/gone/page.html", links + "<link rel=stylesheet href=\"/gone/404.css\"><p>text</p>");
    const RemoteResourceInfo info = mirror_remote_page_style_assets(page, archive_, log());
    // One warning for each of the twelve sheets, plus one for the 404 on the live host.
    ASSERT_EQ(info.warnings.size(), 13u) << printed();
    int asked = 0, known = 0;
    for (const std::string& warning : info.warnings) {
        // The live host answered, so here the page's own fetch was tried as well and both results
        // are named.
        if (warning.find("/gone/404.css") != std::string::npos) {
            EXPECT_TRUE(warning.ends_with("request=HTTP 404; browser=HTTP 404")) << warning;
            continue;
        }
        EXPECT_EQ(warning.find("browser="), std::string::npos) << warning;
        // The two endings exclude each other, since the remembered failure adds its note in
        // brackets after the same words. The loop just counts them, so it does not matter which
        // sheet of a host was asked first.
        if (warning.ends_with("request=the host name does not resolve")) ++asked;
        if (warning.ends_with("request=the host name does not resolve (found for an earlier address)"))
            ++known;
    }
    // One real lookup for each of the three hosts; the other nine sheets reuse its result.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(known, 9);
}

// Servers that answer only after the time is gone: the downloads of one store end
// with their budget, and what was not fetched is named, instead of one address after
// another holding the archive for minutes.
TEST_F(OfflinePageTest, DownloadsEndWithTheirTimeBudgetNamingWhatWasNotFetched) {
    for (int i = 1; i <= 3; ++i)
        server_->route("/slow/" + std::to_string(i) + ".png", [](const tkv::testing::HttpRequest&) {
            tkv::testing::HttpResponse answer;
            answer.status = 404;
            // Longer than the whole budget of 1000 ms set below, so the first downloads cannot
            // finish within it.
            answer.delay = std::chrono::milliseconds(1500);
            return answer;
        });
    const auto page = open("/slow/page.html", "<p>slow</p>");
    RemoteMirrorState state;
    // The budget belongs to the state, so the two rewrite calls below share it. The first call
    // spends it on 1.png and 2.png, and the second finds nothing left for 3.png.
    state.ahead = PrefetchedAssets(std::chrono::milliseconds(1000));
    // Used just to resolve the relative addresses; no sheet is served there.
    const std::string base = server_->url("/slow/page.css");
    rewrite_remote_css_text(page, archive_, "a{background:url(1.png)} b{background:url(2.png)}", base, state,
                            true);
    rewrite_remote_css_text(page, archive_, "c{background:url(3.png)}", base, state, true);
    ASSERT_EQ(state.warnings.size(), 3u);
    // Once the time is gone, the page's own fetch must not be tried either, or it would wait on
    // the same slow server again.
    for (const std::string& warning : state.warnings)
        EXPECT_EQ(warning.find("browser="), std::string::npos) << warning;
    EXPECT_EQ(state.warnings[2], "Could not mirror CSS asset " + server_->url("/slow/3.png") +
                                     ": asset could not be downloaded; request=not fetched: the downloads' "
                                     "time of 1.0 s was spent");
    // The warning alone could follow a request that was cut short; zero hits show that none was
    // sent.
    EXPECT_EQ(server_->hits("/slow/3.png"), 0);
}

// Servers gone in each way a page meets them, beside pictures that only a visitor
// of the page gets (the server asks for the referrer). The page's own fetch is
// asked only where its context can change the outcome, side by side; a server that
// takes the request and never answers keeps the log hearing what is awaited.
TEST_F(OfflinePageTest, OnlyWhatThePageCouldGetIsFetchedInItSideBySideAndNoWaitIsSilent) {
    // Atomic because the route handler updates them from requests that overlap.
    std::atomic<int> visiting{0}, most_at_once{0};
    for (int i = 1; i <= 6; ++i)
        server_->route("/guarded/" + std::to_string(i) + ".png",
                       [&](const tkv::testing::HttpRequest& request) {
                           tkv::testing::HttpResponse answer;
                           // The direct download sends no referrer and gets 403, while a fetch
                           // made in the page carries one and gets the picture.
                           if (!request.headers.contains("referer")) {
                               answer.status = 403;
                               return answer;
                           }
                           const int now = ++visiting;
                           int seen = most_at_once;
                           // Raises the maximum without a lock. A failed exchange reloads seen:
                           // with now at 3, finding 2 there tries again, and finding 4 ends the
                           // loop because the maximum is already higher.
                           while (now > seen && !most_at_once.compare_exchange_weak(seen, now)) {
                           }
                           // Holds each request open long enough for others to overlap it. Fetched
                           // one after another, the pictures would leave the maximum at 1. The
                           // count drops only after this wait, so it covers the whole stay.
                           std::this_thread::sleep_for(std::chrono::milliseconds(400));
                           --visiting;
                           answer.content_type = "image/png";
                           answer.body = png_bytes();
                           return answer;
                       });
    const tkv::testing::SilentServer silent;
    // A loopback port with no listener, so the connection is refused at once, in contrast to the
    // silent server, which accepts and then says nothing.
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(tkv::testing::closed_loopback_port()) + "/r.png";
    const auto page = open("/guarded/page.html", "<p>guarded</p>");

    std::mutex mutex;
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> lines;
    // Stamps each line with its arrival time for the gap check at the end. The lock is there
    // because lines may arrive from more than one thread.
    const Log timed([&](std::string_view line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(std::chrono::steady_clock::now(), line);
    });
    // Declared after the mutex, the lines and the logger, so it is destroyed before them and
    // cannot report into variables that are already gone.
    RemoteMirrorState state;
    state.ahead.report_to(timed);
    std::string css;
    for (int i = 1; i <= 6; ++i)
        css += ".g" + std::to_string(i) + "{background:url(" + std::to_string(i) + ".png)}";
    // One address for each way to fail: a 404 on a live server, a refused connection, a server
    // that never answers and a host that does not resolve.
    css += "a{background:url(/missing.png)} b{background:url(" + refused + ")} c{background:url(" +
           silent.url("/h.png") + ")} d{background:url(http://gone.invalid/g.png)}";
    const auto started = std::chrono::steady_clock::now();
    const std::string out =
        rewrite_remote_css_text(page, archive_, css, server_->url("/guarded/page.css"), state, true);
    const auto ended = std::chrono::steady_clock::now();

    // The sheet writes the six pictures as 1.png to 6.png, so this word could appear only if an
    // address had been made absolute and left in place.
    EXPECT_EQ(out.find("guarded"), std::string::npos) << out;
    EXPECT_EQ(state.saved_remote_images, 1);  // the six are the same picture
    // At least two page fetches were in progress at the same moment.
    EXPECT_GT(most_at_once.load(), 1);
    // Listed in the order of the CSS. The warnings have to follow that order even though the
    // downloads end at different times.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"/missing.png", "request=HTTP 404; browser=HTTP 404"},
        {refused, "request=The server cannot be reached (ECONNREFUSED): 127.0.0.1:"},
        {silent.url("/h.png"), "request=The download did not finish within the time limit."},
        {"http://gone.invalid/g.png", "request=the host name does not resolve"},
    };
    ASSERT_EQ(state.warnings.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NE(state.warnings[i].find(expected[i].first), std::string::npos) << state.warnings[i];
        EXPECT_NE(state.warnings[i].find(expected[i].second), std::string::npos) << state.warnings[i];
    }

    // Taken again for reading, since the logger writes to the same vector.
    std::lock_guard lock(mutex);
    // Starting from the call itself makes the wait before the first line count as a gap too.
    auto last = started;
    bool named_the_wait = false;
    for (const auto& [at, line] : lines) {
        EXPECT_LE(at - last, std::chrono::seconds(10)) << "silent before: " << line;
        last = at;
        // Stays true once a waiting line has named the silent server's address, so the line may
        // come anywhere in the log.
        named_the_wait = named_the_wait || (line.starts_with("[INFO] Still waiting for the download of ") &&
                                            line.find(silent.url("/h.png")) != std::string::npos);
    }
    // Covers the stretch after the last line, which the loop does not see; with no lines at all,
    // it measures the whole call.
    EXPECT_LE(ended - last, std::chrono::seconds(10));
    EXPECT_TRUE(named_the_wait);
}

}  // namespace
}  // namespace tkv::offline::testing
