/*
 * Checks how addresses turn into local names, paths and links for an offline copy, and that the
 * document script includes the math capture.
 */
#include <gtest/gtest.h>

#include "offline/asset_names.hpp"
#include "offline/offline_scripts.hpp"

namespace tkv::offline {
namespace {

TEST(AssetNames, StemsAreDecodedCleanedAndBounded) {
    EXPECT_EQ(safe_remote_stem("https://h/f/Body%20Text.woff2", "font"), "Body_Text");
    EXPECT_EQ(safe_remote_stem("https://h/site.min.css", "stylesheet"), "site.min");
    EXPECT_EQ(safe_remote_stem("https://h/", "font"), "font");
    // The stem is cut to 36 characters.
    EXPECT_EQ(safe_remote_stem("https://h/" + std::string(50, 'a'), "file"), std::string(36, 'a'));
    // Encoded slashes are decoded after the last path part is taken, so they cannot split it, and
    // the pair becomes one underscore.
    EXPECT_EQ(safe_remote_stem("https://h/%2F%2F.css", "file"), "_");
    EXPECT_EQ(safe_remote_stem("https://h/%20.css", "file"), "archive");
}

TEST(AssetNames, SchemesAndFileAddresses) {
    EXPECT_TRUE(is_remote_http_url("HTTPS://h/x"));
    for (const char* other : {"ftp://h/x", "data:image/png,1", "blob:https://h/1", "file:///x", ""})
        EXPECT_FALSE(is_remote_http_url(other)) << other;

    EXPECT_FALSE(file_url_to_local_path("https://h/x"));
    EXPECT_EQ(file_url_to_local_path("file:///C:/Users/a%20b.png")->string(), "C:/Users/a b.png");
    EXPECT_EQ(file_url_to_local_path("file://localhost/tmp/x.png")->string(), "/tmp/x.png");
    // A host other than localhost is kept as the start of a network path.
    EXPECT_EQ(file_url_to_local_path("file://server/share/x.png")->string(), "//server/share/x.png");
    // The bytes C3 A9 are valid UTF-8 and stay, while the lone FF becomes the replacement
    // character U+FFFD.
    EXPECT_EQ(file_url_to_local_path("file:///tmp/%C3%A9%FF.png")->string(), "/tmp/\xC3\xA9\xEF\xBF\xBD.png");
    EXPECT_EQ(file_url_host("file://server/share/x.png"), "server");
    EXPECT_EQ(file_url_host("file://LocalHost/x.png"), "");
}

TEST(AssetNames, CompanionHrefsEncodeEachComponent) {
    EXPECT_EQ(local_archive_href("page_files/my style.css"), "assets/local_source/page_files/my%20style.css");
    // The backslash counts as a separator, and an unencoded # would start a fragment.
    EXPECT_EQ(local_archive_href("a\\b#c/ü.css"), "assets/local_source/a/b%23c/%C3%BC.css");
}

TEST(OfflineScripts, DocumentScriptCarriesTheMathCapture) {
    EXPECT_NE(offline_html_document_js().find("function tkvPreserveMath"), std::string::npos);
    // The placeholder must already be filled in.
    EXPECT_EQ(offline_html_document_js().find("@MATH_ALPHABETS@"), std::string::npos);
}

}  // namespace
}  // namespace tkv::offline
