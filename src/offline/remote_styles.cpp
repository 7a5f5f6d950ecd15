/*
 * Copies the style sheets of a live web page, with the pictures and fonts they use, into the
 * session folder and rewrites the references to the local files. The page's script lists linked
 * sheets, style elements and style attributes. Linked sheets are saved first; then the page's own
 * style text is rewritten. Saving a sheet rewrites its text, which can save further sheets, so the
 * two steps call each other up to a depth limit. One RemoteMirrorState runs through it all and
 * holds the known addresses, counters and warnings. A reference that cannot be fetched stays as
 * written with a warning, while a WriteError ends the run.
 */
#include "offline/remote_styles.hpp"

#include <set>
#include <stdexcept>
#include <utility>

#include "offline/asset_names.hpp"
#include "offline/asset_reader.hpp"
#include "offline/css_file_loads.hpp"
#include "offline/offline_scripts.hpp"
#include "offline/pictures.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/hash.hpp"
#include "support/base/regex.hpp"
#include "support/base/text.hpp"
#include "support/base/url.hpp"

namespace tkv::offline {
namespace fs = std::filesystem;
namespace {

// Applied to the address and to the message separately, so that a very long address cannot crowd
// out the reason.
constexpr std::size_t kWarningPartChars = 220;
// Ten hexadecimal digits, 40 bits of the hash, keep files with the same stem apart. Pictures and
// fonts take them from their content, style sheets from their address.
constexpr std::size_t kNameDigestChars = 10;

// "@import" with or without blanks, then url(...) quoted or bare, or a bare
// quoted string; the address may hold ";". Group 1 is the quote, group 2 the address.
const Regex& import_pattern() {
    // The (?| group restarts the numbering in each alternative, and the empty () in the bare form
    // stands in for the quote, so the address is group 2 everywhere. For @import url(a.css) group
    // 1 is empty and group 2 is a.css.
    static const Regex pattern(
        R"re(@import\s*(?|url\(\s*(['"])(.*?)\1\s*\)|url\(\s*()([^'"\)\s]+)\s*\)|(['"])(.*?)\1))re", true);
    return pattern;
}

const Regex& url_pattern() {
    // The closing \1 repeats the opening quote or, without one, nothing. A quoted address may
    // therefore hold a bracket: url("a(1).png") yields a(1).png.
    static const Regex pattern(R"re(url\(\s*(['"]?)(.*?)\1\s*\))re", true);
    return pattern;
}

// An index out of range and a group that took no part in the match both read as empty.
std::string group(const RegexMatch& match, std::size_t index) {
    return index < match.groups.size() && match.groups[index] ? *match.groups[index] : std::string();
}

// Resolves a style reference as a browser would, blanks and non-ASCII encoded
// first; none when the parser refuses it (the reference then stays as written).
std::optional<std::string> resolve_reference(std::string_view base, std::string_view reference) {
    // The percent sign is among the characters kept, so an address that is already encoded stays
    // right: "%20" does not turn into "%2520".
    const std::string encoded = url::percent_encode(reference, ":/?#[]@!$&'()*+,;=%");
    return url::resolve(base, encoded);
}

// These references have nothing to download: an empty one, a fragment of the same document, inline
// data or an object of the running page. A url() around var( has no address in the text, so the
// url() step passes it by too.
bool skipped_prefix(const std::string& address, bool url_step) {
    if (address.empty() || address.starts_with("#") || address.starts_with("data:") ||
        address.starts_with("blob:"))
        return true;
    return url_step && address.starts_with("var(");
}

std::string warning(std::string_view what, std::string_view address, std::string_view message) {
    return std::string(what) + text::take(address, kWarningPartChars) + ": " +
           text::take(message, kWarningPartChars);
}

// Declared ahead because the calls form a ring: saving a sheet rewrites its text, rewriting
// replaces imports, and replacing an import saves a sheet.
std::string save_remote_stylesheet(const browser::Page& page, const fs::path& session_dir,
                                   std::string_view stylesheet_url, RemoteMirrorState& state, int depth);

// The addresses that the import and url() steps will read for `css_text` and have
// not read yet, so that they can travel together first.
void add_unread_references(std::string_view css_text, std::string_view base, const RemoteMirrorState& state,
                           bool imports, std::vector<std::string>& out) {
    // An import written with url(...) matches both patterns, so its address can be added twice;
    // the list is not made unique here.
    const auto add = [&](const Regex& pattern, bool url_step) {
        std::size_t at = 0;
        while (auto match = pattern.find(css_text, at)) {
            const std::string reference = text::trim(group(*match, 2));
            // Moves on by at least one byte, so the loop ends whatever the pattern matched.
            at = match->end > match->begin ? match->end : match->begin + 1;
            if (skipped_prefix(reference, url_step)) continue;
            const auto resolved = resolve_reference(base, reference);
            // An address in either map has its href already, and the later steps answer it from
            // there without reading.
            if (resolved && is_remote_http_url(*resolved) && !state.stylesheet_hrefs.contains(*resolved) &&
                !state.downloaded_url_hrefs.contains(*resolved))
                out.push_back(*resolved);
        }
    };
    if (imports) add(import_pattern(), false);
    add(url_pattern(), true);
}

// Looks for the asset twice: by address before any reading, then by the hash of the bytes. It
// throws when the asset is empty or of the wrong kind; nothing is registered then, so a later
// reference to the same address goes through these steps again.
std::string save_remote_binary_asset(const browser::Page& page, const fs::path& session_dir,
                                     std::string_view source_url, RemoteMirrorState& state) {
    const std::string address = text::trim(source_url);
    if (auto known = state.downloaded_url_hrefs.find(address); known != state.downloaded_url_hrefs.end())
        return known->second;
    const AssetBytes read = read_remote_asset_bytes(page, address, state.ahead);
    if (read.bytes.empty()) throw std::invalid_argument("downloaded CSS-linked asset is empty");
    const std::string digest = sha256_hex(read.bytes);
    // Two addresses with equal bytes share the file saved for the first, whose name comes from the
    // first address. The counters do not rise for the second.
    if (auto same = state.content_hash_hrefs.find(digest); same != state.content_hash_hrefs.end()) {
        state.downloaded_url_hrefs[address] = same->second;
        return same->second;
    }
    // Only what a style sheet can use and no reader runs is stored: a picture (an SVG
    // drawn) or a font, named by what its bytes are, never by the address.
    StoredFile stored;
    std::string category = "fonts";
    // The font signatures are tried first. Only bytes that match none of them reach the image
    // decoder, and the category changes to "images" only once the picture is ready to store.
    stored.extension = font_extension(read.bytes);
    if (stored.extension.empty()) {
        if (picture_kind(read.bytes) == PictureKind::none)
            throw std::runtime_error("the resource is neither a picture nor a font (" +
                                     (read.mime_type.empty() ? std::string("no type") : read.mime_type) +
                                     ")");
        stored = stored_picture(read.bytes, read.mime_type);
        category = "images";
    } else {
        stored.bytes = read.bytes;
    }
    // Dropping the last letter turns "fonts" into "font" and "images" into "image".
    const std::string singular = category.substr(0, category.size() - 1);
    // The digest is that of the downloaded bytes, also for an SVG, whose stored bytes are the PNG
    // drawn from it.
    const std::string name =
        safe_remote_stem(address, singular) + "_" + digest.substr(0, kNameDigestChars) + stored.extension;
    // Written before the address and hash are registered, so that a failed write leaves no href
    // pointing to a file that is not there.
    write_file_atomic(session_dir / "assets" / category / name, stored.bytes);
    std::string href = "assets/" + category + "/" + name;
    state.downloaded_url_hrefs[address] = href;
    state.content_hash_hrefs[digest] = href;
    if (category == "images")
        ++state.saved_remote_images;
    else
        ++state.saved_remote_fonts;
    return href;
}

// The result covers only the matched part, from "@import" to the end of the address. A media
// condition and the semicolon after it are outside the match and are copied by the caller, so
// @import url(a.css) screen; keeps its "screen;".
std::string replace_import(const browser::Page& page, const fs::path& session_dir, const RegexMatch& match,
                           std::string_view base, RemoteMirrorState& state, bool html_context, int depth,
                           bool& replaced) {
    replaced = false;
    const std::string reference = text::trim(group(match, 2));
    if (skipped_prefix(reference, false)) return match.str();
    const auto resolved = resolve_reference(base, reference);
    if (!resolved || !is_remote_http_url(*resolved)) return match.str();
    try {
        const std::string href = save_remote_stylesheet(page, session_dir, *resolved, state, depth + 1);
        // Set only once the sheet has an href. The caller protects the new text from the url()
        // step on the strength of this flag, and text returned unchanged must not be marked.
        replaced = true;
        return "@import url(\"" + remote_css_context_href(href, html_context) + "\")";
    } catch (const WriteError&) {
        throw;  // what came and cannot be stored ends the run; a resume finishes it
    } catch (const std::exception& error) {
        state.warnings.push_back(warning("Could not mirror CSS import ", *resolved, error.what()));
        return match.str();
    }
}

// Works like replace_import but saves a picture or font and needs no depth, since such a file is
// not searched for further references. The new address is put in double quotes whatever quoting
// the source used.
std::string replace_url(const browser::Page& page, const fs::path& session_dir, const RegexMatch& match,
                        std::string_view base, RemoteMirrorState& state, bool html_context) {
    const std::string reference = text::trim(group(match, 2));
    if (skipped_prefix(reference, true)) return match.str();
    const auto resolved = resolve_reference(base, reference);
    if (!resolved || !is_remote_http_url(*resolved)) return match.str();
    try {
        const std::string href = save_remote_binary_asset(page, session_dir, *resolved, state);
        return "url(\"" + remote_css_context_href(href, html_context) + "\")";
    } catch (const WriteError&) {
        throw;  // what came and cannot be stored ends the run; a resume finishes it
    } catch (const std::exception& error) {
        state.warnings.push_back(warning("Could not mirror CSS asset ", *resolved, error.what()));
        return match.str();
    }
}

// Returns the href of the local copy and throws when the sheet cannot be read, is empty or lies
// too deep; the callers turn that into a warning. Sheets already known are answered before the
// depth test, so they can be imported from any depth.
std::string save_remote_stylesheet(const browser::Page& page, const fs::path& session_dir,
                                   std::string_view stylesheet_url, RemoteMirrorState& state, int depth) {
    const std::string address = text::trim(stylesheet_url);
    if (auto known = state.stylesheet_hrefs.find(address); known != state.stylesheet_hrefs.end())
        return known->second;
    // A linked sheet has depth 0, and each import adds one. A sheet at exactly kMaxStylesheetDepth
    // is still saved, but new sheets that it imports are refused here.
    if (depth > kMaxStylesheetDepth) throw std::runtime_error("maximum nested stylesheet depth exceeded");
    const AssetBytes read = read_remote_asset_bytes(page, address, state.ahead);
    if (read.bytes.empty()) throw std::invalid_argument("downloaded stylesheet is empty");
    // The name uses the hash of the address, not of the content, because it must be settled before
    // the text is rewritten: when a imports b and b imports a, b needs the href of a while a is
    // still being worked on.
    const std::string name = safe_remote_stem(address, "stylesheet") + "_" +
                             sha256_hex(address).substr(0, kNameDigestChars) + ".css";
    std::string href = "assets/css/" + name;
    // Registered before rewriting, so that an import cycle ends here.
    state.stylesheet_hrefs[address] = href;
    std::string css = read.bytes;
    // The byte order mark is removed while it is still at the very start; once the text is
    // rewritten, it would no longer be of use.
    if (css.starts_with("\xEF\xBB\xBF")) css.erase(0, 3);
    css = text::sanitize_utf8(css);
    // The sheet's own address is the base, since CSS resolves relative addresses against the sheet
    // and not against the page. The false asks for hrefs as seen from assets/css.
    const std::string rewritten =
        rewrite_remote_css_text(page, session_dir, css, address, state, false, depth);
    write_file_atomic(session_dir / "assets" / "css" / name,
                      without_outside_loads(rewritten, fs::path("assets") / "css"));
    ++state.saved_remote_stylesheets;
    return href;
}

// Starts from an explicit array so that an empty list is written as [] and not as null.
Json strings_to_json(const std::vector<std::string>& list) {
    Json out = Json::array();
    for (const auto& item : list) out.push_back(item);
    return out;
}

// Several addresses can share one href, so the set counts each file once; it also puts the list in
// sorted order.
std::vector<std::string> saved_file_list(const RemoteMirrorState& state) {
    std::set<std::string> all;
    for (const auto& [address, href] : state.stylesheet_hrefs) all.insert(href);
    for (const auto& [address, href] : state.downloaded_url_hrefs) all.insert(href);
    return {all.begin(), all.end()};
}

// Returns a reference into the record, which must outlive it. The shared empty array lets callers
// loop without a test when the key is missing or holds something else.
const Json& array_of(const Json& record, const char* key) {
    static const Json empty = Json::array();
    if (!record.is_object() || !record.contains(key) || !record[key].is_array()) return empty;
    return record[key];
}

// Rewrites each entry's css_text; returns how many changed.
long long rewrite_entries(const browser::Page& page, const fs::path& session_dir, const Json& entries,
                          std::string_view base, RemoteMirrorState& state, Json& mapping) {
    long long changed = 0;
    for (const auto& entry : entries) {
        if (!entry.is_object()) continue;
        const std::string css = json_string(entry, "css_text");
        // The text stays inside the document, hence the true, which keeps hrefs in their
        // "assets/..." form. Its depth is 0, like that of a linked sheet.
        const std::string rewritten = rewrite_remote_css_text(page, session_dir, css, base, state, true, 0);
        // Unchanged text gets no entry, so the mapping holds only what has to be replaced. The key
        // is the entry's index as text, so index 3 is stored under "3".
        if (rewritten == css) continue;
        mapping[std::to_string(json_int(entry, "index"))] = rewritten;
        ++changed;
    }
    return changed;
}

}  // namespace

// Stored hrefs start at the session folder, but a saved sheet lies in assets/css and needs them
// from there. The 7 is the length of "assets/": assets/images/a.png becomes ../images/a.png, and
// another sheet becomes ../css/b.css.
std::string remote_css_context_href(std::string_view local_href, bool html_context) {
    if (html_context || !local_href.starts_with("assets/")) return std::string(local_href);
    return "../" + std::string(local_href.substr(7));
}

// Works in two passes over the text, imports first and then every url(). The base address is that
// of the source text in both, which is why the second pass must not touch the local addresses
// written by the first.
std::string rewrite_remote_css_text(const browser::Page& page, const fs::path& session_dir,
                                    std::string_view css_text, std::string_view css_base_url,
                                    RemoteMirrorState& state, bool html_context, int depth) {
    if (css_text.empty()) return {};
    std::vector<std::string> unread;
    // At the depth limit a new import would be refused anyway, so import addresses are not
    // collected for reading ahead.
    add_unread_references(css_text, css_base_url, state, depth < kMaxStylesheetDepth, unread);
    state.ahead.fetch(page, unread);
    // Import step; the rules it writes are remembered so that the url() step
    // leaves them alone while treating every reference of the source alike.
    std::string imported;
    // Pairs of start and end positions in the imported text, the end not included. They are in
    // rising order because the text only grows at its end.
    std::vector<std::pair<std::size_t, std::size_t>> written;
    std::size_t at = 0;
    while (auto match = import_pattern().find(css_text, at)) {
        imported.append(css_text.substr(at, match->begin - at));
        bool replaced = false;
        const std::string text =
            replace_import(page, session_dir, *match, css_base_url, state, html_context, depth, replaced);
        // Must be noted before the text is appended, while the size of the string is still the
        // start position.
        if (replaced) written.emplace_back(imported.size(), imported.size() + text.size());
        imported += text;
        at = match->end > match->begin ? match->end : match->begin + 1;
    }
    if (at < css_text.size()) imported.append(css_text.substr(at));

    std::string out;
    at = 0;
    std::size_t next_written = 0;
    while (auto match = url_pattern().find(imported, at)) {
        out.append(imported, at, match->begin - at);
        while (next_written < written.size() && written[next_written].second <= match->begin) ++next_written;
        // Ranges that end before the match have been passed by now, so one comparison is enough. A
        // rewritten @import url("../css/b.css") at the start fills positions 0 to 27: its url( at
        // 8 lies inside and stays, while one at 40 is handed to replace_url. Imports left as
        // written have no range, so their url() goes there too.
        const bool ours = next_written < written.size() && written[next_written].first <= match->begin;
        out +=
            ours ? match->str() : replace_url(page, session_dir, *match, css_base_url, state, html_context);
        at = match->end > match->begin ? match->end : match->begin + 1;
    }
    if (at < imported.size()) out.append(imported, at);
    return out;
}

Json to_json(const RemoteResourceInfo& info) {
    Json out = Json::object();
    out["status"] = info.status;
    out["source_type"] = info.source_type;
    out["resource_mapping"] = info.resource_mapping;
    out["inline_style_mapping"] = info.inline_style_mapping;
    out["style_attribute_mapping"] = info.style_attribute_mapping;
    out["saved_remote_stylesheets"] = info.saved_remote_stylesheets;
    out["saved_remote_images"] = info.saved_remote_images;
    out["saved_remote_fonts"] = info.saved_remote_fonts;
    out["saved_remote_files_count"] = info.saved_remote_files_count;
    out["localized_remote_stylesheet_links"] = info.localized_remote_stylesheet_links;
    out["localized_remote_inline_styles"] = info.localized_remote_inline_styles;
    out["localized_remote_style_attributes"] = info.localized_remote_style_attributes;
    out["remote_saved_files"] = strings_to_json(info.remote_saved_files);
    out["warnings"] = strings_to_json(info.warnings);
    return out;
}

// Runs in a fixed order: collect the references, save linked sheets, rewrite the page's own style
// text, then total and log. Problems with single resources end up as warnings in the result.
RemoteResourceInfo mirror_remote_page_style_assets(const browser::Page& page, const fs::path& session_dir,
                                                   const Log& log) {
    RemoteResourceInfo out;
    const std::string page_url = page.info().url;
    // A page that was not loaded over HTTP has nothing to mirror here; the result keeps its
    // default values and nothing is logged.
    if (!is_remote_http_url(page_url)) return out;
    out.source_type = "web_url";

    Json found;
    try {
        found = page.evaluate(collect_remote_style_resources_js());
    } catch (const std::exception& error) {
        // Without the list there is no work to do, but the run can go on, so the failure is
        // returned as a warning.
        out.status = "warning";
        out.warnings.push_back(std::string("Could not collect remote stylesheet references: ") +
                               error.what());
        return out;
    }
    // One state serves all the steps below, so a font used by a linked sheet and by a style
    // attribute is saved once.
    RemoteMirrorState state;
    state.ahead.report_to(log);
    std::vector<std::string> linked;
    for (const auto& link : array_of(found, "stylesheet_links"))
        if (link.is_object()) linked.push_back(text::trim(json_string(link, "resolved_url")));
    // All linked addresses are handed over together before the loop takes the sheets one by one.
    // The loop then checks for itself which of them are remote.
    state.ahead.fetch(page, linked);
    for (const auto& link : array_of(found, "stylesheet_links")) {
        if (!link.is_object()) continue;
        const std::string raw = text::trim(json_string(link, "raw_url"));
        const std::string resolved = text::trim(json_string(link, "resolved_url"));
        if (!is_remote_http_url(resolved)) continue;
        try {
            const std::string href = save_remote_stylesheet(page, session_dir, resolved, state, 0);
            // The sheet is entered under the address as the page wrote it and under the resolved
            // one, so either form leads to the file.
            if (!raw.empty()) out.resource_mapping[raw] = href;
            out.resource_mapping[resolved] = href;
            ++out.localized_remote_stylesheet_links;
        } catch (const WriteError&) {
            // This handler has to stand before the general one: C++ takes the first that fits, and
            // a failed write would otherwise pass as a mere warning.
            throw;
        } catch (const std::exception& error) {
            // The sheet gets no entry in the mapping, and the loop carries on with the next link.
            state.warnings.push_back(warning("Could not mirror linked stylesheet ", resolved, error.what()));
        }
    }
    // The page's own style text resolves against the document's base, as the browser does.
    std::string base = found.is_object() ? json_string(found, "base_url") : std::string();
    // Without a usable base from the page's script, the page's own address takes its place.
    if (base.empty()) base = page_url;
    // Collected only after the linked sheets are done, so that addresses which they have already
    // saved are left out. Both kinds of style text are gathered into one list and read ahead
    // together.
    std::vector<std::string> unread;
    for (const char* kind : {"inline_styles", "style_attributes"})
        for (const auto& entry : array_of(found, kind))
            if (entry.is_object())
                add_unread_references(json_string(entry, "css_text"), base, state, true, unread);
    state.ahead.fetch(page, unread);
    out.localized_remote_inline_styles = rewrite_entries(page, session_dir, array_of(found, "inline_styles"),
                                                         base, state, out.inline_style_mapping);
    out.localized_remote_style_attributes = rewrite_entries(
        page, session_dir, array_of(found, "style_attributes"), base, state, out.style_attribute_mapping);

    // The totals are copied after the last rewriting step, since each step before it can still
    // save files or add warnings.
    out.saved_remote_stylesheets = state.saved_remote_stylesheets;
    out.saved_remote_images = state.saved_remote_images;
    out.saved_remote_fonts = state.saved_remote_fonts;
    out.remote_saved_files = saved_file_list(state);
    out.warnings = state.warnings;
    const bool saved = out.saved_remote_stylesheets || out.saved_remote_images || out.saved_remote_fonts ||
                       out.saved_remote_files_count;
    // Warnings outrank success: ten files saved and one failed gives "warning", and "created"
    // means that something was saved without any warning.
    out.status = !out.warnings.empty() ? "warning" : saved ? "created" : "no_remote_style_assets_found";

    const std::string indent(kLogDetailIndent);
    log.line("");
    log.info("Web URL offline style resources:");
    log.line(indent + "status=" + out.status);
    log.line(indent + "stylesheets saved=" + std::to_string(out.saved_remote_stylesheets));
    log.line(indent + "CSS images saved=" + std::to_string(out.saved_remote_images));
    log.line(indent + "web fonts saved=" + std::to_string(out.saved_remote_fonts));
    log.line(indent + "other CSS resources saved=" + std::to_string(out.saved_remote_files_count));
    log.line(indent + "stylesheet links localized=" + std::to_string(out.localized_remote_stylesheet_links));
    log.line(indent + "inline styles localized=" + std::to_string(out.localized_remote_inline_styles));
    log.line(indent + "style attributes localized=" + std::to_string(out.localized_remote_style_attributes));
    log.line(indent + "warnings=" + std::to_string(out.warnings.size()));
    return out;
}

}  // namespace tkv::offline
