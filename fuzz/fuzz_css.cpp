// Style rewriting of the offline copy: any style text, with @import and url()
// references resolved against a style sheet on a loopback server, is rewritten
// without fault. The server holds a sheet that imports another (and itself), a
// picture and a font; every other address fails as a dead link would. A real
// browser reads the references, as in a capture.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_scratch.hpp"
#include "offline/remote_styles.hpp"
#include "pixel_png.hpp"
#include "support/browser/browser_session.hpp"
#include "support/fixtures/loopback_server.hpp"

namespace {

// Every server thread lives until the server ends, so the server is made anew
// after this many inputs.
constexpr int kInputsPerServer = 200;

std::unique_ptr<tkv::testing::LoopbackServer> make_server() {
    auto server = std::make_unique<tkv::testing::LoopbackServer>();
    server->page("/css/site.css", "@import url(\"more.css\");\nbody { background: url('../img/dot.png') }",
                 "text/css");
    server->page("/css/more.css", "@import 'site.css'; @font-face { src: url(/fonts/face.woff2) }",
                 "text/css");
    server->page(
        "/img/dot.png",
        std::string(reinterpret_cast<const char*>(tkv::fuzz::kPixelPng), sizeof tkv::fuzz::kPixelPng),
        "image/png");
    server->page("/fonts/face.woff2", "wOF2 not really a font", "font/woff2");
    return server;
}

struct Fixture {
    tkv::fuzz::Scratch scratch;
    tkv::browser::BrowserSession session{[this] {
        tkv::browser::LaunchOptions options;
        options.profile_dir = scratch.path() / "profile";
        return options;
    }()};
    tkv::browser::Page page = session.new_page();
    std::unique_ptr<tkv::testing::LoopbackServer> server = make_server();
    int inputs = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    if (++fixture.inputs % kInputsPerServer == 0) {
        fixture.server.reset();
        fixture.server = make_server();
    }
    const std::string_view css(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path session_dir = fixture.scratch.fresh("archive");
    tkv::offline::RemoteMirrorState state;
    const std::string base = fixture.server->url("/css/page.css");
    (void)tkv::offline::rewrite_remote_css_text(fixture.page, session_dir, css, base, state, size % 2 == 0);
    return 0;
}
