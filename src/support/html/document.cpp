#include "support/html/document.hpp"

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <vector>

#include "support/base/errors.hpp"
#include "support/base/text.hpp"
#include "support/html/names.hpp"

namespace tkv::html {
namespace {

using detail::Context;

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool starts_with_ci(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.size() - at >= prefix.size() && detail::iequals(text.substr(at, prefix.size()), prefix);
}

// Makes the input safe for a tree of NUL-terminated strings: valid UTF-8, no NUL.
std::string clean_input(std::string_view html) {
    std::string out = text::is_valid_utf8(html) ? std::string(html) : text::sanitize_utf8(html);
    if (out.find('\0') == std::string::npos) return out;
    return text::replace_all(out, std::string_view("\0", 1), "\xEF\xBF\xBD");
}

struct OpenElement {
    pugi::xml_node node;
    std::string name;  // as stored
    Context own;       // context the element is in
    Context children;  // context of its content
};

// Builds the tree while reading the input once from left to right.
class TreeBuilder {
  public:
    TreeBuilder(pugi::xml_node parent, std::string_view input, const ParseOptions& options)
        : in_(input), options_(options) {
        const Context base = detail::context_of_children(Node(parent.internal_object()));
        stack_.push_back({parent, std::string(parent.name()), base, base});
    }

    void run() {
        while (pos_ < in_.size()) {
            if (in_[pos_] == '<') {
                read_markup();
            } else {
                const std::size_t end = in_.find('<', pos_);
                const std::size_t stop = end == std::string_view::npos ? in_.size() : end;
                add_text(detail::decode_entities(in_.substr(pos_, stop - pos_), false));
                pos_ = stop;
            }
        }
        flush_text();
    }

  private:
    OpenElement& top() { return stack_.back(); }

    // Text is gathered and written as one node when the next node or tag comes.
    void add_text(std::string_view data) { pending_.append(data); }

    void flush_text() {
        if (pending_.empty()) return;
        top().node.append_child(pugi::node_pcdata).set_value(pending_.c_str());
        pending_.clear();
    }

    // Text that runs to the next '>' (or the end), which is consumed.
    std::string_view until_gt(std::size_t from) {
        const std::size_t gt = in_.find('>', from);
        const std::size_t stop = gt == std::string_view::npos ? in_.size() : gt;
        pos_ = gt == std::string_view::npos ? in_.size() : gt + 1;
        return in_.substr(from, stop - from);
    }

    void add_comment(std::string_view data) {
        flush_text();
        top().node.append_child(pugi::node_comment).set_value(std::string(data).c_str());
    }

    void read_markup() {
        const std::size_t next = pos_ + 1;
        if (next >= in_.size()) {
            add_text("<");
            pos_ = next;
            return;
        }
        const char c = in_[next];
        if (is_letter(c)) return read_start_tag();
        if (c == '/') {
            if (next + 1 < in_.size() && is_letter(in_[next + 1])) return read_end_tag();
            if (next + 1 < in_.size() && in_[next + 1] == '>') {
                pos_ = next + 2;  // "</>" is dropped
                return;
            }
            if (next + 1 >= in_.size()) {
                add_text("</");
                pos_ = in_.size();
                return;
            }
            add_comment(until_gt(next + 1));
            return;
        }
        if (c == '!') return read_declaration();
        if (c == '?') {
            add_comment(until_gt(next));
            return;
        }
        add_text("<");
        pos_ = next;
    }

    void read_declaration() {
        const std::size_t body = pos_ + 2;
        if (in_.substr(body, 2) == "--") {
            const std::size_t data = body + 2;
            // "<!-->" and "<!--->" are empty comments.
            if (in_.substr(data, 1) == ">") {
                pos_ = data + 1;
                return add_comment("");
            }
            if (in_.substr(data, 2) == "->") {
                pos_ = data + 2;
                return add_comment("");
            }
            const std::size_t end = in_.find("-->", data);
            if (end == std::string_view::npos) {
                add_comment(in_.substr(data));
                pos_ = in_.size();
            } else {
                add_comment(in_.substr(data, end - data));
                pos_ = end + 3;
            }
            return;
        }
        if (starts_with_ci(in_, body, "doctype")) {
            const std::string name = text::trim(until_gt(body + 7));
            flush_text();
            top().node.append_child(pugi::node_doctype).set_value(name.c_str());
            return;
        }
        if (in_.substr(body, 7) == "[CDATA[" && top().children != Context::html) {
            const std::size_t data = body + 7;
            const std::size_t end = in_.find("]]>", data);
            const std::size_t stop = end == std::string_view::npos ? in_.size() : end;
            add_text(in_.substr(data, stop - data));
            pos_ = end == std::string_view::npos ? in_.size() : end + 3;
            return;
        }
        add_comment(until_gt(body));
    }

    std::string read_name(std::size_t& i) const {
        const std::size_t start = i;
        while (i < in_.size() && !is_space(in_[i]) && in_[i] != '/' && in_[i] != '>') ++i;
        return std::string(in_.substr(start, i - start));
    }

    // An attribute's name at `i` (its first character may be '='); `i` moves past it.
    std::string read_attribute_name(std::size_t& i) const {
        const std::size_t start = i;
        ++i;
        while (i < in_.size() && !is_space(in_[i]) && in_[i] != '/' && in_[i] != '>' && in_[i] != '=') ++i;
        return std::string(in_.substr(start, i - start));
    }

    // The decoded value after an attribute's name at `i` ("" when it has none), `i`
    // moved past it; nullopt when a quoted value is not closed before the end of input.
    std::optional<std::string> read_attribute_value(std::size_t& i) const {
        std::size_t j = i;
        while (j < in_.size() && is_space(in_[j])) ++j;
        if (j >= in_.size() || in_[j] != '=') return std::string();
        ++j;
        while (j < in_.size() && is_space(in_[j])) ++j;
        if (j < in_.size() && (in_[j] == '"' || in_[j] == '\'')) {
            const std::size_t end = in_.find(in_[j], j + 1);
            if (end == std::string_view::npos) return std::nullopt;
            i = end + 1;
            return detail::decode_entities(in_.substr(j + 1, end - j - 1), true);
        }
        const std::size_t start = j;
        while (j < in_.size() && !is_space(in_[j]) && in_[j] != '>') ++j;
        i = j;
        return detail::decode_entities(in_.substr(start, j - start), true);
    }

    void read_start_tag() {
        std::size_t i = pos_ + 1;
        std::string name = read_name(i);
        const Context own = detail::element_context(top().children, name);
        // SVG content keeps its case; the svg element itself is named from HTML.
        const bool keep_case = own == Context::svg && top().children == Context::svg;
        if (!keep_case) name = text::ascii_lower(name);

        std::vector<Attribute> attributes;
        bool self_closing = false;
        while (true) {
            while (i < in_.size() && (is_space(in_[i]) || in_[i] == '/')) {
                self_closing = in_[i] == '/';
                ++i;
            }
            if (i >= in_.size()) {
                pos_ = in_.size();  // a tag cut off by the end of input is dropped
                return;
            }
            if (in_[i] == '>') {
                ++i;
                break;
            }
            self_closing = false;
            std::string attr_name = read_attribute_name(i);
            if (own != Context::svg) attr_name = text::ascii_lower(attr_name);
            std::optional<std::string> value = read_attribute_value(i);
            if (!value) {
                pos_ = in_.size();  // so is a tag whose quoted value runs to the end
                return;
            }
            bool duplicate = false;
            for (const Attribute& a : attributes) duplicate = duplicate || a.name == attr_name;
            if (!duplicate) attributes.push_back({std::move(attr_name), std::move(*value)});
        }
        pos_ = i;
        open_element(name, own, attributes, self_closing);
    }

    void open_element(const std::string& name, Context own, const std::vector<Attribute>& attributes,
                      bool self_closing) {
        flush_text();
        pugi::xml_node element = top().node.append_child(pugi::node_element);
        element.set_name(name.c_str());
        for (const Attribute& a : attributes) {
            element.append_attribute(a.name.c_str()).set_value(a.value.c_str());
        }
        // Void in every context: browsers leave foreign content for these names.
        if (detail::is_void_element(text::ascii_lower(name))) return;
        if (own != Context::html && self_closing) return;
        if (stack_.size() > options_.max_depth) {
            throw DepthError("The HTML is nested deeper than " + std::to_string(options_.max_depth) +
                             " elements.");
        }
        if (own == Context::html &&
            (detail::is_raw_text_element(name) || detail::is_escapable_raw_text_element(name))) {
            read_raw_text(element, name);
            return;
        }
        stack_.push_back({element, name, own, detail::child_context(own, name)});
    }

    static void add_text_to(pugi::xml_node element, std::string_view data) {
        if (!data.empty()) element.append_child(pugi::node_pcdata).set_value(std::string(data).c_str());
    }

    // Content up to "</name" followed by white space, "/" or ">", or to the end.
    void read_raw_text(pugi::xml_node element, const std::string& name) {
        std::size_t search = pos_;
        std::size_t end = in_.size();
        while (true) {
            const std::size_t lt = in_.find("</", search);
            if (lt == std::string_view::npos) break;
            const std::size_t after = lt + 2 + name.size();
            if (starts_with_ci(in_, lt + 2, name) &&
                (after >= in_.size() || is_space(in_[after]) || in_[after] == '/' || in_[after] == '>')) {
                end = lt;
                break;
            }
            search = lt + 2;
        }
        const std::string_view data = in_.substr(pos_, end - pos_);
        add_text_to(element, detail::is_escapable_raw_text_element(name)
                                 ? detail::decode_entities(data, false)
                                 : std::string(data));
        if (end == in_.size()) {
            pos_ = end;
        } else {
            until_gt(end + 2);
        }
    }

    void read_end_tag() {
        std::size_t i = pos_ + 2;
        const std::string name = read_name(i);
        until_gt(i);
        flush_text();
        // Close up to the nearest open element of that name; a stray end tag is ignored.
        for (std::size_t k = stack_.size(); k-- > 1;) {
            if (detail::iequals(stack_[k].name, name)) {
                stack_.resize(k);
                return;
            }
        }
    }

    std::string_view in_;
    const ParseOptions& options_;
    std::size_t pos_ = 0;
    std::vector<OpenElement> stack_;
    std::string pending_;
};

}  // namespace

Document::Document() : doc_(std::make_unique<pugi::xml_document>()) {}
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

Document Document::parse(std::string_view html, const ParseOptions& options) {
    Document document;
    parse_into(document.root(), html, options);
    return document;
}

Node Document::root() const {
    return Node(doc_->internal_object());
}

std::string Document::html() const {
    return root().inner_html();
}

void parse_into(Node parent, std::string_view html, const ParseOptions& options) {
    if (!parent) return;
    const std::string input = clean_input(html);
    pugi::xml_node target(parent.raw());
    pugi::xml_node before_last = target.last_child();
    try {
        TreeBuilder(target, input, options).run();
    } catch (...) {
        // Leave the parent as it was: drop what this parse appended.
        pugi::xml_node n = before_last ? before_last.next_sibling() : target.first_child();
        while (n) {
            pugi::xml_node next = n.next_sibling();
            target.remove_child(n);
            n = next;
        }
        throw;
    }
}

}  // namespace tkv::html
