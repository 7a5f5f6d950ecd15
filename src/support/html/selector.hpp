#pragma once
// A compiled CSS selector list over our HTML trees. Supported: type and `*`,
// `#id`, `.class`, attribute tests `[a]`, `[a=v]`, `[a~=v]`, `[a|=v]`, `[a^=v]`,
// `[a$=v]`, `[a*=v]` (values bare or quoted, optional ` i` for ASCII
// case-insensitive values), `:not(compound)`, `:first-child`, `:last-child`,
// the combinators descendant, `>`, `+` and `~`, and lists joined by commas.
// Type and attribute names compare without regard to ASCII case.
#include <memory>
#include <stdexcept>
#include <string_view>

#include "support/html/node.hpp"

namespace tkv::html {

/// A selector text that the parser cannot read. Carries a sentence naming it.
class SelectorError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

/// Immutable once built; safe to share between threads.
class Selector {
  public:
    /// Throws SelectorError.
    explicit Selector(std::string_view text);
    ~Selector();
    Selector(Selector&&) noexcept;
    Selector& operator=(Selector&&) noexcept;
    Selector(const Selector&);
    Selector& operator=(const Selector&);

    /// Whether `node` is an element that matches one selector of the list.
    bool matches(Node node) const;

    struct Compiled;

  private:
    std::shared_ptr<const Compiled> compiled_;
};

}  // namespace tkv::html
