/*
 * Compiles selector text into a list of chains and tests elements against them. A parser with one
 * cursor reads the text from left to right and throws at the first thing it cannot read; each
 * finished chain is stored reversed, with its subject first. Matching starts at the subject, the
 * element asked about, and follows the combinators to parents or earlier siblings, trying further
 * candidates where a combinator allows several. The compiled list is constant after construction
 * and shared between copies of a Selector.
 */
#include "support/html/selector.hpp"

#include <string>
#include <vector>

#include "support/base/text.hpp"
#include "support/html/names.hpp"

namespace tkv::html {

namespace {

enum class AttrOp { exists, equals, includes, dash, prefix, suffix, substring };
enum class Combinator { descendant, child, adjacent, sibling };

// One attribute test; for exists the value stays empty and is not looked at.
struct AttrTest {
    std::string name;
    AttrOp op = AttrOp::exists;
    std::string value;
    bool ignore_case = false;
};

// Declared ahead because the two types nest: a Simple holds Compounds for :not(), and a Compound
// holds Simples.
struct Compound;

// The kind tells which of the other members count. The parser fills some of these by position in
// braces, so the order of the members matters.
struct Simple {
    enum class Kind { id, cls, attr, is_not, first_child, last_child } kind = Kind::id;
    std::string value;              // id or class
    AttrTest attr;                  // for attr
    std::vector<Compound> negated;  // for :not(), a list of compounds
};

struct Compound {
    std::string tag;  // empty or "*" = any
    std::vector<Simple> simples;
};

// A complex selector read right to left: compounds[0] is the subject, and
// combinators[i] joins compounds[i] to compounds[i + 1] (its left neighbour).
struct Complex {
    // There is one compound more than there are combinators. "ul > li a" is stored as compounds a,
    // li, ul with combinators descendant, child.
    std::vector<Compound> compounds;
    std::vector<Combinator> combinators;
};

}  // namespace

struct Selector::Compiled {
    std::vector<Complex> list;
};

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
// Bytes from 0x80 up are accepted so that UTF-8 names pass whole; the cast is needed because plain
// char may be signed. A leading digit is accepted too.
bool is_ident(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

class Parser {
  public:
    explicit Parser(std::string_view text) : s_(text) {}

    // A comma must be followed by another selector: after "a," the next round finds no compound
    // and fails, as empty text does in the first round.
    std::vector<Complex> parse_list() {
        std::vector<Complex> list;
        while (true) {
            skip_space();
            list.push_back(parse_complex());
            skip_space();
            if (i_ >= s_.size()) break;
            if (s_[i_] != ',') fail();
            ++i_;
        }
        return list;
    }

  private:
    // Being noreturn, it may end a branch of a function that returns a value. The message quotes
    // the whole selector, not the position.
    [[noreturn]] void fail() const {
        throw SelectorError("The selector \"" + std::string(s_) + "\" cannot be read.");
    }

    void skip_space() {
        while (i_ < s_.size() && is_space(s_[i_])) ++i_;
    }

    std::string ident() {
        std::string out;
        while (i_ < s_.size()) {
            // A backslash makes the next character part of the name, whatever it is: "a\.b" reads
            // as the single name "a.b".
            if (s_[i_] == '\\' && i_ + 1 < s_.size()) {
                out += s_[i_ + 1];
                i_ += 2;
            } else if (is_ident(s_[i_])) {
                out += s_[i_++];
            } else {
                break;
            }
        }
        if (out.empty()) fail();
        return out;
    }

    Complex parse_complex() {
        std::vector<Compound> left_to_right;
        std::vector<Combinator> joins;
        left_to_right.push_back(parse_compound());
        while (true) {
            // White space is both the descendant combinator and mere padding around the others, so
            // the position before it is kept to tell later whether any was skipped.
            const std::size_t before = i_;
            skip_space();
            if (i_ >= s_.size() || s_[i_] == ',') break;
            Combinator c = Combinator::descendant;
            if (s_[i_] == '>') {
                c = Combinator::child;
            } else if (s_[i_] == '+') {
                c = Combinator::adjacent;
            } else if (s_[i_] == '~') {
                c = Combinator::sibling;
            } else if (i_ == before) {
                // Neither white space nor a combinator separates the parts. Without this stop "a*"
                // would be read as "a *".
                fail();
            }
            if (c != Combinator::descendant) {
                ++i_;
                skip_space();
            }
            joins.push_back(c);
            left_to_right.push_back(parse_compound());
        }
        Complex out;
        // Reversed so that matching can start at index 0 with the subject. For "a > b c" the
        // compounds a, b, c become c, b, a and the joins child, descendant become descendant,
        // child.
        out.compounds.assign(left_to_right.rbegin(), left_to_right.rend());
        out.combinators.assign(joins.rbegin(), joins.rend());
        return out;
    }

    // Reads an optional tag and then any run of tests, without skipping white space between them,
    // since a blank there is a combinator. The tag can only come first.
    Compound parse_compound() {
        Compound c;
        if (i_ < s_.size() && s_[i_] == '*') {
            c.tag = "*";
            ++i_;
        } else if (i_ < s_.size() && is_ident(s_[i_])) {
            c.tag = ident();
        }
        while (i_ < s_.size()) {
            const char ch = s_[i_];
            if (ch == '#') {
                ++i_;
                c.simples.push_back({Simple::Kind::id, ident(), {}, {}});
            } else if (ch == '.') {
                ++i_;
                c.simples.push_back({Simple::Kind::cls, ident(), {}, {}});
            } else if (ch == '[') {
                ++i_;
                Simple s;
                s.kind = Simple::Kind::attr;
                s.attr = parse_attr();
                c.simples.push_back(std::move(s));
            } else if (ch == ':') {
                ++i_;
                c.simples.push_back(parse_pseudo());
            } else {
                break;
            }
        }
        // An empty compound is an error; this catches empty text, a doubled comma, "a >" with
        // nothing after it, and ":not()".
        if (c.tag.empty() && c.simples.empty()) fail();
        return c;
    }

    // "[name]", "[name op value]" or "[name op value i]", after its "[".
    AttrTest parse_attr() {
        AttrTest t;
        skip_space();
        t.name = ident();
        skip_space();
        if (i_ >= s_.size()) fail();
        if (s_[i_] == ']') {
            ++i_;
            return t;
        }
        t.op = parse_attr_op();
        skip_space();
        t.value = parse_attr_value();
        skip_space();
        // In "[a=v i]" the blank ends the bare value, so the "i" is left over as the flag;
        // "[a=vi]" has the value "vi" and no flag. An "s" is accepted and keeps the default, a
        // comparison with regard to case.
        if (i_ < s_.size() && (s_[i_] == 'i' || s_[i_] == 'I')) {
            t.ignore_case = true;
            ++i_;
            skip_space();
        } else if (i_ < s_.size() && (s_[i_] == 's' || s_[i_] == 'S')) {
            ++i_;
            skip_space();
        }
        if (i_ >= s_.size() || s_[i_] != ']') fail();
        ++i_;
        return t;
    }

    // "=", "~=", "|=", "^=", "$=" or "*=".
    AttrOp parse_attr_op() {
        // The caller has checked that a character is left here.
        const char op = s_[i_];
        if (op == '=') {
            ++i_;
            return AttrOp::equals;
        }
        if (i_ + 1 >= s_.size() || s_[i_ + 1] != '=') fail();
        i_ += 2;
        switch (op) {
            case '~':
                return AttrOp::includes;
            case '|':
                return AttrOp::dash;
            case '^':
                return AttrOp::prefix;
            case '$':
                return AttrOp::suffix;
            case '*':
                return AttrOp::substring;
            default:
                fail();
        }
    }

    // A quoted value (a backslash keeps the next character) or a bare identifier.
    std::string parse_attr_value() {
        // A bare value must have at least one character, so "[a=]" fails, while a quoted one may
        // be empty.
        if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\'')) return ident();
        std::string value;
        const char quote = s_[i_++];
        while (i_ < s_.size() && s_[i_] != quote) {
            // Stepping over the backslash keeps an escaped quote from ending the value. The bound
            // check leaves a character for the next line to read.
            if (s_[i_] == '\\' && i_ + 1 < s_.size()) ++i_;
            value += s_[i_++];
        }
        if (i_ >= s_.size()) fail();
        ++i_;
        return value;
    }

    // Called after the colon. The name is lowered first, so ":NOT(" works like ":not(".
    Simple parse_pseudo() {
        const std::string name = text::ascii_lower(ident());
        Simple s;
        if (name == "first-child") {
            s.kind = Simple::Kind::first_child;
        } else if (name == "last-child") {
            s.kind = Simple::Kind::last_child;
        } else if (name == "not") {
            if (i_ >= s_.size() || s_[i_] != '(') fail();
            ++i_;
            s.kind = Simple::Kind::is_not;
            while (true) {
                skip_space();
                // The list takes compounds, not chains: in ":not(a b)" the "b" is neither a comma
                // nor the closing bracket, so the check after the loop fails. A nested :not()
                // comes back here through parse_compound().
                s.negated.push_back(parse_compound());
                skip_space();
                if (i_ < s_.size() && s_[i_] == ',') {
                    ++i_;
                    continue;
                }
                break;
            }
            if (i_ >= s_.size() || s_[i_] != ')') fail();
            ++i_;
        } else {
            fail();
        }
        return s;
    }

    // A view of the caller's text, needed only while parsing: the results hold their own strings.
    std::string_view s_;
    std::size_t i_ = 0;
};

// Expects that the attribute exists; the caller checks that. The lowered copies are declared at
// function level because the two views point into them until the return.
bool value_matches(const AttrTest& t, std::string_view have) {
    std::string lowered_have;
    std::string lowered_want;
    std::string_view want = t.value;
    if (t.ignore_case) {
        lowered_have = text::ascii_lower(have);
        lowered_want = text::ascii_lower(want);
        have = lowered_have;
        want = lowered_want;
    }
    switch (t.op) {
        case AttrOp::exists:
            return true;
        case AttrOp::equals:
            return have == want;
        case AttrOp::includes: {
            // A word never contains white space, so such a value cannot match. An empty one is
            // refused because trailing white space would yield an empty word equal to it.
            if (want.empty() || want.find_first_of(" \t\n\r\f") != std::string_view::npos) return false;
            std::size_t i = 0;
            while (i < have.size()) {
                while (i < have.size() && is_space(have[i])) ++i;
                const std::size_t start = i;
                while (i < have.size() && !is_space(have[i])) ++i;
                if (have.substr(start, i - start) == want) return true;
            }
            return false;
        }
        case AttrOp::dash:
            // For "en" this accepts "en" and "en-GB" but not "english", whose third character is
            // not a hyphen.
            return have == want || (have.size() > want.size() && have.substr(0, want.size()) == want &&
                                    have[want.size()] == '-');
        case AttrOp::prefix:
            // An empty value would be a prefix of anything, so it matches nothing; the suffix and
            // substring tests do the same. substr() shortens its length here, so a shorter
            // attribute needs no size check.
            return !want.empty() && have.substr(0, want.size()) == want;
        case AttrOp::suffix:
            // The size check comes first because the subtraction below would wrap around for a
            // shorter attribute and substr() would throw.
            return !want.empty() && have.size() >= want.size() &&
                   have.substr(have.size() - want.size()) == want;
        case AttrOp::substring:
            return !want.empty() && have.find(want) != std::string_view::npos;
    }
    return false;
}

// Skips text and comments, so white space between two tags does not keep the elements from being
// neighbours.
Node previous_element(Node n) {
    for (Node p = n.previous_sibling(); p; p = p.previous_sibling()) {
        if (p.is_element()) return p;
    }
    return {};
}

// Declared ahead because :not() makes the two match functions call each other.
bool compound_matches(const Compound& c, Node n);

bool simple_matches(const Simple& s, Node n) {
    switch (s.kind) {
        case Simple::Kind::id:
            return n.has_attr("id") && n.attr("id") == s.value;
        case Simple::Kind::cls:
            return n.has_class(s.value);
        case Simple::Kind::attr:
            // attr() gives an empty string for a missing attribute, so without has_attr() the test
            // [a=""] would match elements that have no such attribute.
            return n.has_attr(s.attr.name) && value_matches(s.attr, n.attr(s.attr.name));
        case Simple::Kind::is_not:
            // One matching compound is enough to reject: ":not(.a, .b)" needs an element with
            // neither class.
            for (const Compound& c : s.negated) {
                if (compound_matches(c, n)) return false;
            }
            return true;
        case Simple::Kind::first_child:
            // The parent must be an element, so an element directly under the document node
            // matches neither :first-child nor :last-child.
            return n.parent().is_element() && !previous_element(n);
        case Simple::Kind::last_child:
            return n.parent().is_element() && !n.next_element_sibling();
    }
    return false;
}

bool compound_matches(const Compound& c, Node n) {
    if (!n.is_element()) return false;
    if (!c.tag.empty() && c.tag != "*" && !detail::iequals(n.name(), c.tag)) return false;
    for (const Simple& s : c.simples) {
        if (!simple_matches(s, n)) return false;
    }
    return true;
}

// Whether compounds[index..] match with `n` as the element for compounds[index].
bool complex_matches(const Complex& cx, std::size_t index, Node n) {
    if (!compound_matches(cx.compounds[index], n)) return false;
    // The leftmost compound has matched. This must precede the switch, as there is no combinator
    // at the last index. Each recursive call raises the index, so the depth is bounded by the
    // selector's length and not by the tree's.
    if (index + 1 == cx.compounds.size()) return true;
    switch (cx.combinators[index]) {
        case Combinator::child: {
            const Node p = n.parent();
            return p.is_element() && complex_matches(cx, index + 1, p);
        }
        case Combinator::descendant:
            // Trying each ancestor matters. For "div > section a" the nearest section may lie in
            // another section; its parent is no div, so the loop goes on to the outer section,
            // whose parent may be one.
            for (Node p = n.parent(); p && p.is_element(); p = p.parent()) {
                if (complex_matches(cx, index + 1, p)) return true;
            }
            return false;
        case Combinator::adjacent: {
            const Node p = previous_element(n);
            return p && complex_matches(cx, index + 1, p);
        }
        case Combinator::sibling:
            // Like the ancestor loop, this goes on to earlier siblings when the rest of the chain
            // fails for a nearer one.
            for (Node p = previous_element(n); p; p = previous_element(p)) {
                if (complex_matches(cx, index + 1, p)) return true;
            }
            return false;
    }
    return false;
}

}  // namespace

// The list is filled before it is stored as const. If the parser throws, no Selector comes into
// being.
Selector::Selector(std::string_view text) {
    auto compiled = std::make_shared<Compiled>();
    compiled->list = Parser(text).parse_list();
    compiled_ = std::move(compiled);
}

Selector::~Selector() = default;
// A move takes the compiled list along, so a moved-from Selector must be assigned anew before it
// is used for matching.
Selector::Selector(Selector&&) noexcept = default;
Selector& Selector::operator=(Selector&&) noexcept = default;
// Copies share the one compiled list, so copying a Selector parses nothing.
Selector::Selector(const Selector&) = default;
Selector& Selector::operator=(const Selector&) = default;

// The null node and nodes that are not elements give false. The chains are alternatives, so their
// order affects only how soon a match is found.
bool Selector::matches(Node node) const {
    if (!node.is_element()) return false;
    for (const Complex& cx : compiled_->list) {
        if (complex_matches(cx, 0, node)) return true;
    }
    return false;
}

}  // namespace tkv::html
