/*
 * Turns a stored page's element tree into one that loads nothing from outside its archive when
 * opened. absolutize_references first gives relative references that were not stored an absolute
 * address, leaving stored hrefs relative. drop_outside_loads then relies on that difference: it
 * takes away or sets aside what loads_outside_archive reports and filters style text through
 * without_outside_loads. Both change the tree in place through the same walk, each_element. The
 * policy text is a second barrier, which the browser applies when the copy is opened.
 */
#include "offline/inert_html.hpp"

#include <array>
#include <set>
#include <string>

#include "offline/css_file_loads.hpp"
#include "support/base/regex.hpp"
#include "support/base/text.hpp"
#include "support/base/url.hpp"

namespace tkv::offline {
namespace {

// These are rewritten to absolute form, including ones that load nothing by themselves, such as
// cite and action. The srcset attributes hold lists and are handled apart.
constexpr std::array<std::string_view, 9> kUrlAttributes{
    "href", "src", "poster", "data", "action", "formaction", "cite", "background", "xlink:href"};

bool has_scheme(std::string_view value) {
    // Any scheme counts, so data: and mailto: values stay as they are, and so does a relative name
    // such as "notes:1.html".
    static const Regex scheme("^[a-zA-Z][a-zA-Z0-9+.-]*:");
    return scheme.find(value).has_value();
}

std::string absolute(std::string_view value, std::string_view base, const std::set<std::string>& stored) {
    const std::string trimmed = text::trim(value);
    if (trimmed.empty() || trimmed.starts_with("#") || has_scheme(trimmed) || stored.contains(trimmed))
        return std::string(value);
    // "%" is among the characters left alone, so that an address already escaped is not escaped
    // twice: "b c.png" becomes "b%20c.png", and "b%20c.png" stays.
    const auto resolved = url::resolve(base, url::percent_encode(trimmed, ":/?#[]@!$&'()*+,;=%"));
    return resolved ? *resolved : std::string(value);
}

// A srcset: candidates split at commas, each an address and an optional descriptor.
std::string absolute_srcset(std::string_view value, std::string_view base,
                            const std::set<std::string>& stored) {
    std::vector<std::string> out;
    std::size_t at = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
    while (at < value.size()) {
        while (at < value.size() && (blank(value[at]) || value[at] == ',')) ++at;
        if (at >= value.size()) break;
        // The address runs to the next blank, not to the next comma, because commas may belong to
        // it, as in data: addresses. "a,b.png 2x, c.png" gives "a,b.png" with "2x", then "c.png".
        std::size_t end = at;
        while (end < value.size() && !blank(value[end])) ++end;
        std::string address(value.substr(at, end - at));
        std::string descriptor;
        // A comma at the end of the address closes the candidate, which then has no descriptor.
        // The address cannot become empty here, since the skipping above made it start at
        // something other than a comma.
        if (address.ends_with(",")) {
            while (address.ends_with(",")) address.pop_back();
        } else {
            std::size_t close = end;
            while (close < value.size() && value[close] != ',') ++close;
            descriptor = text::trim(value.substr(end, close - end));
            end = close;
        }
        at = end;
        const std::string resolved = absolute(address, base, stored);
        out.push_back(descriptor.empty() ? resolved : resolved + " " + descriptor);
    }
    return text::join(out, ", ");
}

// Visits elements in document order. The explicit stack keeps deep nesting from using up the call
// stack, and children are pushed in reverse so that the first is popped first. They are read after
// the visit, so a visitor may replace the content of its own element.
template <typename Visit>
void each_element(html::Node root, const Visit& visit) {
    std::vector<html::Node> stack{root};
    while (!stack.empty()) {
        html::Node node = stack.back();
        stack.pop_back();
        if (node.is_element()) visit(node);
        const auto children = node.element_children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
}

// What a stored copy needs: its own files and inline data, never the network.
constexpr std::string_view kArchivePolicy =
    "default-src 'none'; script-src 'none'; object-src file:; frame-src 'none'; child-src 'none'; "
    "worker-src 'none'; connect-src 'none'; manifest-src 'none'; media-src file: data:; "
    "img-src file: data:; font-src file: data:; style-src file: data: 'unsafe-inline'; base-uri 'none'; "
    "form-action 'none'";

}  // namespace

std::string_view archive_content_policy() {
    return kArchivePolicy;
}

std::string archive_policy_meta() {
    // The policy stands unescaped in a double-quoted attribute, so its text must hold no double
    // quote.
    return "<meta http-equiv=\"Content-Security-Policy\" content=\"" + std::string(kArchivePolicy) + "\">";
}

namespace {

// Blanks and controls are ignored wherever they stand, so "fi\tle:" is recognised too. The
// unsigned cast keeps UTF-8 bytes, which could be negative as plain char, from being taken for
// controls.
bool is_file_address(std::string_view value) {
    std::string address;
    for (char c : value)
        if (static_cast<unsigned char>(c) > 0x20 && c != 0x7f) address.push_back(c);
    return text::starts_with_ci(address, "file:");
}

// The address of each candidate of a srcset (its first word).
std::vector<std::string> srcset_addresses(std::string_view srcset) {
    std::vector<std::string> out;
    for (const std::string& candidate : text::split(srcset, ",")) {
        const std::string trimmed = text::trim(candidate);
        out.push_back(trimmed.substr(0, trimmed.find_first_of(" \t\n\r\f")));
    }
    return out;
}

// A load from outside the archive: a file: address loses its value, since it names
// a file of the reader's disk; any other keeps it under data-original-<name>, where
// a person can still read where the file was.
void drop_outside_load(html::Node element, std::string_view name, bool file) {
    const std::string value(element.attr(name));
    element.remove_attr(name);
    // A colon would read as a namespace prefix, so xlink:href is kept as data-original-xlink-href.
    if (!file) element.set_attr("data-original-" + text::replace_all(name, ":", "-"), value);
}

}  // namespace

// Must run after absolutize_references: an unstored relative address counts as inside the archive
// here, and if made absolute afterwards it would stay as a live load.
void drop_outside_loads(html::Node root) {
    each_element(root, [](html::Node element) {
        // The href of these two is followed only when a person clicks it; on other elements, such
        // as link, it can load by itself.
        const bool link = element.is("a") || element.is("area");
        for (std::string_view name : {"src", "poster", "data", "background", "href", "xlink:href"}) {
            if ((name == "href" || name == "xlink:href") && link) continue;
            if (!element.has_attr(name)) continue;
            const std::string value = element.attr(name);
            if (loads_outside_archive(value, {})) drop_outside_load(element, name, is_file_address(value));
        }
        for (std::string_view name : {"srcset", "data-srcset"}) {
            if (!element.has_attr(name)) continue;
            // The list is dropped as a whole: one outside candidate takes the stored ones with it,
            // and one file: candidate means that no value is kept under data-original-.
            bool outside = false, file = false;
            for (const std::string& address : srcset_addresses(element.attr(name))) {
                outside = outside || loads_outside_archive(address, {});
                file = file || is_file_address(address);
            }
            if (outside) drop_outside_load(element, name, file);
        }
        // The copy stands at the archive's root, so its style text is read from there.
        if (element.has_attr("style")) {
            const std::string style(element.attr("style"));
            const std::string kept = without_outside_loads(style, {});
            // An attribute left blank by the filter is removed, while one that was blank from the
            // start equals its filtered text and stays.
            if (kept != style && text::trim(kept).empty())
                element.remove_attr("style");
            else if (kept != style)
                element.set_attr("style", kept);
        }
        if (element.is("style")) {
            const std::string sheet = element.text();
            const std::string kept = without_outside_loads(sheet, {});
            if (kept != sheet) element.set_text(kept);
        }
    });
}

void absolutize_references(html::Node root, std::string_view base_url, const std::set<std::string>& stored) {
    if (url::scheme_of(base_url).empty()) return;
    each_element(root, [&](html::Node element) {
        for (auto name : kUrlAttributes)
            if (element.has_attr(name))
                element.set_attr(name, absolute(element.attr(name), base_url, stored));
        // The list is written anew with ", " between candidates, even when no address in it
        // changes.
        for (std::string_view name : {"srcset", "data-srcset"})
            if (element.has_attr(name))
                element.set_attr(name, absolute_srcset(element.attr(name), base_url, stored));
    });
}

}  // namespace tkv::offline
