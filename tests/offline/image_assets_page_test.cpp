/*
 * Stores lists of picture sources into an archive folder through a live browser tab and checks the
 * files, names, counts, skip reasons and log text. The tests put their responses on the loopback
 * server, open a page and pass it with the source list to save_original_image_assets, then compare
 * the returned record with the bytes on disk. The page has to be open before the save, because the
 * login cookie, the blob address and the pictures already received belong to the browser.
 */
#include <gtest/gtest.h>

#include "offline/image_assets.hpp"
#include "offline_fixture.hpp"
#include "support/base/files.hpp"
#include "support/base/hash.hpp"

namespace tkv::offline::testing {
namespace {

// Takes the sources through the JSON reader, so entries may lack either field, as the blank and
// page-only ones below do.
std::vector<OriginalImageSource> sources_of(const Json& list) {
    return original_image_sources_from_json(list);
}

// Ten sources split three ways: six get a local file, three are skipped with a reason, and the
// blank one is counted as discovered but neither stored nor reported. The six need only five
// files, as a.png and copy hold the same bytes.
TEST_F(OfflinePageTest, ImagesAreStoredOncePerContentFromEveryKindOfSource) {
    server_->page("/img/a.png", png_bytes(), "image/png");
    server_->page("/img/copy", png_bytes(), "application/octet-stream");
    // Behind a login: only a request that carries the profile's cookie gets it.
    server_->route("/img/private.gif", [](const tkv::testing::HttpRequest& request) {
        tkv::testing::HttpResponse r;
        if (request.cookie("session") != "ok") {
            r.status = 403;
            return r;
        }
        r.content_type = "image/gif";
        r.body = gif_bytes();
        return r;
    });
    server_->route("/login", [](const tkv::testing::HttpRequest&) {
        tkv::testing::HttpResponse r;
        r.body = "<p>in</p>";
        r.headers.push_back({"Set-Cookie", "session=ok; Path=/"});
        return r;
    });
    // Only the page's own fetch (which names its purpose) is answered.
    server_->route("/img/page-only", [](const tkv::testing::HttpRequest& request) {
        tkv::testing::HttpResponse r;
        if (!request.headers.contains("sec-fetch-mode")) {
            r.status = 404;
            return r;
        }
        r.content_type = "image/webp";
        base64_decode("UklGRjYAAABXRUJQVlA4ICoAAADQAQCdASoCAAEAAgA0JaACdLoB+AADsAD+7L2P/PTNeYP8nP+3Jl5tsAA=",
                      r.body);
        return r;
    });
    // A page named as a picture: the name and the type are the server's word, the bytes are not a picture.
    server_->page("/img/page.png", "<!doctype html><p>not a picture</p>", "image/png");
    // Logging in first puts the cookie into the shared browser profile; without it private.gif
    // answers 403 and the counts below no longer hold.
    open_url(server_->url("/login"));
    const auto page = open("/gallery.html", "<p>gallery</p>");
    // A blob address resolves only while the document that made it lives, so it is created in the
    // same page that is handed to the save.
    const std::string blob =
        page.evaluate(
                R"(() => URL.createObjectURL(new Blob(['<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2"/>'], {type: 'image/svg+xml'})))")
            .get<std::string>();
    const std::string secret = path_to_utf8(work_ / "secret.png");
    write_file_atomic(work_ / "secret.png", "user secret");

    const Json list = Json::array({
        Json{{"resolved_src", server_->url("/img/a.png")}, {"src", "img/a.png"}},
        Json{{"resolved_src", server_->url("/img/copy")}},
        Json{{"resolved_src", server_->url("/img/private.gif")}},
        Json{{"resolved_src", ""},
             {"src",
              "data:image/"
              "png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACAQMAAABIeJ9nAAAAA1BMVEXMMzN0dFbYAAAADElEQVQI12NgY"
              "GAAAAAEAAEnNCcKAAAAAElFTkSuQmCC"}},
        Json{{"resolved_src", server_->url("/img/missing.png")}},
        Json{{"resolved_src", blob}},
        Json{{"resolved_src", "file://" + secret}},
        Json{{"src", "  "}},
        Json{{"resolved_src", server_->url("/img/page-only")}},
        Json{{"resolved_src", server_->url("/img/page.png")}},
    });
    const ImageAssets assets = save_original_image_assets(page, archive_, sources_of(list), log());

    EXPECT_EQ(assets.status, "warning");
    EXPECT_EQ(assets.discovered_image_sources, 10);
    EXPECT_EQ(assets.localized_image_references, 6);
    ASSERT_EQ(assets.saved_files.size(), 5u);
    // The name is a four-digit running number, the first 10 hex digits of the content's SHA-256
    // and an extension. The number counts stored files, not sources: private.gif is the third
    // source but becomes image_0002, because copy added no file.
    const std::string png_name = "image_0001_" + sha256_hex(png_bytes()).substr(0, 10) + ".png";
    EXPECT_EQ(assets.saved_files[0], png_name);
    EXPECT_EQ(assets.saved_files[1], "image_0002_" + sha256_hex(gif_bytes()).substr(0, 10) + ".gif");
    EXPECT_TRUE(assets.saved_files[2].starts_with("image_0003_") && assets.saved_files[2].ends_with(".png"));
    // The SVG is stored drawn: opened on its own, the file runs nothing.
    EXPECT_TRUE(assets.saved_files[3].starts_with("image_0004_") && assets.saved_files[3].ends_with(".png"));
    // The hex escape ends before P, which is not a hex digit, so the literal is the byte 0x89
    // followed by PNG, the start of the PNG signature.
    EXPECT_TRUE(read_file(archive_ / "assets/images" / assets.saved_files[3]).starts_with("\x89PNG"));
    EXPECT_TRUE(assets.saved_files[4].starts_with("image_0005_") && assets.saved_files[4].ends_with(".webp"));
    EXPECT_EQ(read_file(archive_ / "assets/images" / png_name), png_bytes());
    for (const std::string& key :
         {server_->url("/img/a.png"), std::string("img/a.png"), server_->url("/img/copy")})
        EXPECT_EQ(assets.href_for(key), "assets/images/" + png_name) << key;
    EXPECT_EQ(assets.href_for(blob), "assets/images/" + assets.saved_files[3]);

    ASSERT_EQ(assets.skipped_images.size(), 3u);
    // Two attempts are reported, a request and one by the browser, in that order. The page-only
    // picture needs the second kind, since it answers 404 when the fetch header is missing.
    EXPECT_EQ(assets.skipped_images[0].reason,
              "image could not be downloaded; request=HTTP 404; browser=HTTP 404");
    EXPECT_EQ(assets.skipped_images[1].source, "file://" + secret);
    EXPECT_NE(assets.skipped_images[1].reason.find("not a local file"), std::string::npos);
    EXPECT_EQ(assets.skipped_images[2].reason, "the resource is not a picture (image/png)");
    for (const auto& name : files_below(archive_))
        EXPECT_NE(read_file(archive_ / name), "user secret") << name;

    const std::string out = printed();
    EXPECT_NE(out.find("[WARN] Original image asset skipped: " + server_->url("/img/missing.png") +
                       " (image could not be downloaded; request=HTTP 404; browser=HTTP 404)"),
              std::string::npos);
    EXPECT_NE(out.find("\n[INFO] Original image assets prepared:\n       discovered=10\n       saved=5\n"
                       "       skipped=3"),
              std::string::npos)
        << out;

    // The expected vector fixes the order of the keys as well as their names, so a field moved
    // within the record fails here too.
    const Json record = to_json(assets);
    std::vector<std::string> keys;
    for (const auto& [key, value] : record.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"status", "assets_images_dir", "discovered_image_sources",
                                              "localized_image_references", "saved_original_images",
                                              "skipped_original_images", "saved_files", "skipped_images",
                                              "image_mapping"}));
}

// Pictures the tab showed are stored from what it received, the others are
// fetched, and the files are named in the order of the sources either way, each
// with the extension that its bytes prove, whatever the address and the type say.
TEST_F(OfflinePageTest, ShownPicturesAreStoredWithoutASecondRequest) {
    // The added text gives the third and fourth bodies hashes of their own, since equal content
    // would share one file. Numbers 1 and 3 are PNG data, 2 and 4 GIF data, though all four are
    // served as .png with the PNG type.
    const std::vector<std::string> bodies = {png_bytes(), gif_bytes(), png_bytes() + "third",
                                             gif_bytes() + "4"};
    for (std::size_t i = 0; i < bodies.size(); ++i)
        server_->page("/shown/" + std::to_string(i + 1) + ".png", bodies[i], "image/png");
    const auto page = open("/shown.html", "<img src=\"/shown/2.png\"><p>text</p><img src=\"/shown/4.png\">");
    // Waits until both shown pictures have arrived before the save; the catch keeps a body that
    // fails to decode from rejecting the whole wait.
    page.evaluate("() => Promise.all([...document.images].map((i) => i.decode().catch(() => 0)))");
    Json list = Json::array();
    for (int i = 1; i <= 4; ++i)
        list.push_back({{"resolved_src", server_->url("/shown/" + std::to_string(i) + ".png")}});
    const ImageAssets assets = save_original_image_assets(page, archive_, sources_of(list), log());

    ASSERT_EQ(assets.saved_files.size(), 4u);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const std::string name = "image_000" + std::to_string(i + 1) + "_" +
                                 sha256_hex(bodies[i]).substr(0, 10) + (i % 2 ? ".gif" : ".png");
        EXPECT_EQ(assets.saved_files[i], name);
        EXPECT_EQ(read_file(archive_ / "assets/images" / name), bodies[i]);
        // Pictures 2 and 4 are requested once by the tab, 1 and 3 once by the save, so a count of
        // 2 would mean that a shown picture was fetched again.
        EXPECT_EQ(server_->hits("/shown/" + std::to_string(i + 1) + ".png"), 1) << name;
    }
}

TEST_F(OfflinePageTest, AnEmptyListStoresNothingButCreatesTheFolder) {
    const auto page = open("/empty.html", "<p>none</p>");
    const ImageAssets assets =
        save_original_image_assets(page, archive_, std::vector<OriginalImageSource>{}, log());
    EXPECT_EQ(assets.status, "created");
    EXPECT_EQ(assets.discovered_image_sources, 0);
    EXPECT_TRUE(std::filesystem::is_directory(archive_ / "assets/images"));
    // Has to be set before the next check dereferences it, so a failure here ends the test.
    ASSERT_TRUE(assets.assets_images_dir);
    EXPECT_TRUE(assets.assets_images_dir->is_absolute());
}

}  // namespace
}  // namespace tkv::offline::testing
