#pragma once
// Unicode regular expressions (PCRE2 with UTF and UCP): \w, \s and \d match in
// every script and the matcher never recurses on the C++ stack.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tkv {

/// One match: the whole text and each group (empty optional for a group that did not take part).
struct RegexMatch {
    std::size_t begin = 0, end = 0;                  // byte offsets of the whole match
    std::vector<std::optional<std::string>> groups;  // groups[0] is the whole match
    const std::string& str(std::size_t group = 0) const;
};

/// A compiled pattern. Throws std::invalid_argument for a malformed pattern.
/// Safe to share between threads: each call uses its own match data.
class Regex {
  public:
    explicit Regex(std::string_view pattern, bool ignore_case = false, bool multiline = false,
                   bool dotall = false);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;

    /// True when the pattern matches somewhere in `subject`.
    bool search(std::string_view subject) const;
    /// True when the pattern matches the whole of `subject`.
    bool full_match(std::string_view subject) const;
    /// The first match at or after byte `start`.
    std::optional<RegexMatch> find(std::string_view subject, std::size_t start = 0) const;
    std::vector<RegexMatch> find_all(std::string_view subject) const;
    /// Replaces every match; `$1`-style references are not expanded: use the callback form.
    std::string replace(std::string_view subject, std::string_view replacement) const;
    std::string replace(std::string_view subject,
                        const std::function<std::string(const RegexMatch&)>& fn) const;
    std::vector<std::string> split(std::string_view subject) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tkv
