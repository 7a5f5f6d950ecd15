#include "math/equation_page.hpp"

#include <atomic>
#include <chrono>
#include <filesystem>

#include "math/katex_assets.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "support/platform/this_process.hpp"

namespace tkv::embedded {
std::string_view equation_page_html();
std::string_view equation_measure_js();
std::string_view equation_native_js();
std::string_view equation_shot_box_js();
std::string_view equation_write_page_js();
std::string_view equation_load_katex_js();
std::string_view equation_close_js();
}  // namespace tkv::embedded

namespace tkv::math {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kScriptLimit{30000};
constexpr milliseconds kShotLimit{30000};
constexpr milliseconds kCloseLimit{5000};
constexpr std::string_view kStyleSlot = "/*@MATH_ARCHIVE_CSS@*/";

std::string page_html() {
    return text::replace_all(embedded::equation_page_html(), kStyleSlot, math_archive_css());
}

std::filesystem::path shot_path() {
    static std::atomic<unsigned> counter{0};
    return std::filesystem::temp_directory_path() /
           ("tkv-equation-" + std::to_string(platform::process_id()) + "-" + std::to_string(counter++) +
            ".png");
}

}  // namespace

EquationPage::EquationPage(const browser::BrowserSession& session) : page_(session.new_page()) {
    try {
        // The tab never reaches the network, whatever a formula's markup asks for:
        // the policy of its document does not stop a navigation, the browser does.
        page_.block_all_requests();
        page_.evaluate(embedded::equation_write_page_js(), Json(page_html()), kScriptLimit);
        const Json version =
            page_.evaluate(embedded::equation_load_katex_js(), Json(std::string(katex_js())), kScriptLimit);
        if (!version.is_string()) throw EngineError("KaTeX did not load in the equation page.");
    } catch (...) {
        page_.evaluate(embedded::equation_close_js(), Json(), kCloseLimit);
        throw;
    }
}

EquationPage::~EquationPage() {
    try {
        page_.evaluate(embedded::equation_close_js(), Json(), kCloseLimit);
    } catch (...) {
        // The browser may be gone already; the tab goes with it.
    }
}

std::string EquationPage::native_mathml(const std::string& tex) const {
    const Json result = page_.evaluate(embedded::equation_native_js(), Json(tex), kScriptLimit);
    return result.is_string() ? result.get<std::string>() : std::string();
}

EquationBox EquationPage::measure(const std::string& marker_html, double line_width) const {
    const Json r = page_.evaluate(embedded::equation_measure_js(),
                                  Json{{"html", marker_html}, {"width", line_width}}, kScriptLimit);
    EquationBox box;
    box.width = r.value("width", 0.0);
    box.height = r.value("height", 0.0);
    box.descent = r.value("descent", 0.0);
    box.font_ready = r.value("fontReady", false);
    return box;
}

std::string EquationPage::picture_png() const {
    const Json box = page_.evaluate(embedded::equation_shot_box_js(), Json(), kScriptLimit);
    browser::ScreenshotOptions options;
    options.path = shot_path();
    options.type = browser::ImageType::png;
    options.full_page = true;
    options.clip = browser::Clip{box.value("x", 0.0), box.value("y", 0.0), box.value("width", 0.0),
                                 box.value("height", 0.0)};
    options.limit = kShotLimit;
    struct Remove {
        std::filesystem::path path;
        ~Remove() {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    } cleanup{options.path};
    page_.screenshot(options);
    return read_file(options.path);
}

}  // namespace tkv::math
