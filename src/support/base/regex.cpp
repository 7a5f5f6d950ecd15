#define PCRE2_CODE_UNIT_WIDTH 8
#include "support/base/regex.hpp"

#include <pcre2.h>

#include <stdexcept>

namespace tkv {

const std::string& RegexMatch::str(std::size_t group) const {
    static const std::string empty;
    return group < groups.size() && groups[group] ? *groups[group] : empty;
}

struct Regex::Impl {
    pcre2_code* code = nullptr;
    ~Impl() { pcre2_code_free(code); }
};

Regex::Regex(std::string_view pattern, bool ignore_case, bool multiline, bool dotall) : impl_(new Impl) {
    uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
    if (ignore_case) options |= PCRE2_CASELESS;
    if (multiline) options |= PCRE2_MULTILINE;
    if (dotall) options |= PCRE2_DOTALL;
    int error = 0;
    PCRE2_SIZE offset = 0;
    impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error,
                                &offset, nullptr);
    if (!impl_->code) {
        PCRE2_UCHAR buffer[256];
        pcre2_get_error_message(error, buffer, sizeof buffer);
        throw std::invalid_argument("Bad regular expression at offset " + std::to_string(offset) + ": " +
                                    reinterpret_cast<const char*>(buffer));
    }
    pcre2_jit_compile(impl_->code, PCRE2_JIT_COMPLETE);
}

Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

std::optional<RegexMatch> Regex::find(std::string_view subject, std::size_t start) const {
    if (start > subject.size()) return std::nullopt;
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(impl_->code, nullptr);
    const int rc = pcre2_match(impl_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
                               start, 0, data, nullptr);
    if (rc < 0) {
        pcre2_match_data_free(data);
        if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
        throw std::runtime_error("Regular expression matching failed (code " + std::to_string(rc) + ").");
    }
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
    const uint32_t count = pcre2_get_ovector_count(data);
    RegexMatch m;
    m.begin = ov[0];
    m.end = ov[1];
    for (uint32_t g = 0; g < count; ++g) {
        if (ov[2 * g] == PCRE2_UNSET || g >= static_cast<uint32_t>(rc)) {
            m.groups.emplace_back(std::nullopt);
        } else {
            m.groups.emplace_back(std::string(subject.substr(ov[2 * g], ov[2 * g + 1] - ov[2 * g])));
        }
    }
    pcre2_match_data_free(data);
    return m;
}

bool Regex::search(std::string_view subject) const {
    return find(subject).has_value();
}

bool Regex::full_match(std::string_view subject) const {
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(impl_->code, nullptr);
    const int rc = pcre2_match(impl_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                               PCRE2_ANCHORED | PCRE2_ENDANCHORED, data, nullptr);
    pcre2_match_data_free(data);
    return rc >= 0;
}

std::vector<RegexMatch> Regex::find_all(std::string_view subject) const {
    std::vector<RegexMatch> out;
    std::size_t pos = 0;
    while (pos <= subject.size()) {
        auto m = find(subject, pos);
        if (!m) break;
        pos = m->end > m->begin ? m->end : m->end + 1;
        // Step over a whole code point after an empty match.
        while (m->end == m->begin && pos < subject.size() &&
               (static_cast<unsigned char>(subject[pos]) & 0xC0) == 0x80)
            ++pos;
        out.push_back(std::move(*m));
    }
    return out;
}

std::string Regex::replace(std::string_view subject,
                           const std::function<std::string(const RegexMatch&)>& fn) const {
    std::string out;
    std::size_t last = 0;
    for (const auto& m : find_all(subject)) {
        out.append(subject.substr(last, m.begin - last));
        out += fn(m);
        last = m.end;
    }
    out.append(subject.substr(last));
    return out;
}

std::string Regex::replace(std::string_view subject, std::string_view replacement) const {
    return replace(subject, [replacement](const RegexMatch&) { return std::string(replacement); });
}

std::vector<std::string> Regex::split(std::string_view subject) const {
    std::vector<std::string> out;
    std::size_t last = 0;
    for (const auto& m : find_all(subject)) {
        if (m.end == m.begin) continue;
        out.emplace_back(subject.substr(last, m.begin - last));
        last = m.end;
    }
    out.emplace_back(subject.substr(last));
    return out;
}

}  // namespace tkv
