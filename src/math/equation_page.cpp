/*
 * Turns the KaTeX markers in the HTML blocks of a document into native MathML or base64 PNG
 * pictures. prepare_math_images copies the content, parses each block and gathers those with
 * formulas, and render_all takes them one by one through a Renderer, which owns a single browser
 * tab (EquationPage) for the whole run. A marker is tried as native first unless it needs a
 * picture, then as a picture, and at last is kept as source text. Within the tab, order matters:
 * picture_png shoots whatever measure laid out last, so the two calls must follow each other for
 * the same formula.
 */
#include "math/equation_page.hpp"

#include <atomic>
#include <chrono>
#include <filesystem>

#include <map>
#include <optional>
#include <vector>
#include "math/katex_assets.hpp"
#include "math/math_marker.hpp"
#include "math/math_rendering_error.hpp"
#include "math/mathml_to_omml.hpp"
#include "math/normalize_math.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/hash.hpp"
#include "support/base/numbers.hpp"
#include "support/base/text.hpp"
#include "support/html/document.hpp"
#include "support/html/selector.hpp"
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
// The page's HTML has to hold exactly this text, since it is the only place where page_html puts
// the style sheet in.
constexpr std::string_view kStyleSlot = "/*@MATH_ARCHIVE_CSS@*/";

std::string page_html() {
    return text::replace_all(embedded::equation_page_html(), kStyleSlot, math_archive_css());
}

// The process id keeps two running programs apart and the counter keeps the shots of one program
// apart: process 812 uses tkv-equation-812-0.png, then tkv-equation-812-1.png.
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
        // The document is written before KaTeX is loaded, because the script has to end up in the
        // page that later typesets the formulas.
        page_.evaluate(embedded::equation_write_page_js(), Json(page_html()), kScriptLimit);
        const Json version =
            page_.evaluate(embedded::equation_load_katex_js(), Json(std::string(katex_js())), kScriptLimit);
        // The loading script answers with a version string; any other answer, null included,
        // counts as a failed load.
        if (!version.is_string()) throw EngineError("KaTeX did not load in the equation page.");
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the tab has to be
        // closed here before the error goes on.
        page_.evaluate(embedded::equation_close_js(), Json(), kCloseLimit);
        throw;
    }
}

EquationPage::~EquationPage() {
    // A destructor is noexcept by default: an error from the browser that left it would end the
    // program.
    try {
        page_.evaluate(embedded::equation_close_js(), Json(), kCloseLimit);
    } catch (...) {
        // The browser may be gone already; the tab goes with it.
    }
}

std::string EquationPage::native_mathml(const std::string& tex) const {
    const Json result = page_.evaluate(embedded::equation_native_js(), Json(tex), kScriptLimit);
    // An answer that is not a string becomes empty text, which Renderer::try_native takes as a
    // refusal, so the marker goes on to the picture route.
    return result.is_string() ? result.get<std::string>() : std::string();
}

EquationBox EquationPage::measure(const std::string& marker_html, double line_width) const {
    const Json r = page_.evaluate(embedded::equation_measure_js(),
                                  Json{{"html", marker_html}, {"width", line_width}}, kScriptLimit);
    EquationBox box;
    // A value missing from the report counts as 0 or false. A missing fontReady therefore makes
    // Renderer::picture throw instead of keeping a picture set in the wrong font.
    box.width = r.value("width", 0.0);
    box.height = r.value("height", 0.0);
    box.descent = r.value("descent", 0.0);
    box.font_ready = r.value("fontReady", false);
    return box;
}

std::string EquationPage::picture_png() const {
    // No formula is passed along: the script reports the box of the one that measure has already
    // put on the page.
    const Json box = page_.evaluate(embedded::equation_shot_box_js(), Json(), kScriptLimit);
    browser::ScreenshotOptions options;
    options.path = shot_path();
    options.type = browser::ImageType::png;
    options.full_page = true;
    options.clip = browser::Clip{box.value("x", 0.0), box.value("y", 0.0), box.value("width", 0.0),
                                 box.value("height", 0.0)};
    options.limit = kShotLimit;
    // Deletes the temporary file on every way out, also when the screenshot or the reading throws.
    // The return value is read in full before this destructor runs, and the error_code form of
    // remove reports a missing file without throwing.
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

namespace {

using html::Node;

// Converts the text width of the Word page for the measuring script: 6.67 inches give 640.32 CSS
// pixels.
constexpr double kCssPixelsPerInch = 96.0;
// A box this small (CSS pixels) holds no visible formula.
constexpr double kMinimumBoxPixels = 6.0;
constexpr std::size_t kProgressEvery = 25;

// One block that holds formulas, with block_index leading back to its place in the list. The nodes
// are handles into tree, so they must stay together with it: a change made through a marker shows
// up when tree is written out as HTML.
struct WorkEntry {
    std::size_t block_index;
    html::Document tree;
    std::vector<Node> markers;
    // Formulas the page showed as pictures with their TeX: native where it converts.
    std::vector<Node> page_pictures;
};

// Everything is text ready to be set as an attribute: png is base64, the sizes are CSS pixels.
struct Picture {
    std::string png, width, height, descent;
};

// Markers that always become pictures: boxed, colour-boxed and numbered formulas.
bool needs_picture(Node marker, const std::string& tex) {
    static const html::Selector boxed(".fbox, .fcolorbox, .tag");
    // Empty TeX also leads to a picture, because native_mathml would have nothing to convert.
    return marker.attr("data-tkv-math-display") == "block" || tex.empty() || marker.select_first(boxed);
}

// The source-text form, for a formula the browser laid out as nothing.
void keep_as_source(Node marker, const std::string& tex) {
    // TeX x^2 is shown as \[x^2\] for a block and as \(x^2\) inline. Without TeX the marker's own
    // text is used, and it must be read before remove_children empties the marker.
    const bool display = marker.attr("data-tkv-math-display") == "block";
    std::string shown =
        tex.empty() ? text::trim(marker.text()) : (display ? "\\[" + tex + "\\]" : "\\(" + tex + "\\)");
    if (shown.empty()) shown = kEquationNotCaptured;
    marker.remove_children();
    // Without the rendering attribute the marker no longer matches either selector of
    // prepare_math_images.
    for (const char* name : {"data-tkv-math-rendering", "role", "aria-label"}) marker.remove_attr(name);
    marker.add_class("tkv-math-source");
    marker.append_text(shown);
}

// Holds the tab and the finished pictures for one run over all blocks, so a formula repeated in a
// later block needs no second shot.
class Renderer {
  public:
    Renderer(const browser::BrowserSession& session, double width_inches)
        : page_(session), line_width_(width_inches * kCssPixelsPerInch) {}

    // Returns whether the marker went native.
    bool try_native(Node marker, const std::string& tex) {
        // The marker is left untouched until every test below has passed. After a refusal its HTML
        // is still whole and can serve as the key for a picture.
        const std::string markup = page_.native_mathml(tex);
        if (markup.empty()) return false;
        const html::Document parsed = html::Document::parse(markup);
        const Node math = parsed.root().select_first("math");
        if (!math) return false;
        try {
            // The conversion is only a trial and its result is dropped; the marker receives the
            // MathML itself. UnsupportedMath means a refusal, while other errors go up and end the
            // run.
            if (convert_mathml(math).empty()) return false;
        } catch (const UnsupportedMath&) {
            return false;
        }
        // A page picture's image marker stays, so the Word writer knows the picture is placed.
        for (Node child : marker.children()) {
            if (!child.is_element() || !child.has_attr("data-tkv-docx-image-key")) child.remove();
        }
        marker.set_attr("data-tkv-math-rendering", "mathml");
        // The node belongs to parsed, which is gone when this method returns, so the marker needs
        // a copy of its own.
        marker.append_copy(math);
        return true;
    }

    // The picture attributes for the marker, or nothing when it must stay source text.
    std::optional<Picture> picture(const std::string& key) {
        // An empty optional is cached as well, so a formula that rendered as nothing is not
        // measured again.
        if (auto found = cache_.find(key); found != cache_.end()) return found->second;
        const EquationBox box = page_.measure(key, line_width_);
        if (!box.font_ready) throw MathRenderingError("Equation fonts or layout did not load.");
        std::optional<Picture> result;
        // Both sides must exceed the minimum: a box of 6 by 20 gives no picture, one of 7 by 20
        // does.
        if (box.width > kMinimumBoxPixels && box.height > kMinimumBoxPixels) {
            result = Picture{base64_encode(page_.picture_png()), numbers::float_text(box.width),
                             numbers::float_text(box.height), numbers::float_text(box.descent)};
        }
        cache_.emplace(key, result);
        return result;
    }

  private:
    EquationPage page_;
    double line_width_;
    std::map<std::string, std::optional<Picture>> cache_;
};

void render_all(const browser::BrowserSession& session, std::vector<WorkEntry>& work, std::size_t total,
                double width_inches, const Log& log) {
    Renderer renderer(session, width_inches);
    std::size_t done = 0;
    for (WorkEntry& entry : work) {
        // The result is ignored on purpose: after a refusal the picture from the page simply
        // stays. These formulas count neither in done nor in total.
        for (Node marker : entry.page_pictures) renderer.try_native(marker, marker.attr("data-tkv-math-tex"));
        for (Node marker : entry.markers) {
            const std::string tex = marker.attr("data-tkv-math-tex");
            if (!needs_picture(marker, tex) && renderer.try_native(marker, tex)) {
                ++done;
                continue;
            }
            // The key is also the HTML that measure lays out, so two markers share a picture only
            // if their whole markup agrees, not just their TeX.
            const std::string key = marker.outer_html();
            if (const std::optional<Picture> shot = renderer.picture(key)) {
                marker.set_attr("data-tkv-math-png", shot->png);
                marker.set_attr("data-tkv-math-width", shot->width);
                marker.set_attr("data-tkv-math-height", shot->height);
                marker.set_attr("data-tkv-math-descent", shot->descent);
            } else {
                log.warn("An equation rendered empty and is kept as source text: " +
                         (tex.empty() ? std::string("(no TeX source)") : tex));
                keep_as_source(marker, tex);
            }
            ++done;
            if (done % kProgressEvery == 0 || done == total) {
                log.info("Equations ready: " + std::to_string(done) + "/" + std::to_string(total));
            }
        }
    }
}

}  // namespace

RichContent prepare_math_images(const browser::BrowserSession* session, const RichContent& rich_content,
                                double width_inches, const Log& log) {
    RichContent copy;
    copy.value = rich_content.value.is_object() ? rich_content.value : Json::object();
    if (!copy.value.contains("blocks") || !copy.value["blocks"].is_array())
        copy.value["blocks"] = Json::array();
    Json& blocks = copy.value["blocks"];

    static const html::Selector katex_markers("[data-tkv-math-rendering='katex']");
    static const html::Selector page_pictures("[data-tkv-math-rendering='picture'][data-tkv-math-tex]");
    std::vector<WorkEntry> work;
    std::size_t total = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // An entry that is not an object stays as it is but still uses up its index, which keeps
        // block_index true to the list.
        if (!blocks[i].is_object()) continue;
        const std::string html = json_string(blocks[i], "html");
        WorkEntry entry{i, html::Document::parse(normalize_math_html(html)), {}, {}};
        entry.markers = entry.tree.root().select(katex_markers);
        entry.page_pictures = entry.tree.root().select(page_pictures);
        if (entry.markers.empty() && entry.page_pictures.empty()) continue;
        total += entry.markers.size();
        work.push_back(std::move(entry));
    }
    if (work.empty()) return copy;
    // The page's own pictures show their formulas already; they need no browser.
    if (total == 0 && (session == nullptr || !session->alive())) return copy;
    // A null session gets this far only when total is above 0, since the check before has returned
    // in the other case.
    if (session == nullptr)
        throw MathRenderingError("Typeset equations require the capture browser for DOCX export.");
    if (!session->alive())
        throw MathRenderingError("The capture browser is unavailable for equation rendering.");

    if (total > 0) {
        log.info("Preserving " + std::to_string(total) +
                 " equations in DOCX (native inline math; offline 3x display images).");
    }
    try {
        render_all(*session, work, total, width_inches, log);
    } catch (const MathRenderingError&) {
        // Passed on unchanged, so that the message about fonts reaches the caller without the
        // general prefix added below.
        throw;
    } catch (const std::exception& error) {
        throw MathRenderingError(std::string("Could not preserve typeset equations in DOCX: ") +
                                 error.what());
    }
    // The HTML is written back only after every block has succeeded; an error before this point
    // leaves no half-converted copy with the caller.
    for (WorkEntry& entry : work) blocks[entry.block_index]["html"] = entry.tree.html();
    return copy;
}

}  // namespace tkv::math
