// What the archive stores of a file the page names: only what its bytes prove.
#include "offline/pictures.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tkv::offline {
namespace {

// An SVG that runs, loads and embeds a document in every way it can when opened on its own.
constexpr std::string_view kHostileSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )svg"
    R"svg(width="8" height="6" onload="fetch('http://127.0.0.1:9/onload')">)svg"
    R"svg(<script>fetch('http://127.0.0.1:9/script')</script>)svg"
    R"svg(<image href="http://127.0.0.1:9/image.png" width="8" height="6"/>)svg"
    R"svg(<foreignObject width="8" height="6"><iframe xmlns="http://www.w3.org/1999/xhtml" src="http://127.0.0.1:9/frame"/></foreignObject>)svg"
    R"svg(<a xlink:href="javascript:fetch('http://127.0.0.1:9/link')"><rect width="8" height="6" fill="#c03"/></a></svg>)svg";

// Kept as a char array because the bytes include zeros: handed on as a plain C string, the picture
// would end at the first of them.
constexpr char kGifBytes[] =
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
    "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;";
// The size is passed explicitly so the zeros inside survive, and the one taken off is the
// terminating zero that the literal adds.
const std::string kGif(kGifBytes, sizeof kGifBytes - 1);

TEST(StoredPictures, AnSvgIsStoredDrawnAndARasterAsItIsNamedByItsBytes) {
    // The declared type agrees with the bytes here, yet the result is a PNG: an SVG is drawn
    // instead of being kept as markup that could run or load something when opened.
    const StoredFile drawn = stored_picture(kHostileSvg, "image/svg+xml");
    EXPECT_EQ(drawn.extension, ".png");
    EXPECT_TRUE(drawn.bytes.starts_with("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(drawn.bytes.find("127.0.0.1"), std::string::npos);
    EXPECT_EQ(picture_kind(drawn.bytes), PictureKind::raster);
    // The type the server named proves nothing either way.
    EXPECT_EQ(stored_picture(drawn.bytes, "text/html").bytes, drawn.bytes);
    // Bytes and declared type disagree on purpose: a GIF announced as SVG has to come out as .gif.
    EXPECT_EQ(stored_picture(kGif, "image/svg+xml").extension, ".gif");
    // Each of these claims to be image/png. The last is an SVG whose start tag never closes, so it
    // cannot be drawn although it begins like one.
    for (const std::string& not_picture :
         {std::string("<!doctype html><script>fetch('/x')</script>"), std::string("plain text"),
          std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\"")}) {
        EXPECT_THROW(stored_picture(not_picture, "image/png"), std::runtime_error) << not_picture;
    }
}

TEST(StoredPictures, FontsAreKnownByTheirSignatureOnly) {
    struct Case {
        std::string bytes;
        const char* extension;
    };
    // All zeros but for the two letters at offsets 34 and 35, so this format has to be recognised
    // there and not by the first four bytes as the others are. Forty bytes make both offsets
    // valid.
    std::string eot(40, '\0');
    eot[34] = 'L';
    eot[35] = 'P';
    // The .ttf signature starts with a zero byte, so it needs an explicit length of 4 or the
    // string would be empty. The last two entries expect an empty extension: a page that merely
    // mentions a font name, and a picture.
    const Case cases[] = {
        {"wOF2" + std::string(20, '\0'), ".woff2"},
        {"wOFF" + std::string(20, '\0'), ".woff"},
        {"OTTO" + std::string(20, '\0'), ".otf"},
        {std::string("\0\1\0\0", 4) + std::string(20, '\0'), ".ttf"},
        {"ttcf" + std::string(20, '\0'), ".ttc"},
        {eot, ".eot"},
        {"<!doctype html><p>font.woff2</p>", ""},
        {kGif, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(font_extension(c.bytes), c.extension) << c.bytes.substr(0, 4);
}

}  // namespace
}  // namespace tkv::offline
