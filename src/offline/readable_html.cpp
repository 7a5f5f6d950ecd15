/*
 * Builds a static HTML document from the captured rich-content record. Each block becomes a
 * section made from its HTML or, where that is blank, from its plain text; blocks with neither are
 * left out. Block HTML passes through one chain: formulas are normalized, image markers give way
 * to stored pictures, active content is removed, and references are settled against the set of
 * stored files. The remaining text of the record is escaped as it is joined into the page. No
 * state is kept between calls.
 */
#include "offline/readable_html.hpp"

#include <set>
#include <vector>

#include "math/katex_assets.hpp"
#include "math/normalize_math.hpp"
#include "offline/inert_html.hpp"
#include "support/base/text.hpp"
#include "support/html/html.hpp"
#include "support/html/inert.hpp"

namespace tkv::embedded {
// Declared here by hand, so the signature and namespace must match the definition that the program
// links.
std::string_view readable_document_css();
}

namespace tkv::offline {
namespace {

constexpr std::string_view kArchiveTitle = "Kestrune Web Archive";

std::string escape(std::string_view value) {
    return text::html_escape(value, true);
}

// A missing key, a null and a record that is no object all give "". Other values that are not
// strings come back as their JSON text, so the number 12 reads as "12".
std::string field_text(const Json& record, const char* key) {
    if (!record.is_object() || !record.contains(key)) return {};
    const auto& value = record[key];
    if (value.is_null()) return {};
    return value.is_string() ? value.get<std::string>() : value.dump();
}

bool blank(std::string_view value) {
    return text::trim(value).empty();
}

struct Heading {
    std::string_view title;
    std::string_view word;
};

// The role is looked at before the type: a block with role "user" and type "document" is headed
// "Question". Both members view string literals, so they stay valid after the function returns.
Heading heading_of(const Json& block) {
    const std::string role = text::to_lower(text::trim(field_text(block, "role")));
    const std::string type = text::to_lower(text::trim(field_text(block, "block_type")));
    if (role == "user") return {"Question", "user"};
    if (role == "assistant") return {"Response", "assistant"};
    if (type == "document") return {"Archived Content", "document"};
    return {"Content", "content"};
}

// Each path inserts the replacement before the marker and removes the marker last, because the
// marker is the position that the insertion needs. The marker must have a parent.
void replace_marker(html::Node marker, const std::string& href, const std::string& alt) {
    html::Node parent = marker.parent();
    // A formula that the page showed as a picture stays in its sentence: the picture
    // alone, or its TeX where the picture was not stored.
    if (const html::Node formula = marker.closest("[data-tkv-math-rendering='picture']")) {
        const std::string tex = formula.attr("data-tkv-math-tex");
        if (!href.empty()) {
            html::Node image = parent.insert_element_before("img", marker);
            image.set_attr("src", href);
            image.set_attr("alt", alt);
        } else {
            // With the TeX x^2, display "block" gives \[x^2\]; any other value, or none, gives the
            // inline form \(x^2\).
            const bool display = formula.attr("data-tkv-math-display") == "block";
            parent.insert_element_before("span", marker)
                .set_text(display ? "\\[" + tex + "\\]" : "\\(" + tex + "\\)");
        }
        marker.remove();
        return;
    }
    // Outside a formula a picture that was not stored leaves a visible note in its place, and its
    // alternative text is dropped.
    if (href.empty()) {
        html::Node missing = parent.insert_element_before("span", marker);
        missing.set_attr("class", "tkv-image-missing");
        missing.set_text("[Image available in Archive.pdf]");
    } else {
        html::Node figure = parent.insert_element_before("figure", marker);
        figure.set_attr("class", "tkv-content-image");
        html::Node image = figure.append_element("img");
        image.set_attr("src", href);
        image.set_attr("alt", alt);
        image.set_attr("loading", "lazy");
        // The alt attribute is set even when empty, but a caption appears only when there is text
        // to show.
        if (!blank(alt)) figure.append_element("figcaption").set_text(text::trim(alt));
    }
    marker.remove();
}

std::string block_section(const Json& block, const ImageAssets* image_assets, const std::string& base_url) {
    const std::string html = field_text(block, "html");
    const std::string fallback = field_text(block, "text_fallback");
    std::string content;
    if (!blank(html)) {
        content = localize_rich_html_fragment_for_archive(html, block, image_assets, base_url);
    } else if (!blank(fallback)) {
        // Escaping comes before the line breaks go in; the other way round the <br> tags would be
        // escaped as well. The text "a<b", a line feed and "c" become a&lt;b<br>c.
        content = "<p>" + text::replace_all(escape(fallback), "\n", "<br>") + "</p>";
    } else {
        // The caller skips an empty section, so no heading appears without content below it.
        return {};
    }
    const Heading heading = heading_of(block);
    // The content goes in unescaped: it is either HTML that has been through the localizing step
    // or text escaped above.
    return "<section class=\"message " + std::string(heading.word) + "\">\n<h2>" + escape(heading.title) +
           "</h2>\n<div class=\"message-body\">\n" + content + "\n</div>\n</section>";
}

}  // namespace

std::string block_image_href(const Json& block, const std::string& image_key,
                             const ImageAssets* image_assets) {
    const std::string key = text::trim(image_key);
    if (key.empty() || !block.is_object() || !image_assets) return {};
    if (!image_assets->image_mapping.is_object()) return {};
    if (!block.contains("images") || !block["images"].is_array()) return {};
    for (const auto& image : block["images"]) {
        // Keys are compared trimmed and as text, so a numeric 7 in the record matches a marker's
        // "7". Where several images carry the same key, the search goes on past one that has no
        // stored copy.
        if (!image.is_object() || text::trim(field_text(image, "image_key")) != key) continue;
        for (const char* field : {"resolved_src", "src"}) {
            const std::string address = text::trim(field_text(image, field));
            if (address.empty()) continue;
            if (auto href = image_assets->href_for(address); !href.empty()) return href;
        }
    }
    return {};
}

std::string localize_rich_html_fragment_for_archive(const std::string& html_fragment, const Json& block,
                                                    const ImageAssets* image_assets,
                                                    const std::string& base_url) {
    html::Document document = html::Document::parse(math::normalize_math_html(html_fragment));
    // The markers are replaced before the cleaning, so that the elements put in here pass through
    // the same steps as the rest of the fragment.
    for (html::Node marker : document.root().select("[data-tkv-docx-image-key]")) {
        const std::string href =
            block_image_href(block, marker.attr("data-tkv-docx-image-key"), image_assets);
        replace_marker(marker, href, marker.attr("data-tkv-docx-image-alt"));
    }
    html::make_inert(document.root());
    // Only what was stored stays relative: any other relative link leads nowhere
    // once the copy lives in the archive folder.
    std::set<std::string> stored;
    // Takes the stored hrefs, the values of the mapping, and not the page addresses that are its
    // keys. Without assets the set stays empty, and no relative link counts as stored.
    if (image_assets && image_assets->image_mapping.is_object())
        for (const auto& [address, href] : image_assets->image_mapping.items())
            if (href.is_string()) stored.insert(href.get<std::string>());
    absolutize_references(document.root(), base_url, stored);
    // Runs after the references were made absolute, so that it judges the addresses in their final
    // form.
    drop_outside_loads(document.root());
    return html::inert_html(document.root());
}

std::string build_readable_html_from_rich_content(const ReadableDocumentInput& input) {
    // Only an empty title is replaced; one made of blanks is kept as it is.
    const std::string title = input.title.empty() ? std::string(kArchiveTitle) : input.title;
    std::vector<std::string> sections;
    const Json& record = input.rich_content;
    // A record of another shape is no error: the list stays empty, and a sentence saying so takes
    // the place of the cards.
    if (record.is_object() && record.contains("blocks") && record["blocks"].is_array()) {
        for (const auto& block : record["blocks"]) {
            if (!block.is_object()) continue;
            if (auto section = block_section(block, input.image_assets, input.base_url); !section.empty())
                sections.push_back(std::move(section));
        }
    }
    auto meta = [](std::string_view caption, const std::string& value) {
        return "<div class=\"meta\"><strong>" + std::string(caption) + "</strong> " + escape(value) +
               "</div>";
    };
    std::string out;
    // Nothing of the page may run or load when the archive is opened: the policy comes first.
    out += "<!doctype html>\n<html lang=\"en\">\n<head>\n" + archive_policy_meta() +
           "\n<meta charset=\"utf-8\">\n";
    out += "<meta name=\"generator\" content=\"Kestrune Web Archive\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out += "<title>" + escape(title) + "</title>\n<style>\n";
    out += embedded::readable_document_css();
    out += math::math_archive_css();
    // Placed after the two style texts because, between rules of equal weight, CSS lets the later
    // one win.
    out += "\n.footer { margin: 24px 0 0; color: var(--muted); font-size: 13px; }\n";
    out += "</style>\n</head>\n<body>\n<main>\n<header>\n";
    out += "<h1>" + escape(title) + "</h1>\n";
    out += meta("Created:", input.created_at) + "\n";
    out += meta("Source:", input.source_url) + "\n";
    out += meta("Final URL:", input.final_url) + "\n";
    out +=
        "<div class=\"meta\"><strong>Mode:</strong> readable fallback built from captured rich content after "
        "resume</div>\n";
    out += "</header>\n";
    out += sections.empty() ? std::string("<p>No readable structured content was detected.</p>")
                            : text::join(sections, "\n");
    out +=
        "\n<p class=\"footer\">Generated by Kestrune Web Archive. Exact screen appearance is preserved in "
        "Archive.pdf.</p>\n</main>\n</body>\n</html>";
    return out;
}

}  // namespace tkv::offline
