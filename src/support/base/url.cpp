/*
 * Wraps uriparser for splitting, resolving and rebuilding URLs, and adds percent coding and file
 * URL conversion. parse copies uriparser's ranges into a Url that owns its strings; host_of and
 * file_path build on it, while resolve works on uriparser's own structures. Texts are trimmed
 * before they are parsed, and scheme and host come out in lower case.
 */
#include "support/base/url.hpp"

#include <uriparser/Uri.h>

#include <cctype>
#include <memory>

#include "support/base/text.hpp"

namespace tkv::url {
namespace {

// An absent part and a present but empty one both give an empty string; parse therefore records
// the presence of query and fragment separately.
std::string range(const UriTextRangeA& r) {
    if (!r.first || !r.afterLast) return {};
    return std::string(r.first, static_cast<std::size_t>(r.afterLast - r.first));
}

// Owns the lists uriparser allocates for one parsed URI and releases them only after a successful
// parse. The ranges inside `uri` point into the parsed text, so that text must outlive the holder.
// Copying is off because two holders would free the same members.
struct UriHolder {
    UriUriA uri{};
    bool ok = false;
    explicit UriHolder(std::string_view text) {
        const char* error = nullptr;
        ok = uriParseSingleUriExA(&uri, text.data(), text.data() + text.size(), &error) == URI_SUCCESS;
    }
    ~UriHolder() {
        if (ok) uriFreeUriMembersA(&uri);
    }
    UriHolder(const UriHolder&) = delete;
    UriHolder& operator=(const UriHolder&) = delete;
};

std::string uri_to_string(const UriUriA& uri) {
    int chars = 0;
    if (uriToStringCharsRequiredA(&uri, &chars) != URI_SUCCESS) return {};
    // The required count leaves out the terminator that uriToStringA writes, hence one extra byte
    // here and the resize afterwards.
    std::string out(static_cast<std::size_t>(chars) + 1, '\0');
    if (uriToStringA(out.data(), &uri, chars + 1, nullptr) != URI_SUCCESS) return {};
    out.resize(static_cast<std::size_t>(chars));
    return out;
}

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Url> parse(std::string_view input) {
    const std::string text = text::trim(input);
    UriHolder h(text);
    if (!h.ok) return std::nullopt;
    Url u;
    u.scheme = text::ascii_lower(range(h.uri.scheme));
    u.user_info = range(h.uri.userInfo);
    u.host = text::ascii_lower(range(h.uri.hostText));
    u.port = range(h.uri.portText);
    // The path is everything between the authority (or scheme) and the query.
    std::string path;
    for (auto* seg = h.uri.pathHead; seg; seg = seg->next) {
        if (seg != h.uri.pathHead || h.uri.absolutePath || !u.host.empty() || h.uri.hostData.ipFuture.first ||
            h.uri.hostText.first)
            path += "/";
        path += range(seg->text);
    }
    if (path.empty() && h.uri.absolutePath) path = "/";
    u.path = path;
    u.has_query = h.uri.query.first != nullptr;
    u.query = range(h.uri.query);
    u.has_fragment = h.uri.fragment.first != nullptr;
    u.fragment = range(h.uri.fragment);
    return u;
}

std::string to_string(const Url& u) {
    std::string out;
    if (!u.scheme.empty()) out += u.scheme + ":";
    if (!u.host.empty() || u.scheme == "file") {
        out += "//";
        if (!u.user_info.empty()) out += u.user_info + "@";
        out += u.host;
        if (!u.port.empty()) out += ":" + u.port;
    }
    out += u.path;
    if (u.has_query) out += "?" + u.query;
    if (u.has_fragment) out += "#" + u.fragment;
    return out;
}

// The result may borrow ranges from both parsed inputs, so `b`, `r` and their holders must live
// until it has been written out. Strict resolving means a reference with its own scheme is never
// treated as relative, even when that scheme equals the base's.
std::optional<std::string> resolve(std::string_view base, std::string_view reference) {
    const std::string b = text::trim(base);
    const std::string r = text::trim(reference);
    UriHolder hb(b);
    UriHolder hr(r);
    if (!hb.ok || !hr.ok) return std::nullopt;
    UriUriA result{};
    if (uriAddBaseUriExA(&result, &hr.uri, &hb.uri, URI_RESOLVE_STRICTLY) != URI_SUCCESS) {
        uriFreeUriMembersA(&result);
        return std::nullopt;
    }
    uriNormalizeSyntaxExA(&result, URI_NORMALIZE_SCHEME | URI_NORMALIZE_HOST);
    std::string out = uri_to_string(result);
    uriFreeUriMembersA(&result);
    return out;
}

std::string scheme_of(std::string_view text) {
    const std::string t = text::trim(text);
    const auto colon = t.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = t[i];
        // The first character must be a letter; digits, "+", "-" and "." count only after it.
        // "/a:b" thus has no scheme, while "localhost:8080" gives "localhost", as only the syntax
        // is checked.
        const bool ok =
            std::isalpha(static_cast<unsigned char>(c)) ||
            (i > 0 && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'));
        if (!ok) return {};
    }
    return text::ascii_lower(t.substr(0, colon));
}

std::string host_of(std::string_view text) {
    auto u = parse(text);
    return u ? u->host : std::string();
}

// Works on bytes, so a character of several UTF-8 bytes becomes several escapes: a blank gives
// "%20" and é gives "%C3%A9".
std::string percent_encode(std::string_view text, std::string_view keep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (is_unreserved(c) || keep.find(ch) != std::string_view::npos) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string percent_decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two more bytes after the percent sign. "%2F" gives 2 * 16 + 15 = 47, a
        // slash. Output is not scanned again, so "%2541" becomes "%41"; a plus sign stays a plus
        // sign.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hex_value(text[i + 1]);
            const int lo = hex_value(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::string file_uri(const std::filesystem::path& path) {
    const auto abs = std::filesystem::absolute(path).lexically_normal();
    return "file://" + percent_encode(abs.string(), "/");
}

std::optional<std::filesystem::path> file_path(std::string_view file_url) {
    auto u = parse(file_url);
    if (!u || u->scheme != "file") return std::nullopt;
    if (!u->host.empty() && u->host != "localhost") return std::nullopt;
    // Decoding comes after parsing, so an escaped "?" or "#" in a file name stays part of the
    // path.
    return std::filesystem::path(percent_decode(u->path));
}

}  // namespace tkv::url
